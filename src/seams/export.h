// Functions of the export and preview code that the rest of the program calls
// before it exists. Each has a weak stand-in in export.cc that the real
// definition replaces, so a real definition must keep exactly the signature
// declared here. Headless: the toolkit types are only named.
#ifndef KIVO_SEAMS_EXPORT_H
#define KIVO_SEAMS_EXPORT_H

#include "objects/objects.h"

// Same types as Xlib's and the toolkit's, so that headless callers need not
// include them; String, Cardinal and XtPointer are spelt char *, unsigned int
// and void *.
typedef union _XEvent XEvent;
typedef struct _WidgetRec *Widget;

// The File menu's "Export" and "Export Displayed" (client data 0 or 1).
void Export_Callback(Widget widget, void *client_data, void *call_data);
// The main window's "Preview" button (client data: the window record).
void Preview_Callback(Widget widget, void *client_data, void *call_data);
// The preview dialog's "Preview All" and "Camera" toggles.
void Set_Preview_Options_Sensitive(int state);

// Exports of one base (file name NULL: ask for it).
void Export_VRML_Base(BaseObject *base, const char *file_name);
void Export_OpenGL_Base(BaseObject *base, const char *file_name);

// Action of the action table: Return in the RenderMan image file name dialog.
void Renderman_File_Action(Widget widget, XEvent *event, char **params,
                           unsigned int *num_params);

#endif
