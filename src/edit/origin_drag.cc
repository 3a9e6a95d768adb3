// The origin feature: dragging it translates the whole object along the
// origin's resolved constraint; the instance's drag callback brings the other
// features, the wireframe and the dependents along.
#include <string.h>

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_window.h"
#include "edit/undo.h"

// Dragging the origin translates the edited instance. The start handler records the pointer
// offset, centre and instance transformation in this shared state, motion accumulates the
// displacement in edit->drag_transform and passes the start values to the instance's callback, and
// the end composes both into the instance. Motion and end do nothing unless an accepted press has
// set edit->drag_kind. When changed constraints leave the origin off its resolved constraint, the
// same callback and finish run once with a computed offset instead of pointer motion.
OriginDragState origin_drag;

void Origin_Run_Drag_Callback(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    if (o->drag_callback)
        o->drag_callback(edit, ORIGIN_KIND, &origin_drag.start_centre,
                         &origin_drag.start_transform);
}

void Origin_Drag_Start(XEvent *event, int, EditInfo *edit) {
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    if (!Resolution_Is_Draggable(&d->resolved)) return;
    Prepare_Constraint_Drag(edit, ORIGIN_FEATURE, &origin_drag.setup);
    edit->drag_transform = TIdentity();
    XPoint pointer = Event_Position(event);
    XPoint handle = Feature_Screen_Position(edit, ORIGIN_FEATURE);
    // Keeps the handle from jumping to the pointer: a handle at x 100 pressed at 103 stores -3,
    // which motion applies to later pointer positions.
    origin_drag.offset.x = (short)(handle.x - pointer.x);
    origin_drag.offset.y = (short)(handle.y - pointer.y);
    edit->drag_start_point = d->world;
    origin_drag.start_centre = Instance_Centre(edit->instance);
    origin_drag.start_transform = edit->instance->transform;
    Save_Undo_State(FEATURE_DRAG, ORIGIN_FEATURE, 0);
    edit->drag_kind = DRAG_ORIGIN;
    Edit_Drag_Feedback(FEEDBACK_TRANSLATION, Vec(0, 0, 0), 0.0);
}

void Origin_Drag_Motion(XEvent *event, int, EditInfo *edit) {
    if (edit->drag_kind != DRAG_ORIGIN) return;
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    XPoint pointer = Offset_Point(Event_Position(event), origin_drag.offset);
    Vector p = Constrained_Drag_Point(edit, ORIGIN_FEATURE, pointer, &origin_drag.setup);
    Vector step = VSub(p, d->world);
    if (VZero(step)) return;
    // Advancing the world point makes the next step relative to this one, so steps of 2 and then 3
    // add up to a displacement of 5.
    d->world = p;
    edit->drag_transform.displacement = VAdd(edit->drag_transform.displacement, step);
    Edit_Drag_Feedback(FEEDBACK_TRANSLATION, edit->drag_transform.displacement, 0.0);
    Origin_Run_Drag_Callback(edit);
}

// The end of a drag or of a re-satisfaction: the instance gets the start
// transformation with the drag applied.
static void Origin_Finish(EditInfo *edit) {
    Edit_Evaluate_All(edit);
    ObjectInstance *o = edit->instance;
    // Built from the saved start transformation, so whatever the callback left in o->transform is
    // not applied twice. The drag matrix stays the identity here, which is why the start
    // displacement is added without being turned.
    o->transform.matrix =
        Matrix_Multiply(edit->drag_transform.matrix, origin_drag.start_transform.matrix);
    o->transform.displacement =
        VAdd(origin_drag.start_transform.displacement, edit->drag_transform.displacement);
    Edit_Drag_Feedback(FEEDBACK_NONE, Vec(0, 0, 0), 0.0);
}

void Origin_Drag_End(XEvent *, int, EditInfo *edit) {
    // A refused press leaves stale start values that must not be applied.
    if (edit->drag_kind != DRAG_ORIGIN) return;
    Origin_Finish(edit);
}

unsigned char Origin_Constraints_Changed(EditInfo *edit, int, unsigned char keep_alternative) {
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    Feature *f = &edit->instance->features[ORIGIN_FEATURE];
    // Non-zero means the point already satisfies the constraint: nothing moves, and the value is
    // the alternative to remember unless the caller keeps the present one.
    int t = Constraint_Test(&d->world, &d->resolved, NULL);
    if (t) {
        if (!keep_alternative) Set_Feature_Alternative(f, t);
        return 0;
    }
    int which = Feature_Alternative(f);
    Vector offset = Constraint_Offset(&d->world, &d->resolved, keep_alternative, &which);
    if (!keep_alternative) Set_Feature_Alternative(f, which);
    edit->drag_transform = TIdentity();
    edit->drag_transform.displacement = offset;
    edit->drag_start_point = d->world;
    d->world = VAdd(d->world, offset);
    // No press came before this, so the start values that the callback and Origin_Finish read must
    // be captured here, before the instance changes.
    origin_drag.start_centre = Instance_Centre(edit->instance);
    origin_drag.start_transform = edit->instance->transform;
    Origin_Run_Drag_Callback(edit);
    Origin_Finish(edit);
    return 1;
}
