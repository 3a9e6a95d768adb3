// Features placed at picked points: the menu entries that start the picks,
// the point-selection callbacks, and the placements of the scaling point,
// origin, torus-radius point and axes.
#include "edit/place_features.h"

#include <X11/Intrinsic.h>
#include <stdint.h>
#include <string.h>

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "view/point_select.h"
#include "edit/undo.h"
#include "edit/draw_edit.h"
#include "view/redraw.h"
#include "objects/window_info.h"
#include "view/window_input.h"

// Runs the picks that place a feature of the edited object. A menu callback picks the target and
// the chosen-point function, Start_Pick puts the window into selection mode, and the chosen
// function turns one or two picked points into a position or direction for a placement. A
// placement saves the undo record before it changes the feature, ends the selection, evaluates and
// resolves constraints, and redraws itself only if the class's constraint check did not move the
// object. The axis target and the first picks live in globals between those callbacks.
int axis_pick_target = 1;
PickState scale_midpoint_pick;
PickState origin_midpoint_pick;
PickState radius_midpoint_pick;
PickState axis_direction_pick;

// NULL covers no edit, no instance, an index past the instance's features and a slot without a
// class, so callers use it as the test for whether the object has the feature at all.
static Feature *Feature_Of(EditInfo *edit, int index) {
    if (!edit || !edit->instance || index >= edit->instance->num_features) return NULL;
    Feature *f = &edit->instance->features[index];
    return f->cls ? f : NULL;
}

// ---- starting a pick ----

enum PlaceOperation { PLACE_SCALE, PLACE_ORIGIN, PLACE_RADIUS, PLACE_AXIS };

static void Start_Pick(EditInfo *edit, int feature, int operation, SelectPointCallback callback) {
    Feature *f = Feature_Of(edit, feature);
    if (!f) {
        Edit_Ring_Bell(edit);
        return;
    }
    if (f->cls->change_menu) XtPopdown(f->cls->change_menu);
    // A pending feature-list selection is ended before point selection takes over the window.
    if (edit->modify_pending) End_Feature_List_Select(edit);

    WindowInfo *window = edit->window;
    Enter_Select_Point_Mode(window);
    edit->select_point = 1;
    // Undo is the way out of the pick.
    Set_Edit_Shell_Sensitive(0, EDIT_ALL_BITS & ~EDIT_UNDO_MASK_BIT);

    point_selection.window = window;
    point_selection.reference_objects = 0;
    // Picked_Point evaluates the chosen reference against this centre, so it has to be set before
    // a pick can arrive.
    point_selection.origin = Instance_Centre(edit->instance);
    point_selection.callback = callback;
    // The scaling and radius points are picked from the object's own list, the origin and axes
    // from the draw list. Only the scaling point refuses typed and offset positions, so the radius
    // point has own candidates and still accepts typed input.
    bool own_vertices = operation == PLACE_SCALE || operation == PLACE_RADIUS;
    point_selection.candidates = own_vertices ? edit->self_list : edit->draw_list;
    point_selection.allow_typed = operation != PLACE_SCALE;
    point_selection.allow_offset = operation != PLACE_SCALE;
    Edit_Begin_Select_Mode(edit);
}

// A new pick starts without a first point from an earlier, cancelled one.
static void Forget(PickState *state) { memset(state, 0, sizeof *state); }

void Scale_Select_Point_Callback(Widget, void *client_data, void *) {
    Forget(&scale_midpoint_pick);
    Start_Pick(Current_Edit(), SCALE_FEATURE, PLACE_SCALE,
               client_data ? Scale_Midpoint_Chosen : Scale_Point_Chosen);
}

void Origin_Select_Point_Callback(Widget, void *client_data, void *) {
    Forget(&origin_midpoint_pick);
    Start_Pick(Current_Edit(), ORIGIN_FEATURE, PLACE_ORIGIN,
               client_data ? Origin_Midpoint_Chosen : Origin_Point_Chosen);
}

void Radius_Select_Point_Callback(Widget, void *client_data, void *) {
    Forget(&radius_midpoint_pick);
    Start_Pick(Current_Edit(), RADIUS_FEATURE, PLACE_RADIUS,
               client_data ? Radius_Midpoint_Chosen : Radius_Point_Chosen);
}

