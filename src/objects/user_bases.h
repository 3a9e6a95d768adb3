// User-defined base objects (CSG, wireframe and aggregate): adding them to the
// table, deleting them, reopening a CSG base for modification, giving objects
// another base, and exporting one base. The "Modify" and "Format" dialogs are
// separate; the operations here are what their buttons call.
#ifndef KIVO_OBJECTS_USER_BASES_H
#define KIVO_OBJECTS_USER_BASES_H

#include "csg/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"

struct WindowInfo;
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

extern int num_csg_bases;
extern int num_wireframe_bases;
extern int num_aggregate_bases;

BaseObject *Add_CSG_Base(CSGNode *root, const char *name, int max_level,
                         Wireframe **triangulated, Wireframe **display, int reference_vertex,
                         unsigned char full);
BaseObject *Add_Wireframe_Base(const char *name, Wireframe *wireframe, Wireframe *triangulated,
                               int reference_vertex);
// Takes over the member list.
BaseObject *Add_Aggregate_Base(InstanceList members, const char *name, Wireframe *wireframe,
                               Wireframe *triangulated, int reference_vertex);

// Results of the deletions: 1 deleted (or, for Modify, handed back to the CSG
// window or to the Modify dialog), 0 refused.
int Delete_CSG_Base(Widget picture, BaseObject *base, int delete_flag);
int Delete_Wireframe_Base(Widget picture, BaseObject *base);
int Delete_Aggregate_Base(Widget picture, BaseObject *base);
// Any user base by its own kind's deletion (CSG with the delete flag).
int Delete_User_Base(BaseObject *base);

void Copy_CSG_Base(Widget picture, BaseObject *base);
void Select_Base_Instances(BaseObject *base, int on);
int Mark_Base_Instances(BaseObject *base);

// The answers of the "Modify" dialog, acting on the base it was opened for.
enum ModifyAnswer {
    MODIFY_COPY = 1,
    MODIFY_INSTANCES = 2,
    MODIFY_CANCEL = 3
};
// The base the "Modify" dialog was last opened for (NULL once answered or deleted).
BaseObject *Modify_Dialog_Base(void);
void Modify_Base_Answer(int answer);

// Gives the instance the new base. When the type data or features of the new
// type differ from the old ones, they are rebuilt for the new type (keeping
// name, transformation, attributes and layer), and other objects' references
// to this one are turned into points.
void Change_Instance_Base(ObjectInstance *instance, BaseObject *base, int redraw,
                          WindowInfo *window);
void Change_Base_Of_List(WindowInfo *window, InstanceList list, BaseObject *base);
void Change_Base_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Change_Base_Chosen(Widget picture, BaseObject *base);
// The window a change of base applies to (set by Change_Base_Callback).
WindowInfo *Change_Base_Window(void);
void Set_Change_Base_Window(WindowInfo *window);

// Export formats of the "Format" dialog.
enum BaseExportFormat {
    FORMAT_NONE = 0,
    FORMAT_KIVO = 1,
    FORMAT_VRML = 2,
    FORMAT_OPENGL = 3,
    FORMAT_OFF = 4,
    FORMAT_CANCEL = 5
};
void Export_Base(Widget picture, BaseObject *base);
// The export of one chosen format (what Export_Base does after the dialog).
void Export_Base_As(BaseObject *base, int format);

// Zeroes the counters and forgets the dialog and change-base state.
void User_Bases_Reset(void);

#endif
