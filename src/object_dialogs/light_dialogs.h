// The scene's ambient colour with its dialog, and the light-intensity,
// spotlight and area-light dialogs that edit the light values of a list of
// objects or of the default attributes. The three light dialogs run as a
// chain: intensity, then spotlight, then area light. Callers need no toolkit
// headers (the types below are the toolkit's own).
#ifndef KIVO_OBJECT_DIALOGS_LIGHT_DIALOGS_H
#define KIVO_OBJECT_DIALOGS_LIGHT_DIALOGS_H

#include "objects/attributes.h"
#include "objects/scene.h"
#include "objects/containers.h"

typedef struct _WidgetRec *Widget;
typedef void *XtPointer;
typedef char Boolean;
typedef union _XEvent XEvent;

// Characters a spotlight or area-light field holds at most.
#define LIGHT_FIELD_LENGTH 24

// Lights menu "Ambient".
void Ambient_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// Return in the ambient dialog's text: its Done. (String *, Cardinal *)
void Ambient_Action(Widget widget, XEvent *event, char **params, unsigned int *num_params);

// Each remembers the list (owned by the caller, walked again at Done) and
// the dialogs still to come, and pops its dialog up for the first object of
// its kind; with none, the chain ends there.
void Light_Dialog(InstanceList objects, Boolean spotlights_follow, Boolean arealights_follow);
void Spotlight_Dialog(InstanceList objects, Boolean arealights_follow);
void Arealight_Dialog(InstanceList objects);
// Return in the light-intensity dialog's text: its Done.
void Light_Action(Widget widget, XEvent *event, char **params, unsigned int *num_params);

// The same dialogs on the default attributes (the Preferences dialog).
void Light_Defaults_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Spotlight_Defaults_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Arealight_Defaults_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// The shells once built, else NULL (tests find the widgets from them).
Widget Ambient_Shell(void);
Widget Light_Shell(void);
Widget Spotlight_Shell(void);
Widget Arealight_Shell(void);
// Forgets the dialogs and the chain state (after the toolkit was closed), for tests.
void Light_Dialogs_Reset(void);

#endif
