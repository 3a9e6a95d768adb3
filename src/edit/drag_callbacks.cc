// Drag methods of object instances: after a feature drag changed the edit's
// drag_transform or one feature's world point, the method makes the instance
// agree. Its transformation is rebuilt from the values saved at the drag's
// start (matrix = drag matrix x start matrix, displacement = start + drag
// displacement), never composed onto the previous step's; the features that
// depend on the changed one follow it; and the dependents, or else the
// edited object's overlay, are redrawn.
#include "edit/callbacks.h"

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_session.h"
#include "edit/draw_edit.h"
#include "view/redraw.h"

// ---- shared steps ----------------------------------------------------------------

static void Rebuild_Transformation(EditInfo *edit, const Transformation *start) {
    // Without a start transformation there is nothing to rebuild from, and the instance keeps its
    // current one.
    if (!start) return;
    Transformation &t = edit->instance->transform;
    t.matrix = Matrix_Multiply(edit->drag_transform.matrix, start->matrix);
    // With a start at x = 10, drag displacements of 3 and then 4 give 13 and then 14. Adding to
    // the previous step's result would give 17.
    t.displacement = VAdd(start->displacement, edit->drag_transform.displacement);
}

// The centre at the drag's start; a caller without one passes NULL, and the
// centre then is the start displacement, where every wireframe puts it.
static Vector Start_Centre(const Vector *start_centre, const Transformation *start_transform) {
    // An explicit centre wins over the start displacement. With neither, the zero vector leaves
    // the drag displacement alone as the sum in the callers.
    if (start_centre) return *start_centre;
    if (start_transform) return start_transform->displacement;
    return Vec(0, 0, 0);
}

// Reads the world vertices, which within a drag step still belong to the previous one until
// Finish_Instance_Drag renews them.
static Vector Current_Centre(ObjectInstance *instance) {
    if (instance->world_vertices && instance->num_vertices > 0)
        return instance->world_vertices[instance->num_vertices - 1];
    return instance->transform.displacement;
}

static bool Has_Class(ObjectInstance *instance, int index) {
    return index < instance->num_features && instance->features[index].cls;
}

// Turns the axes when moving the origin requires it, and adds the same turn to drag_transform. It
// must run before Move_Features_With_Centre, which reads both the turned locations and the new
// drag displacement. A return of 1 means the matrix changed.
unsigned char Rotate_Axes_For_Origin(EditInfo *edit, const Vector *start_centre) {
    ObjectInstance *instance = edit->instance;
    // Both axis features are written below, so an instance without them is left alone.
    if (instance->num_features <= MINOR_FEATURE) return 0;
    Vector p = VAdd(edit->drag_transform.displacement, Start_Centre(start_centre, NULL));
    Transformation turn;
    if (!Update_Axes_After_Move(edit, &turn, p)) return 0;
    const Matrix &r = turn.matrix;

    edit->axes.x = MVMul(r, edit->axes.x);
    edit->axes.y = MVMul(r, edit->axes.y);
    edit->axes.z = MVMul(r, edit->axes.z);
    instance->features[MAJOR_FEATURE].location = edit->axes.x;
    instance->features[MINOR_FEATURE].location = edit->axes.y;
    // The transpose serves as the inverse, which holds only while the axes are orthonormal; a pure
    // rotation keeps them so.
    edit->axes_inverse = MTrans(edit->axes);
    // These locations are offsets from the centre and therefore turn with the axes. The origin
    // feature is left out because Move_Features_With_Centre derives its location from its world
    // point.
    for (int i = SCALE_FEATURE; i < instance->num_features; i++)
        if (instance->features[i].cls)
            instance->features[i].location = MVMul(r, instance->features[i].location);

    // The turn stands on the left, so it applies after the drag matrix gathered so far; matrix
    // products do not commute.
    edit->drag_transform.matrix = Matrix_Multiply(r, edit->drag_transform.matrix);
    edit->drag_transform.displacement = VAdd(edit->drag_transform.displacement, turn.displacement);
    return 1;
}

// Carries the features along with the centre. From the scaling point on, locations are fixed and
// world points follow; for the origin the world point is fixed and the location follows. With the
// new centre at x = 12, a location of 1 gives a world x of 13, while an origin at 12 gets location
// 0. A nonzero return tells the caller to run Recentre_After_Scale.
unsigned char Move_Features_With_Centre(EditInfo *edit, const Vector *start_centre,
                                        const Transformation *start_transform, Vector *centre_out) {
    ObjectInstance *instance = edit->instance;
    FeatureData *data = edit->feature_data;
    Vector o = VAdd(edit->drag_transform.displacement, Start_Centre(start_centre, start_transform));
    for (int i = SCALE_FEATURE; i < instance->num_features; i++)
        if (instance->features[i].cls) data[i].world = VAdd(instance->features[i].location, o);
    instance->features[ORIGIN_FEATURE].location = VSub(data[ORIGIN_FEATURE].world, o);
    // The instance takes its new transformation before the scaling constraint is updated, so that
    // both work from the same centre.
    Rebuild_Transformation(edit, start_transform);
    if (centre_out) *centre_out = o;
    if (instance->num_features > SCALE_FEATURE) return Scale_Constrain_Update(edit, o);
    return 0;
}

