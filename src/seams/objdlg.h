// Functions of later parts of the program that the new-object chooser, the
// rename and delete dialogs, the base-object choosers and the Edit menus
// call. Each has a weak stand-in in objdlg.cc that the real one replaces.
#ifndef KIVO_SEAMS_OBJDLG_H
#define KIVO_SEAMS_OBJDLG_H

#include "objects/containers.h"
#include "objects/objects.h"

struct WindowInfo;
struct EditInfo;
typedef struct _WidgetRec *Widget;

// Edit sessions: opens (or rings the bell for) an edit of the instance held
// by a node of the window's edit list.
void Edit_Instance(WindowInfo *window, InstanceList element);
// Makes the edit's lists of the objects drawn with it again from its window
// (after objects of that window were deleted), letting go of the old ones.
void Edit_Build_Lists(EditInfo *edit);

// The CSG window: a new one-leaf tree, or an evaluated object put back where
// its evaluation started; renaming a leaf relabels it in the tree display.
void Add_Instance_To_CSG_Window(ObjectInstance *instance);
void Insert_Evaluated_Instance(ObjectInstance *instance);
void Rename_CSG_Leaf(ObjectInstance *instance, const char *name);

// The aggregate window: copies of the members of the picture's base (base
// used when the picture names none).
void Copy_Aggregate_To_Window(Widget picture, BaseObject *base);

#endif