// Anything but 2 selects the major axis, so axis_pick_target only ever gets 1 or 2 from the menus.
static int Axis_From(void *client_data) { return (int)(intptr_t)client_data == 2 ? 2 : 1; }

void Axis_Start_Select_Point(EditInfo *edit) {
    int feature = axis_pick_target == 2 ? MINOR_FEATURE : MAJOR_FEATURE;
    // The two axis callbacks leave their chosen function in point_selection.callback before
    // calling this; it is read here and handed to Start_Pick, which stores it again once the pick
    // is accepted.
    SelectPointCallback cb = point_selection.callback;
    Start_Pick(edit, feature, PLACE_AXIS, cb);
}

void Axis_Select_Point_Callback(Widget, void *client_data, void *) {
    axis_pick_target = Axis_From(client_data);
    point_selection.callback = Axis_Point_Chosen;
    Axis_Start_Select_Point(Current_Edit());
}

void Axis_Select_Direction_Callback(Widget, void *client_data, void *) {
    axis_pick_target = Axis_From(client_data);
    Forget(&axis_direction_pick);
    point_selection.callback = Axis_Direction_Chosen;
    Axis_Start_Select_Point(Current_Edit());
}

// ---- the picks ----

static Vector Picked_Point(ReferenceSpec *spec) {
    return Evaluate_Reference(spec, point_selection.origin);
}

static int Single(ReferenceSpec *spec, void (*place)(EditInfo *, Vector)) {
    EditInfo *edit = Current_Edit();
    if (!edit) return PICK_DONE;
    place(edit, Picked_Point(spec));
    return PICK_DONE;
}

// The first pick is kept marked; picking it again takes it back.
static int Two_Points(PickState *state, ReferenceSpec *spec, Vector *first, Vector *second) {
    Vector q = Picked_Point(spec);
    // The result tells the caller what to do: 0 means both output points are filled, and a
    // non-zero value is returned to point selection as it is, with the outputs unset.
    if (!state->have_first) {
        state->have_first = 1;
        state->first_spec = *spec;
        state->first_point = q;
        return PICK_KEEP;
    }
    // The comparison is by position, not by reference, so a different vertex at the same place
    // also takes the first pick back. It also means that a completed pair never has a zero
    // difference, which Axis_Direction_Chosen relies on.
    if (VZero(VSub(state->first_point, q))) {
        Unselect_Point(&state->first_spec);
        state->have_first = 0;
        return PICK_DONE;
    }
    *first = state->first_point;
    *second = q;
    // Cleared on completion so that the next pick counts as a first point again.
    state->have_first = 0;
    return 0;
}

static int Midpoint(PickState *state, ReferenceSpec *spec, void (*place)(EditInfo *, Vector)) {
    Vector a, b;
    int r = Two_Points(state, spec, &a, &b);
    if (r) return r;
    EditInfo *edit = Current_Edit();
    // Picks at (0,0,0) and (4,2,0) place the feature at (2,1,0).
    if (edit) place(edit, VScale(0.5, VAdd(a, b)));
    return PICK_DONE;
}

int Scale_Point_Chosen(ReferenceSpec *spec) { return Single(spec, Place_Scale_Point); }
int Origin_Point_Chosen(ReferenceSpec *spec) { return Single(spec, Place_Origin); }
int Radius_Point_Chosen(ReferenceSpec *spec) { return Single(spec, Place_Radius_Point); }

int Scale_Midpoint_Chosen(ReferenceSpec *spec) {
    return Midpoint(&scale_midpoint_pick, spec, Place_Scale_Point);
}
int Origin_Midpoint_Chosen(ReferenceSpec *spec) {
    return Midpoint(&origin_midpoint_pick, spec, Place_Origin);
}
int Radius_Midpoint_Chosen(ReferenceSpec *spec) {
    return Midpoint(&radius_midpoint_pick, spec, Place_Radius_Point);
}