// Scaling can shift the centre, since the last wireframe vertex need not be the object's zero
// point. If that vertex is (1, 0, 0), a doubling matrix with no displacement moves the centre from
// x = 1 to x = 2.
void Recentre_After_Scale(EditInfo *edit, const Transformation *start_transform,
                          Vector *centre_out) {
    ObjectInstance *instance = edit->instance;
    FeatureData *data = edit->feature_data;
    Rebuild_Transformation(edit, start_transform);
    Vector c = instance->transform.displacement;
    Wireframe *w = instance->wireframe;
    // The centre comes from the wireframe and the new transformation, because the world vertices
    // have not yet been recomputed at this point.
    if (w && w->vertices && w->num_vertices > 0)
        c = TPoint(instance->transform, w->vertices[w->num_vertices - 1]);
    for (int i = RADIUS_FEATURE; i < instance->num_features; i++)
        if (instance->features[i].cls) data[i].world = VAdd(instance->features[i].location, c);
    // The scaling point and the origin keep their world positions.
    if (instance->num_features > SCALE_FEATURE)
        instance->features[SCALE_FEATURE].location = VSub(data[SCALE_FEATURE].world, c);
    instance->features[ORIGIN_FEATURE].location = VSub(data[ORIGIN_FEATURE].world, c);
    if (centre_out) *centre_out = c;
}

void Redraw_Edited_Object(EditInfo *edit) {
    WindowInfo *window = edit->window;
    // A dependent that moved has had the whole window redrawn.
    if (maintain_enabled && Maintain_Dependencies(edit->instance, window, 0)) return;
    Draw_Edit_Instance(window, 0, edit, 0);
    Draw_Features(window, 0, edit, 0);
    Draw_Feature_Constraints(window, 0, edit, 0);
    Draw_Features(window, REDRAW_PROJECT, edit, 0);
    Draw_Feature_Constraints(window, REDRAW_PROJECT, edit, 0);
    Draw_Edit_Instance(window, REDRAW_PROJECT, edit, 1);
}

// The common last step of the drag methods, to be called once the transformation is final. Callers
// must pass matrix_changed whenever the matrix or the shape may differ, or the normals stay those
// of the previous step.
void Finish_Instance_Drag(EditInfo *edit, unsigned char matrix_changed) {
    ObjectInstance *instance = edit->instance;
    // The world vertices come first because Current_Centre below reads the new centre from them.
    Edit_World_Vertices(instance->transform, edit);
    // A pure translation leaves the inverse and the normals as they are.
    if (matrix_changed) Edit_Update_Normals(instance->transform.matrix, edit);
    if (instance->num_features > ORIGIN_FEATURE) {
        Feature *origin = instance->features + ORIGIN_FEATURE;
        Vector c = Current_Centre(instance);
        // The origin's constraints may refer to features that have just moved, so its resolved
        // constraint is renewed, but only when an evaluation reports a change.
        if (Feature_Evaluate_Active(origin->constraints, origin->num_constraints, edit, &c))
            Constraint_Combine(instance, origin->constraints, origin->num_constraints,
                               &edit->feature_data[ORIGIN_FEATURE].resolved);
    }
    Redraw_Edited_Object(edit);
}

// ---- the methods ---------------------------------------------------------------------

static bool Is_Axis_Kind(int kind) { return kind == MAJOR_AXIS_KIND || kind == MINOR_AXIS_KIND; }

// Origin and axis drags carry the features along and then recentre if the scaling was adjusted; a
// scaling drag recentres directly. Other kinds go straight to the final step with the matrix taken
// as unchanged.
void Generic_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                           const Transformation *start_transform) {
    if (!edit || !edit->instance) return;
    unsigned char matrix_changed = 0;
    // The turn has to precede the move of the features, which uses the axes' new directions.
    if (kind == ORIGIN_KIND) matrix_changed = Rotate_Axes_For_Origin(edit, start_centre);
    if (kind == ORIGIN_KIND || Is_Axis_Kind(kind)) {
        if (Is_Axis_Kind(kind)) matrix_changed = 1;
        if (Move_Features_With_Centre(edit, start_centre, start_transform, NULL)) {
            Recentre_After_Scale(edit, start_transform, NULL);
            matrix_changed = 1;
        }
    } else if (kind == SCALING_KIND) {
        Recentre_After_Scale(edit, start_transform, NULL);
        matrix_changed = 1;
    }
    Finish_Instance_Drag(edit, matrix_changed);
}

