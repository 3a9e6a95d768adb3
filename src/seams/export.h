// Functions of the export and preview code that the rest of the program calls.
// Those still missing have a weak stand-in in export.cc that the real
// definition replaces, so a real definition must keep exactly the signature
// declared here. Headless: the toolkit types are only named.
#ifndef KIVO_SEAMS_EXPORT_H
#define KIVO_SEAMS_EXPORT_H

#include "objects/containers.h"
#include "objects/objects.h"

// Same types as Xlib's and the toolkit's, so that headless callers need not
// include them; String, Cardinal and XtPointer are spelt char *, unsigned int
// and void *, Boolean char.
typedef union _XEvent XEvent;
typedef struct _WidgetRec *Widget;
struct WindowInfo;

// The File menu's "Export" and "Export Displayed" (client data 0 or 1).
void Export_Callback(Widget widget, void *client_data, void *call_data);

// ---- the preview ----
// A window's "Preview" button (client data: the window record to preview
// from): builds the dialog when needed, makes "Preview All" and "Camera"
// sensitive and pops it up.
void Preview_Callback(Widget widget, void *client_data, void *call_data);
// Builds the dialog when needed and sets the sensitivity of "Preview All"
// and "Camera" (the CSG window's preview of a subtree makes them insensitive).
void Set_Preview_Options_Sensitive(char sensitive);
// Whether the renderer (a TargetRenderer) has a command; tells the user when not.
int Check_Renderer(int target, WindowInfo *window);
// Writes the temporary export of the list and starts the renderer on it. It
// takes over the list and frees it before returning.
void Run_Preview(WindowInfo *window, int target, InstanceList list, int width, int height,
                 char use_camera);

// Exports of one base (file name NULL: ask for it).
void Export_VRML_Base(BaseObject *base, const char *file_name);
void Export_OpenGL_Base(BaseObject *base, const char *file_name);

// Action of the action table: Return in the RenderMan image file name dialog.
void Renderman_File_Action(Widget widget, XEvent *event, char **params,
                           unsigned int *num_params);

#endif
