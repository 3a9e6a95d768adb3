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

// --- the CSG and aggregate windows ----------------------------------------------

void Clear_Aggregate_Window(void);
// The window manager's close of the aggregate window.
void Close_Aggregate_Window(void);

// An evaluated object put back where its evaluation started.
void Insert_Evaluated_Instance(ObjectInstance *instance);

// The aggregate window: copies of the members of the picture's base (base
// used when the picture names none).
void Copy_Aggregate_To_Window(Widget picture, BaseObject *base);

// The main window's "Agg Window" button (client data: the address of the main
// window's selected list).
void Move_To_Aggregate_Window(Widget widget, void *client_data, void *call_data);

// --- menus --------------------------------------------------------------------------

// The entries that need at least one aggregate base.
void Set_Aggregate_Base_Menus_Sensitive(int state);
// The window's menu bar.
void Set_Aggregate_Window_Sensitive(unsigned char state, int mask);

// The Return action of the object-name dialog.
void csg_complete(Widget widget, XEvent *event, char **params, unsigned int *num_params);

#endif