int Axis_Point_Chosen(ReferenceSpec *spec) {
    EditInfo *edit = Current_Edit();
    if (!edit) return PICK_DONE;
    // The axis points from the origin feature, not from the instance centre, to the picked point.
    // A pick on the origin itself gives no direction and is refused with the bell before any undo
    // record is saved.
    Vector d = VSub(Picked_Point(spec), edit->feature_data[ORIGIN_FEATURE].world);
    if (VZero(d)) {
        Edit_Ring_Bell(edit);
        return PICK_DONE;
    }
    Place_Axis(edit, d);
    return PICK_DONE;
}

int Axis_Direction_Chosen(ReferenceSpec *spec) {
    Vector a, b;
    int r = Two_Points(&axis_direction_pick, spec, &a, &b);
    if (r) return r;
    EditInfo *edit = Current_Edit();
    // The order of the picks sets the sense: (1,0,0) then (1,3,0) gives (0,3,0). The length does
    // not matter, since Axes_For_Direction normalises.
    if (edit) Place_Axis(edit, VSub(b, a));
    return PICK_DONE;
}

// ---- drawing steps ----

static void Draw_Shape(EditInfo *edit, int index, int flags, int copy) {
    Feature *f = Feature_Of(edit, index);
    if (f && f->cls->draw_constraints)
        f->cls->draw_constraints(index, f, edit->window, flags, edit, copy);
}

// Evaluates every constraint of the feature again and resolves the active ones.
static void Evaluate_And_Resolve(EditInfo *edit, int index) {
    Feature *f = Feature_Of(edit, index);
    if (!f) return;
    Feature_Evaluate_Constraints(f->constraints, f->num_constraints, edit);
    // A class may bring its own way of combining constraints; Constraint_Combine is the fallback.
    // The result goes into the resolved constraint that the class's constraint check then tests
    // the feature against.
    FeatureCombine combine = f->cls->combine ? f->cls->combine : Constraint_Combine;
    combine(edit->instance, f->constraints, f->num_constraints,
            &edit->feature_data[index].resolved);
}

static void Set_Point_Feature(EditInfo *edit, int index, Vector p) {
    // The two must change together: world is absolute, location is relative to the instance
    // centre. With the centre at (1,0,0), a point at (3,0,0) is stored with location (2,0,0).
    edit->feature_data[index].world = p;
    edit->instance->features[index].location = VSub(p, Instance_Centre(edit->instance));
}

// ---- placements ----

void Place_Scale_Point(EditInfo *edit, Vector p) {
    if (!Feature_Of(edit, SCALE_FEATURE)) return;
    Save_Undo_State(SCALE_POINT_PLACED, 0, 0);
    edit->feature_data[SCALE_FEATURE].world = p;
    Edit_End_Select_Mode(edit, 1);
    Set_Point_Feature(edit, SCALE_FEATURE, p);

    Feature *f = &edit->instance->features[SCALE_FEATURE];
    Feature_Evaluate_Constraints(f->constraints, f->num_constraints, edit);
    Draw_Shape(edit, SCALE_FEATURE, 0, 0);
    // The scale axes are brought up to date between evaluating the constraints and combining them,
    // so the combined result is drawn and tested with the new axes in place.
    Update_Scale_Axes(edit);
    Constraint_Combine(edit->instance, f->constraints, f->num_constraints,
                       &edit->feature_data[SCALE_FEATURE].resolved);
    Draw_Shape(edit, SCALE_FEATURE, REDRAW_SCREEN, 0);

    if (Scale_Constraints_Changed(edit, SCALE_FEATURE, 1)) return;
    WindowInfo *w = edit->window;
    Draw_Features(w, 0, edit, 0);
    Draw_Shape(edit, SCALE_FEATURE, 0, 0);
    Draw_Features(w, REDRAW_SCREEN, edit, 0);
    Draw_Shape(edit, SCALE_FEATURE, REDRAW_SCREEN, 1);
}

