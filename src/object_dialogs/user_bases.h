// The commands on user-defined base objects (CSG, wireframe and aggregate):
// deleting them, reopening a CSG base for modification, giving the selection
// another base, and exporting one base. The "Modify" and "Format" dialogs are
// separate; the operations here are what their buttons call. The table of
// user bases itself is objects/user_base_table.h.
#ifndef KIVO_OBJECT_DIALOGS_USER_BASES_H
#define KIVO_OBJECT_DIALOGS_USER_BASES_H

#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/user_base_table.h"

struct WindowInfo;
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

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
enum ModifyAnswer { MODIFY_COPY = 1, MODIFY_INSTANCES = 2, MODIFY_CANCEL = 3 };
// The base the "Modify" dialog was last opened for (NULL once answered or deleted).
BaseObject *Modify_Dialog_Base(void);
void Modify_Base_Answer(int answer);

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

// Forgets the dialog and change-base state (User_Bases_Reset's hook).
void User_Base_Dialogs_Reset(void);

#endif
