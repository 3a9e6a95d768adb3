// The File menu's "Export" entries: they choose the target, warn, propose
// and choose the file, then hand the request to the dispatcher
// (export/dispatch.h, which this header brings along).
#ifndef KIVO_EXPORT_DIALOGS_EXPORT_H
#define KIVO_EXPORT_DIALOGS_EXPORT_H

#include "export/dispatch.h"

typedef struct _WidgetRec *Widget;

// File menu "Export" (client data 0) and "Export Displayed" (client data 1).
void Export_Callback(Widget widget, void *client_data, void *call_data);

// The warnings before an export, as one new string (the caller frees it), or
// NULL when there is nothing to warn about.
char *Export_Warnings(const Camera *scene_camera, InstanceList list, const float ambient[3]);

// Gives the model's single-base exports the file selector.
void Register_Export_Hooks(void);

#endif
