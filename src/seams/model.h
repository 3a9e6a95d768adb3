// Functions of later parts of the program that the base-object and instance
// code calls. Each has a weak stand-in in model.cc that the real one replaces.
#ifndef KIVO_SEAMS_MODEL_H
#define KIVO_SEAMS_MODEL_H

#include "csg/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "seams/dense.h"
#include "seams/deps.h"

struct WindowInfo;
struct AggregateData;
typedef struct _WidgetRec *Widget;

// Light types' base methods.
void Light_Create_Features(ObjectInstance *instance);
void Spotlight_Create_Features(ObjectInstance *instance);
void Arealight_Create_Features(ObjectInstance *instance);
void Dirlight_Create_Features(ObjectInstance *instance);
void Light_Free_Attributes(ObjectInstance *instance);

// Drag and update methods of generic objects.
void Generic_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                           const Transformation *start_transform);
int Generic_Update_Callback(ObjectInstance *instance);

// Drawing (Redraw_View and Combine_Wireframes are in seams/dense.h).
void Flush_Display(void);

// Edit sessions (Remove_Edit_Instance is in seams/deps.h).
int Is_Being_Edited(ObjectInstance *instance);

// CSG and aggregate windows, trees and menus.
void Clear_CSG_Window(void);
void Clear_Aggregate_Window(void);
void Add_CSG_Tree(CSGNode *root, int displayed, BaseObject *base);
void Add_CSG_Tree_With_Widgets(CSGNode *root, int displayed, BaseObject *base);
void Forget_Edited_Base(BaseObject *base);
void Free_CSG_Tree(CSGNode *root, int free_instances);
CSGNode *Copy_CSG_Tree(CSGNode *root, void *unused);
void Layout_CSG_Tree_Widget(void);
void Free_Aggregate_Data(AggregateData *data);
void Set_CSG_Base_Menus_Sensitive(int state);
void Set_Aggregate_Base_Menus_Sensitive(int state);

// Scene files and exports of one base.
void Set_Wireframe_Base_Menus_Sensitive(int state);
void Export_Base_File(BaseObject *base, const char *file_name);
void Export_OFF_Base(BaseObject *base, const char *file_name);
void Export_VRML_Base(BaseObject *base, const char *file_name);
void Export_OpenGL_Base(BaseObject *base, const char *file_name);

// Layers and saved views.
void Delete_Scene_Saved_Views(void);

// Base choosers and the new-object chooser.
void Base_Select_Remove(int type, int position);
void Popup_New_Object(WindowInfo *window, int mode);
// The base shown by a chooser picture (its "basePtr"), or NULL.
BaseObject *Picture_Base(Widget picture);

// The "Modify" dialog: shows itself for the base, with "Modify Instances"
// sensitive or not; its buttons call Modify_Base_Answer.
void Popup_Modify_Dialog(BaseObject *base, int modify_instances_sensitive);
// The "Format" dialog: asks modally and returns a BaseExportFormat (1 to 5).
int Choose_Export_Format(BaseObject *base);

#endif