// Adds the radius point to the generic steps: after the centre and the scaling are settled, the
// radius constraint is satisfied again, and a change there calls for another rebuild. Kinds
// outside origin to radius only get the final step.
void Torus_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                         const Transformation *start_transform) {
    if (!edit || !edit->instance) return;
    ObjectInstance *instance = edit->instance;
    if (kind >= CONTROL_POINT_KIND || kind < ORIGIN_KIND) {
        Finish_Instance_Drag(edit, 0);
        return;
    }
    unsigned char matrix_changed = 0;
    // This value survives only for a radius drag, which leaves the centre in place; the other
    // branches overwrite it with the new centre.
    Vector c = Current_Centre(instance);
    bool radius_moved;
    if (kind == RADIUS_KIND) {
        radius_moved = true;
    } else {
        if (kind == ORIGIN_KIND) matrix_changed = Rotate_Axes_For_Origin(edit, start_centre);
        if (kind == SCALING_KIND) {
            Recentre_After_Scale(edit, start_transform, &c);
            matrix_changed = 1;
        } else {
            if (Is_Axis_Kind(kind)) matrix_changed = 1;
            if (Move_Features_With_Centre(edit, start_centre, start_transform, &c)) {
                Recentre_After_Scale(edit, start_transform, &c);
                matrix_changed = 1;
            }
        }
        // Comes after the recentring because it needs the final centre. Has_Class goes first, so
        // an instance without a radius feature never reaches the update.
        radius_moved = Has_Class(instance, RADIUS_FEATURE) && Radius_Constrain_Update(edit, c);
    }
    if (radius_moved) {
        // The earlier rebuild, if there was one, ran before the radius update, so the
        // transformation is made again from the start values.
        Rebuild_Transformation(edit, start_transform);
        matrix_changed = 1;
        // The radius point keeps its world position and the scaling point its offset. With the
        // centre at x = 5, a radius point at 8 gets location 3, while a scaling location of 2
        // gives a world x of 7.
        if (Has_Class(instance, RADIUS_FEATURE))
            instance->features[RADIUS_FEATURE].location =
                VSub(edit->feature_data[RADIUS_FEATURE].world, c);
        if (instance->num_features > SCALE_FEATURE)
            edit->feature_data[SCALE_FEATURE].world =
                VAdd(instance->features[SCALE_FEATURE].location, c);
    }
    Finish_Instance_Drag(edit, matrix_changed);
}

// After the common steps the control points are tested against their constraints at the new
// centre. Radius kinds and those outside the known range only get the final step.
void Control_Points_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                                  const Transformation *start_transform) {
    if (!edit || !edit->instance) return;
    ObjectInstance *instance = edit->instance;
    if (kind == RADIUS_KIND || kind > CONTROL_POINT_KIND || kind < ORIGIN_KIND) {
        Finish_Instance_Drag(edit, 0);
        return;
    }
    unsigned char matrix_changed = 0;
    Vector c = Current_Centre(instance);
    if (kind == CONTROL_POINT_KIND) {
        // Moving a control point changes the shape, so the normals must be renewed although the
        // transformation stays the same.
        matrix_changed = 1;
    } else if (kind == SCALING_KIND) {
        Recentre_After_Scale(edit, start_transform, &c);
        matrix_changed = 1;
    } else {
        if (kind == ORIGIN_KIND) matrix_changed = Rotate_Axes_For_Origin(edit, start_centre);
        if (Is_Axis_Kind(kind)) matrix_changed = 1;
        // This also carries the control points' world positions with the centre, so the constraint
        // pass below starts from the moved points.
        if (Move_Features_With_Centre(edit, start_centre, start_transform, &c)) {
            Recentre_After_Scale(edit, start_transform, &c);
            matrix_changed = 1;
        }
    }
    if (Bezier_Constrain_Points(edit, c, CONTROL_FEATURE)) {
        // Set_Control_Point has set the locations of the points that moved; the loop measures the
        // remaining ones from the same centre.
        for (int i = CONTROL_FEATURE; i < instance->num_features; i++)
            instance->features[i].location = VSub(edit->feature_data[i].world, c);
    }
    Finish_Instance_Drag(edit, matrix_changed);
}

void Dirlight_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                            const Transformation *start_transform) {
    if (!edit || !edit->instance) return;
    unsigned char matrix_changed = 0;
    if (kind == ORIGIN_KIND) matrix_changed = Rotate_Axes_For_Origin(edit, start_centre);
    if (kind == ORIGIN_KIND || Is_Axis_Kind(kind)) {
        if (Is_Axis_Kind(kind)) matrix_changed = 1;
        // Only the origin and the axes: no scaling point to re-satisfy.
        Move_Features_With_Centre(edit, start_centre, start_transform, NULL);
    }
    Finish_Instance_Drag(edit, matrix_changed);
}

// The kind is ignored: whatever was dragged counts as a move of the light. Axes, scaling and the
// normals are left alone, and only the origin's location is adjusted to the new centre.
void Light_Drag_Callback(EditInfo *edit, int, const Vector *start_centre,
                         const Transformation *start_transform) {
    if (!edit || !edit->instance) return;
    ObjectInstance *instance = edit->instance;
    Vector o = VAdd(edit->drag_transform.displacement, Start_Centre(start_centre, start_transform));
    instance->features[ORIGIN_FEATURE].location = VSub(edit->feature_data[ORIGIN_FEATURE].world, o);
    Rebuild_Transformation(edit, start_transform);
    Finish_Instance_Drag(edit, 0);
}