void Place_Origin(EditInfo *edit, Vector p) {
    if (!Feature_Of(edit, ORIGIN_FEATURE)) return;
    Save_Undo_State(ORIGIN_PLACED, 0, 0);
    Edit_End_Select_Mode(edit, 1);
    Set_Point_Feature(edit, ORIGIN_FEATURE, p);
    Evaluate_And_Resolve(edit, ORIGIN_FEATURE);

    bool has_scale = Feature_Of(edit, SCALE_FEATURE) != NULL;
    if (has_scale) {
        Draw_Shape(edit, SCALE_FEATURE, 0, 0);
        unsigned char changed = Update_Scale_Axes(edit);
        Draw_Shape(edit, SCALE_FEATURE, changed ? REDRAW_SCREEN : 0, 0);
    }

    // A true result means the origin was off its constraint and the object has been moved by a
    // full drag, with everything evaluated in Origin_Finish. The rest is for an origin that stayed
    // where it was placed. The 1 keeps the feature's stored alternative.
    if (Origin_Constraints_Changed(edit, ORIGIN_FEATURE, 1)) return;
    WindowInfo *w = edit->window;
    Draw_Feature_Constraints(w, 0, edit, 0);
    Draw_Features(w, 0, edit, 0);
    // Constraints defined by offsets from the origin follow it.
    if (Feature_Of(edit, MAJOR_FEATURE) && Feature_Of(edit, MINOR_FEATURE)) {
        // Counts from the major to the minor feature, so the two indices must stay adjacent and in
        // this order.
        for (int i = MAJOR_FEATURE; i <= MINOR_FEATURE; i++) {
            Feature *a = &edit->instance->features[i];
            Feature_Evaluate_Constraints(a->constraints, a->num_constraints, edit);
        }
        // Both axes share one resolved constraint, edit->axis_constraint, and it is built from the
        // major feature's list alone.
        Feature *major = &edit->instance->features[MAJOR_FEATURE];
        Resolve_Axis_Constraints(edit->instance, major->constraints, major->num_constraints,
                                 &edit->axis_constraint);
    }
    if (has_scale) Evaluate_And_Resolve(edit, SCALE_FEATURE);
    Draw_Features(w, REDRAW_SCREEN, edit, 0);
    Draw_Feature_Constraints(w, REDRAW_SCREEN, edit, 1);
}

void Place_Radius_Point(EditInfo *edit, Vector p) {
    if (!Feature_Of(edit, RADIUS_FEATURE)) return;
    Save_Undo_State(RADIUS_PLACED, 0, 0);
    Edit_End_Select_Mode(edit, 1);
    Set_Point_Feature(edit, RADIUS_FEATURE, p);
    // Unlike the origin, the radius point does not lead to other features' constraints being
    // evaluated again here.
    Evaluate_And_Resolve(edit, RADIUS_FEATURE);
    if (Radius_Constraints_Changed(edit, RADIUS_FEATURE, 1)) return;
    WindowInfo *w = edit->window;
    Draw_Shape(edit, RADIUS_FEATURE, 0, 0);
    Draw_Features(w, 0, edit, 0);
    Draw_Features(w, REDRAW_SCREEN, edit, 0);
    Draw_Shape(edit, RADIUS_FEATURE, REDRAW_SCREEN, 1);
}

// Keeps the axes perpendicular, of unit length and right-handed. For the major axis the old minor
// axis is only made perpendicular to d: from the standard axes, d = (1,1,0) gives x =
// (0.71,0.71,0), y = (-0.71,0.71,0) and z = (0,0,1). Results are written only after the zero
// checks, so a 0 return leaves the axes as they were.
unsigned char Axes_For_Direction(Matrix *axes, int target, Vector d) {
    if (target != 2) {
        if (VZero(d)) return 0;
        d = VUnit(d);
        Vector minor = axes->y;
        Vector c = VCross(d, minor);
        if (VZero(c)) {
            // Along the old minor axis: the old major axis becomes the minor one.
            minor = axes->x;
            // From the standard axes, d = (0,1,0) makes c = (0,0,-1), and the result is x =
            // (0,1,0), y = (1,0,0), z = (0,0,-1): still right-handed, with z reversed.
            c = VCross(d, minor);
            if (VZero(c)) return 0;
        }
        Vector m = VCross(c, d);
        axes->x = d;
        axes->z = VScale(1.0 / VMod(c), c);
        axes->y = VScale(1.0 / VMod(m), m);
        return 1;
    }
    // The major axis is fixed here, and the part of d along it drops out: with x = (1,0,0), d =
    // (1,2,0) gives y = (0,1,0) and z = (0,0,1).
    Vector major = axes->x;
    Vector c = VCross(major, d);
    // Along the major axis (or no direction at all): the minor axis stays.
    if (VZero(c)) c = axes->z;
    // With c taken from the old z, this product is the old y, so perpendicular unit axes come out
    // unchanged and the call still succeeds.
    Vector m = VCross(c, major);
    if (VZero(m) || VZero(c)) return 0;
    axes->y = VScale(1.0 / VMod(m), m);
    axes->z = VScale(1.0 / VMod(c), c);
    return 1;
}

