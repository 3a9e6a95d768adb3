// The control-point feature of triangles and Bezier patches: feature 5 + k
// drags control point k of the object's patch along its resolved constraint.
// The point lives in three places kept in step: the feature's location, its
// world point in the edit, and the object-space control point.
#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_window.h"
#include "edit/undo.h"
#include "objects/object_types.h"

// One state serves the whole editor, so it describes one control drag at a time.
// Control_Drag_Start fills it, the motions read it, and Control_Constraints_Changed borrows its
// saved_transform.
ControlDragState control_drag;

// The feature must lie within both the instance's features and the patch's points, and have a
// class. With three control points, features 5 to 7 can pass.
static bool Is_Control_Feature(EditInfo *edit, int feature) {
    ObjectInstance *o = edit->instance;
    SpeciesPatch *patch = Instance_Control_Points(o);
    return patch && feature >= CONTROL_FEATURE && feature < o->num_features &&
           feature - CONTROL_FEATURE < patch->count && o->features[feature].cls;
}

static void Run_Drag_Callback(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    if (o->drag_callback)
        o->drag_callback(edit, CONTROL_POINT_KIND, NULL, &control_drag.saved_transform);
}

// Writes the location and the object-space point but not the edit's world point, which callers
// store themselves. The origin must be the centre that feature locations are measured from.
void Set_Control_Point(ObjectInstance *instance, Vector world, int k, Vector origin) {
    SpeciesPatch *patch = Instance_Control_Points(instance);
    int feature = CONTROL_FEATURE + k;
    if (!patch || k < 0 || k >= patch->count || feature >= instance->num_features) return;
    Vector location = VSub(world, origin);
    instance->features[feature].location = location;
    // The location is already relative to the centre, so the inverse matrix alone leads to object
    // space, with no translation to undo.
    patch->control_points[k] = MVMul(instance->inverse, location);
}

void Control_Drag_Start(XEvent *event, int feature, EditInfo *edit) {
    if (!Is_Control_Feature(edit, feature)) return;
    FeatureData *d = &edit->feature_data[feature];
    if (!Resolution_Is_Draggable(&d->resolved)) return;
    Prepare_Constraint_Drag(edit, feature, &control_drag.setup);
    edit->drag_transform = TIdentity();
    control_drag.saved_transform = edit->instance->transform;
    XPoint pointer = Event_Position(event);
    XPoint handle = Feature_Screen_Position(edit, feature);
    // Keeps the grab distance so that the point does not jump to the pointer. With the handle at x
    // = 100 grabbed at 97 the offset is 3, and a pointer at 120 later stands for 123.
    control_drag.offset.x = (short)(handle.x - pointer.x);
    control_drag.offset.y = (short)(handle.y - pointer.y);
    control_drag.start_position = d->world;
    edit->drag_start_point = d->world;
    // Saved while the point is still where the drag found it, before a motion can change it.
    Save_Undo_State(FEATURE_DRAG, feature, 0);
    // Control_Drag_Motion and Control_Drag_End ignore calls made under another kind.
    edit->drag_kind = DRAG_CONTROL;
    Edit_Drag_Feedback(FEEDBACK_DISPLACEMENT, edit->drag_transform.displacement, 0.0);
}

void Control_Drag_Motion(XEvent *event, int feature, EditInfo *edit) {
    if (edit->drag_kind != DRAG_CONTROL || !Is_Control_Feature(edit, feature)) return;
    XPoint pointer = Offset_Point(Event_Position(event), control_drag.offset);
    Vector w = Constrained_Drag_Point(edit, feature, pointer, &control_drag.setup);
    // The world point is stored before the callback runs, because the drag methods derive
    // locations from the worlds in feature_data.
    edit->feature_data[feature].world = w;
    Set_Control_Point(edit->instance, w, feature - CONTROL_FEATURE,
                      edit->instance->transform.displacement);
    Run_Drag_Callback(edit);
    // The feedback shows the whole displacement since the start of the drag, not that of this
    // step.
    Edit_Drag_Feedback(FEEDBACK_DISPLACEMENT, VSub(w, control_drag.start_position), 0.0);
}

void Control_Drag_End(XEvent *, int, EditInfo *edit) {
    if (edit->drag_kind != DRAG_CONTROL) return;
    // Reference points on the object itself may have moved with the point.
    Edit_Evaluate_All(edit);
    Edit_Drag_Feedback(FEEDBACK_NONE, Vec(0, 0, 0), 0.0);
}

// Returns 1 only when the point had to move. The resolved constraint is recombined only if an
// evaluation changed something, and a nonzero test result means the point already satisfies it.
unsigned char Resatisfy_Control_Point(EditInfo *edit, Vector origin, int feature) {
    if (!Is_Control_Feature(edit, feature)) return 0;
    ObjectInstance *o = edit->instance;
    Feature *f = &o->features[feature];
    FeatureData *d = &edit->feature_data[feature];
    if (Feature_Evaluate_Active(f->constraints, f->num_constraints, edit, &origin))
        Constraint_Combine(o, f->constraints, f->num_constraints, &d->resolved);
    if (Constraint_Test(&d->world, &d->resolved, NULL) != 0) return 0;
    // The stored alternative is kept, so that a point with two possible places does not switch
    // between them while the object moves.
    int which = Feature_Alternative(f);
    Vector offset = Constraint_Offset(&d->world, &d->resolved, 1, &which);
    d->world = VAdd(d->world, offset);
    Set_Control_Point(o, d->world, feature - CONTROL_FEATURE, origin);
    return 1;
}

// A single pass in ascending order: a later point's constraints already see the locations that
// Set_Control_Point wrote for earlier ones.
unsigned char Bezier_Constrain_Points(EditInfo *edit, Vector origin, int first) {
    unsigned char moved = 0;
    for (int f = first; f < edit->instance->num_features; f++)
        if (Resatisfy_Control_Point(edit, origin, f)) moved = 1;
    return moved;
}

unsigned char Control_Constraints_Changed(EditInfo *edit, int feature,
                                          unsigned char keep_alternative) {
    if (!Is_Control_Feature(edit, feature)) return 0;
    ObjectInstance *o = edit->instance;
    Feature *f = &o->features[feature];
    FeatureData *d = &edit->feature_data[feature];
    int r = Constraint_Test(&d->world, &d->resolved, NULL);
    // A nonzero result means the point may stay, and also names the alternative it satisfies,
    // which is recorded unless the caller wants the old one kept.
    if (r) {
        if (!keep_alternative) Set_Feature_Alternative(f, r);
        return 0;
    }
    int which = Feature_Alternative(f);
    Vector offset = Constraint_Offset(&d->world, &d->resolved, keep_alternative, &which);
    if (!keep_alternative) Set_Feature_Alternative(f, which);
    d->world = VAdd(d->world, offset);
    Set_Control_Point(o, d->world, feature - CONTROL_FEATURE, Instance_Centre(o));
    // No motion precedes this call, so the current transformation is stored as the start value
    // handed to the drag callback; otherwise it would get the one left by an earlier drag.
    control_drag.saved_transform = o->transform;
    Run_Drag_Callback(edit);
    return 1;
}
