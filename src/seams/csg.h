// Functions of the CSG and aggregate windows and of CSG evaluation that the
// rest of the program calls before they exist. Each has a weak stand-in in
// csg.cc that the real definition replaces, so a real definition must keep
// exactly the signature declared here. Headless: the toolkit types are only
// named.
#ifndef KIVO_SEAMS_CSG_H
#define KIVO_SEAMS_CSG_H

#include "csg/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

// Same types as Xlib's and the toolkit's, so that headless callers need not
// include them; String, Cardinal and XtPointer are spelt char *, unsigned int
// and void *.
typedef union _XEvent XEvent;
typedef struct _WidgetRec *Widget;

struct AggregateData;

// --- wireframes of compound objects -----------------------------------------

// Evaluates the tree into one wireframe at the density level (a progress
// dialog only with dialog set).
Wireframe *Generate_CSG_Wireframe(CSGNode *root, int level, int dialog);
// The leaves' wireframes put together without Boolean evaluation.
Wireframe *Full_CSG_Wireframe(CSGNode *root, int level);
// One world-space wireframe made of the listed instances'.
Wireframe *Combine_Wireframes(InstanceList list, int level_offset, int flags);

// --- aggregate bases ----------------------------------------------------------

// Whether an aggregate base holds, among its direct members, a light of any
// kind, or lights of the one kind (without collect: 1 or 0).
int Aggregate_Has_Lights(BaseObject *base, char collect);
int Aggregate_Has_Point_Lights(BaseObject *base, char collect);
int Aggregate_Has_Dirlights(BaseObject *base, char collect);
int Aggregate_Has_Spotlights(BaseObject *base, char collect);
int Aggregate_Has_Arealights(BaseObject *base, char collect);
// Frees every member instance and its list node, then the record.
void Free_Aggregate_Data(AggregateData *data);

// --- CSG trees -------------------------------------------------------------------

void Add_CSG_Tree(CSGNode *root, int displayed, BaseObject *base);
void Add_CSG_Tree_With_Widgets(CSGNode *root, int displayed, BaseObject *base);
void Forget_Edited_Base(BaseObject *base);
// Frees the nodes of the tree, and its leaf instances with free_instances.
void Free_CSG_Tree(CSGNode *root, int free_instances);
CSGNode *Copy_CSG_Tree(CSGNode *root, void *unused);
void Layout_CSG_Tree_Widget(void);

// --- the CSG and aggregate windows ----------------------------------------------

void Clear_CSG_Window(void);
void Clear_Aggregate_Window(void);
// The windows' closes from the window manager.
void Close_CSG_Window(void);
void Close_Aggregate_Window(void);

// A new one-leaf tree, or an evaluated object put back where its evaluation
// started; renaming a leaf relabels it in the tree display.
void Add_Instance_To_CSG_Window(ObjectInstance *instance);
void Insert_Evaluated_Instance(ObjectInstance *instance);
void Rename_CSG_Leaf(ObjectInstance *instance, const char *name);

// The aggregate window: copies of the members of the picture's base (base
// used when the picture names none).
void Copy_Aggregate_To_Window(Widget picture, BaseObject *base);

// The main window's command buttons (client data: the address of the main
// window's selected list).
void Move_To_CSG_Window(Widget widget, void *client_data, void *call_data);
void Move_To_Aggregate_Window(Widget widget, void *client_data, void *call_data);

// --- menus --------------------------------------------------------------------------

// The entries that need at least one CSG (aggregate) base.
void Set_CSG_Base_Menus_Sensitive(int state);
void Set_Aggregate_Base_Menus_Sensitive(int state);
// The windows' menu bars.
void Set_CSG_Window_Sensitive(unsigned char state, int mask);
void Set_Aggregate_Window_Sensitive(unsigned char state, int mask);

// Actions of the action table (the CSG window's tree and its dialog).
void csg_tree_notify(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void menu_notify(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void csg_motion(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void csg_complete(Widget widget, XEvent *event, char **params, unsigned int *num_params);

#endif