void Place_Axis(EditInfo *edit, Vector d) {
    if (!Feature_Of(edit, MAJOR_FEATURE) || !Feature_Of(edit, MINOR_FEATURE)) return;
    Save_Undo_State(AXIS_PLACED, 0, 0);
    Edit_End_Select_Mode(edit, 1);
    // Turns edit->axes in place, for the axis that the menu callback left in axis_pick_target.
    if (!Axes_For_Direction(&edit->axes, axis_pick_target, d)) return;

    ObjectInstance *o = edit->instance;
    Vector centre = Instance_Centre(o);
    // An axis feature's location is a unit direction, and its world point lies that far from the
    // centre: centre (5,0,0) with x = (0,1,0) gives (5,1,0). Both features are written because
    // laying one axis usually turns the other.
    o->features[MAJOR_FEATURE].location = edit->axes.x;
    o->features[MINOR_FEATURE].location = edit->axes.y;
    edit->feature_data[MAJOR_FEATURE].world = VAdd(edit->axes.x, centre);
    edit->feature_data[MINOR_FEATURE].world = VAdd(edit->axes.y, centre);
    // The inverse is stored separately and must be renewed whenever the axes change.
    edit->axes_inverse = Matrix_Invert(edit->axes);

    for (int i = MAJOR_FEATURE; i <= MINOR_FEATURE; i++)
        Feature_Evaluate_Constraints(o->features[i].constraints, o->features[i].num_constraints,
                                     edit);
    Feature *major = &o->features[MAJOR_FEATURE];
    Resolve_Axis_Constraints(o, major->constraints, major->num_constraints, &edit->axis_constraint);

    if (Axis_Constraints_Changed(edit, MAJOR_FEATURE, 1)) return;
    WindowInfo *w = edit->window;
    Draw_Feature_Constraints(w, 0, edit, 0);
    Draw_Features(w, 0, edit, 0);
    bool has_scale = Feature_Of(edit, SCALE_FEATURE) != NULL;
    Feature *origin = &o->features[ORIGIN_FEATURE];
    Feature_Evaluate_Constraints(origin->constraints, origin->num_constraints, edit);
    if (has_scale) Update_Scale_Axes(edit);
    Constraint_Combine(o, origin->constraints, origin->num_constraints,
                       &edit->feature_data[ORIGIN_FEATURE].resolved);
    if (has_scale) {
        Feature *s = &o->features[SCALE_FEATURE];
        Feature_Evaluate_Constraints(s->constraints, s->num_constraints, edit);
        // Repeated after the scaling constraints have been evaluated, so that resolving them comes
        // last and sees current axes.
        Update_Scale_Axes(edit);
        Constraint_Combine(o, s->constraints, s->num_constraints,
                           &edit->feature_data[SCALE_FEATURE].resolved);
    }
    Draw_Features(w, REDRAW_SCREEN, edit, 0);
    Draw_Feature_Constraints(w, REDRAW_SCREEN, edit, 1);
}

// Covers only this code's own globals; point_selection keeps its callback and window.
void Place_Features_Reset(void) {
    axis_pick_target = 1;
    Forget(&scale_midpoint_pick);
    Forget(&origin_midpoint_pick);
    Forget(&radius_midpoint_pick);
    Forget(&axis_direction_pick);
}
