/*
 * Connects the generic feature classes to the editor's own routines, so that other code can draw,
 * hit-test and drag a feature through its class without knowing its kind. A constant table holds
 * one row per kind, and Register_Feature_Classes copies the rows into the shared
 * feature_class_table. This has to happen before a class's slots are called. Features_Reset clears
 * a separate set of fields, the drawing resources and menus, and leaves the routines in place.
 */
#include "edit/features.h"

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_types.h"
#include "edit/draw_edit.h"

namespace {

// The slots of one class that name the editor's routines.
struct ClassRoutines {
    // The table rows fill these members by position, so their order is binding. Neighbours of the
    // same type, such as the three drag slots, could be swapped without the compiler noticing.
    FeatureGCInit init_gcs;
    FeatureDrawHandle draw_handle;
    FeatureDrawConstraints draw_constraints;
    FeatureHitTest hit_motion;
    FeatureAvailable available;
    FeatureHitTest hit_button;
    FeatureDragFunction drag_start;
    FeatureDragFunction drag_motion;
    FeatureDragFunction drag_end;
    FeatureCombine combine;
    FeatureConstraintsChanged constraints_changed;
};

// Indexed by FeatureKind.
const ClassRoutines class_routines[NUM_FEATURE_KINDS] = {
    // origin
    {Origin_GC_Init, Draw_Point_Handle, Draw_Feature_Constraint, Point_Handle_Hit,
     Point_Feature_Free_Test, Point_Handle_Hit, Origin_Drag_Start, Origin_Drag_Motion,
     Origin_Drag_End, Constraint_Combine, Origin_Constraints_Changed},
    // major axis: hit anywhere, so the arcball can be grabbed where nothing else is
    {Major_Axis_GC_Init, Draw_Axis_Handle, Draw_Axis_Constraint, Always_True,
     Axis_Feature_Free_Test, Axis_Handle_Hit, Rotate_Drag_Start, Rotate_Drag_Motion,
     Rotate_Drag_End, Resolve_Axis_Constraints, Axis_Constraints_Changed},
    // minor axis: never highlighted nor dragged
    {Minor_Axis_GC_Init, Draw_Minor_Axis_Handle, Draw_Axis_Constraint, Always_False,
     Axis_Feature_Free_Test, Axis_Handle_Hit, NULL, NULL, NULL, Resolve_Axis_Constraints,
     Axis_Constraints_Changed},
    // scaling
    {Scaling_GC_Init, Draw_Point_Handle, Draw_Feature_Constraint, Point_Handle_Hit,
     Point_Feature_Free_Test, Point_Handle_Hit, Scale_Drag_Start, Scale_Drag_Motion, Scale_Drag_End,
     Constraint_Combine, Scale_Constraints_Changed},
    // torus radius
    {Radius_GC_Init, Draw_Point_Handle, Draw_Feature_Constraint, Point_Handle_Hit,
     Point_Feature_Free_Test, Point_Handle_Hit, Radius_Drag_Start, Radius_Drag_Motion,
     Radius_Drag_End, Constraint_Combine, Radius_Constraints_Changed},
    // control point
    {Control_GC_Init, Draw_Control_Handle, Draw_Feature_Constraint, Point_Handle_Hit,
     Point_Feature_Free_Test, Point_Handle_Hit, Control_Drag_Start, Control_Drag_Motion,
     Control_Drag_End, Constraint_Combine, Control_Constraints_Changed},
};

}  // namespace

// Row i must describe kind i. The minor axis leaves its three drag slots NULL, so a caller has to
// test them before a call. Repeating the registration is harmless, as it writes the same values.
void Register_Feature_Classes(void) {
    for (int i = 0; i < NUM_FEATURE_KINDS; i++) {
        FeatureClass *cls = feature_class_table + i;
        const ClassRoutines &r = class_routines[i];
        cls->init_gcs = r.init_gcs;
        cls->draw_handle = r.draw_handle;
        cls->draw_constraints = r.draw_constraints;
        cls->hit_motion = r.hit_motion;
        cls->available = r.available;
        cls->hit_button = r.hit_button;
        cls->drag_start = r.drag_start;
        cls->drag_motion = r.drag_motion;
        cls->drag_end = r.drag_end;
        cls->combine = r.combine;
        cls->constraints_changed = r.constraints_changed;
    }
}

// The fixed answers let a class accept or refuse every pointer position without a special case in
// the caller.
unsigned char Always_True(int, int, int, EditInfo *) { return 1; }
unsigned char Always_False(int, int, int, EditInfo *) { return 0; }

void Features_Reset(void) {
    for (int i = 0; i < NUM_FEATURE_KINDS; i++) {
        FeatureClass *cls = feature_class_table + i;
        // Clearing the flag together with the GC pointers marks them as not yet made. Nothing is
        // released here, the table just stops referring to it.
        cls->gcs_ready = 0;
        cls->gc = cls->gc2 = NULL;
        cls->cursor = 0;
        cls->new_menu = cls->change_menu = NULL;
    }
}
