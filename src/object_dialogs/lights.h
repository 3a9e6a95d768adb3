// The Lights menu entries that add a light to a window (the light types
// themselves are objects/lights.h). Callers need no toolkit headers.
#ifndef KIVO_OBJECT_DIALOGS_LIGHTS_H
#define KIVO_OBJECT_DIALOGS_LIGHTS_H

#include "objects/containers.h"
#include "objects/lights.h"
#include "objects/objects.h"

typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// Lights menu "Point", "Spot", "Area", "Directional": client data is the
// window record the new light goes into.
void New_Light_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void New_Spotlight_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void New_Arealight_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void New_Dirlight_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

#endif
