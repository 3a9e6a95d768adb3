// Features: the feature-class table (the six kinds of handle an object is
// edited by) and the constructors of every object type's default features with
// their built-in constraints. The table's fixed values live here; the editor
// fills its drawing, hit-test, drag and constraint slots at start-up
// (Register_Feature_Classes), and its cursors, menus and GCs later. The class
// records only name the X types they hold.
#ifndef KIVO_OBJECTS_FEATURES_H
#define KIVO_OBJECTS_FEATURES_H

#include "objects/constraint_types.h"
#include "objects/geometry.h"
#include "objects/objects.h"

// Same types as Xlib's and the toolkit's, so headless code need not include them.
typedef struct _XGC *GC;
typedef unsigned long Cursor;
typedef struct _WidgetRec *Widget;
typedef union _XEvent XEvent;

struct WindowInfo;
struct EditInfo;
struct ResolvedConstraint;

typedef void (*FeatureGCInit)(FeatureClass *cls);
// (feature index, feature, window, update flags, edit)
typedef void (*FeatureDrawHandle)(int index, Feature *feature, WindowInfo *window, int flags,
                                  EditInfo *edit);
// (feature index, feature, window, recompute flag, edit, copy flag)
typedef void (*FeatureDrawConstraints)(int index, Feature *feature, WindowInfo *window,
                                       int recompute, EditInfo *edit, int copy);
// (pointer x, y in window pixels, feature index, edit)
typedef unsigned char (*FeatureHitTest)(int x, int y, int index, EditInfo *edit);
typedef unsigned char (*FeatureAvailable)(int index, EditInfo *edit);
// (button or motion event, feature index, edit)
typedef void (*FeatureDragFunction)(XEvent *event, int index, EditInfo *edit);
typedef void (*FeatureCombine)(ObjectInstance *instance, Constraint *constraints, int count,
                               ResolvedConstraint *out);
// (edit, feature index, keep-alternative flag): whether the feature moved.
typedef unsigned char (*FeatureConstraintsChanged)(EditInfo *edit, int index,
                                                   unsigned char keep_alternative);

struct FeatureClass {
    unsigned char gcs_ready;
    FeatureGCInit init_gcs;
    FeatureDrawHandle draw_handle;
    FeatureDrawConstraints draw_constraints;
    GC gc;
    GC gc2;
    FeatureHitTest hit_motion;
    Cursor cursor;
    int priority;  // among features hit at once, the lowest value wins
    FeatureAvailable available;
    FeatureHitTest hit_button;
    Widget new_menu;
    Widget change_menu;
    FeatureDragFunction drag_start;
    FeatureDragFunction drag_motion;
    FeatureDragFunction drag_end;
    unsigned char forced_flag;  // the built-in planes carry a forced state
    FeatureCombine combine;
    FeatureConstraintsChanged constraints_changed;
    int builtin_constraints;  // leading constraints the constructors made
};

// Indexed by FeatureKind.
extern FeatureClass feature_class_table[NUM_FEATURE_KINDS];

// The table entry of a FeatureKind; -1 gives NULL.
FeatureClass *Get_Feature_Class(int index);
// Position of a class in the table; NULL (or a record not in it) gives -1.
int Feature_Class_Index(const FeatureClass *cls);

// Constructors: each fills a caller-owned record and allocates the constraint
// array with every constraint's reference points in one block (names are the
// shared built-in texts). All built-in constraints start inactive.
void Origin_Feature_Create(Feature *feature);
void Major_Axis_Feature_Create(Feature *feature, int x, int y, int z);
void Minor_Axis_Feature_Create(Feature *feature, int x, int y, int z);
// Fills the first three elements of feature->constraints, which the caller
// allocated for three or four, with the scaling point's planes; their six
// points go to the block's room for points (the block as the scaling
// constructors make it).
void Fill_Scale_Planes(Feature *feature, Vector point);
void Scale_Feature_Create(Feature *feature, Vector point);
void Uniform_Scale_Feature_Create(Feature *feature, Vector point);
void Cylinder_Radius_Feature_Create(Feature *feature, ObjectInstance *instance, Vector point);
void Cone_Radius_Feature_Create(Feature *feature, ObjectInstance *instance, Vector point);
void Camera_Scale_Feature_Create(Feature *feature, ObjectInstance *instance, Vector point);
void Radius_Feature_Create(Feature *feature, ObjectInstance *instance);
// Control point k of the instance's SpeciesPatch, which must exist.
void Control_Feature_Create(Feature *feature, ObjectInstance *instance, int k);
// Every field zero: an empty slot.
void Clear_Feature(Feature *feature);

// Frees a constraint's name and reference points (no dependency bookkeeping).
void Free_Constraint(Constraint *constraint);
// Frees every constraint of the feature and its array; leaves it empty.
void Free_Feature(Feature *feature);

// A feature's constraint array may be a block that holds its constraints'
// points after them (Constraint's specs_in_block). Such an array is freed as
// any other, and resized only through Grow_Feature_Constraints.

// The feature's constraints become one block holding copies of the count
// records and of their points; the names are taken as they are (the caller
// gives them up). Nothing is freed: the feature's array must be gone.
void Pack_Feature_Constraints(Feature *feature, const Constraint *constraints, int count);
// One block for an object's n features: copies of the records (their
// num_constraints kept), then copies of the constraints of each, feature f's
// taken from constraints[f], then their points. The names are taken as they
// are. The caller frees the block as the object's feature array.
Feature *Pack_Features(const Feature *features, int n, const Constraint *const *constraints);
// to's constraints become a block of copies of from's, each with its own
// name; to's array must be gone. No dependency bookkeeping.
void Copy_Feature_Constraints(Feature *to, const Feature *from);
// A constraint record about to leave its feature's array (copied elsewhere
// before the array goes) takes its points along: those in the block become
// an array of its own.
void Own_Constraint_Specs(Constraint *c);
// Makes the feature's array hold count constraints (the first
// num_constraints kept, num_constraints unchanged), the points in its block
// moved to arrays of their own first.
void Grow_Feature_Constraints(Feature *feature, int count);

#endif
