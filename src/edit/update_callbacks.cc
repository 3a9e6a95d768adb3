// Update methods of object instances: after objects that an instance's
// constraints refer to have moved, its features are put back on their
// constraints and the instance moves as far as that needs (a translation for
// the origin, a turn for the axes, a rescaling for the scaling point, a new
// radius for a torus, new control points for a triangle or Bezier patch).
// Maintain_Dependencies runs them over the moved object's dependents in
// dependency order.
#include "edit/callbacks.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Toggle.h>

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_session.h"
#include "objects/quaternion.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "view/redraw.h"
#include "objects/window_info.h"

InstanceList dependents_list = NULL;
unsigned char maintain_enabled = 1;

// ---- small pieces --------------------------------------------------------------

static bool Has_Feature(ObjectInstance *instance, int index) {
    return instance && index < instance->num_features && instance->features &&
           instance->features[index].cls;
}

static Vector Major_Axis(ObjectInstance *instance) {
    return instance->features[MAJOR_FEATURE].location;
}

static Vector Minor_Axis(ObjectInstance *instance) {
    return instance->features[MINOR_FEATURE].location;
}

// major x minor.
static Vector Other_Axis(ObjectInstance *instance) {
    return VCross(Major_Axis(instance), Minor_Axis(instance));
}

static Matrix Axes_Matrix(ObjectInstance *instance) {
    Matrix a;
    a.x = Major_Axis(instance);
    a.y = Minor_Axis(instance);
    a.z = Other_Axis(instance);
    return a;
}

// Every constraint of the feature, active or not, from the instance's
// displacement; all of them are evaluated. 1 when any changed.
static unsigned char Evaluate_Feature(ObjectInstance *instance, int index, const Vector *current) {
    Feature *f = instance->features + index;
    Vector origin = instance->transform.displacement;
    unsigned char changed = 0;
    for (int i = 0; i < f->num_constraints; i++)
        if (Constraint_Evaluate(f->constraints + i, &origin, instance->features, current))
            changed = 1;
    return changed;
}

// The first constraint of a feature: the built-in one that follows the axis.
static void Evaluate_First(ObjectInstance *instance, int index) {
    Feature *f = instance->features + index;
    if (f->num_constraints < 1) return;
    Vector origin = instance->transform.displacement;
    Constraint_Evaluate(f->constraints, &origin, instance->features, (const Vector *)NULL);
}

// Where a point feature must go: 1 with *moved_to when `position` fails the
// combination of the feature's active constraints, 0 when it satisfies it.
static unsigned char Resatisfy_Point(ObjectInstance *instance, int index, Vector position,
                                     Vector *moved_to) {
    Feature *f = instance->features + index;
    ResolvedConstraint r;
    Constraint_Combine(instance, f->constraints, f->num_constraints, &r);
    if (Constraint_Test(&position, &r, NULL)) return 0;
    int which = (f->state & FIRST_ALTERNATIVE) ? 1 : 2;
    *moved_to = VAdd(position, Constraint_Offset(&position, &r, 1, &which));
    return 1;
}

static Transformation Translation(Vector v) {
    Transformation t = TIdentity();
    t.displacement = v;
    return t;
}

// ---- origin and axes ---------------------------------------------------------------

unsigned char Update_Origin_Feature(ObjectInstance *instance, Vector *origin_out) {
    Feature *origin = instance->features + ORIGIN_FEATURE;
    Vector p = VAdd(origin->location, instance->transform.displacement);
    if (origin_out) *origin_out = p;
    if (!Evaluate_Feature(instance, ORIGIN_FEATURE, NULL)) return 0;
    Vector q;
    if (!Resatisfy_Point(instance, ORIGIN_FEATURE, p, &q)) return 0;
    // The whole object moves with its origin; the origin's offset stays.
    if (!Transform_Instance(instance, Translation(VSub(q, p)), 0)) return 0;
    if (origin_out) *origin_out = VAdd(origin->location, instance->transform.displacement);
    return 1;
}

void Rotate_About_Origin(ObjectInstance *instance, Quaternion q) {
    Matrix r = Quaternion_To_Matrix(q);
    Feature *features = instance->features;
    Vector offset = features[ORIGIN_FEATURE].location;
    Vector p = VAdd(offset, instance->transform.displacement);
    Transformation t;
    t.matrix = r;
    t.displacement = VSub(offset, MVMul(r, offset));
    if (!Transform_Instance(instance, t, 0)) return;
    features[ORIGIN_FEATURE].location = VSub(p, instance->transform.displacement);
    for (int i = SCALE_FEATURE; i < instance->num_features; i++)
        if (features[i].cls) features[i].location = MVMul(r, features[i].location);
    features[MAJOR_FEATURE].location = MVMul(r, features[MAJOR_FEATURE].location);
    features[MINOR_FEATURE].location = MVMul(r, features[MINOR_FEATURE].location);
}

unsigned char Align_Major_Axis(ObjectInstance *instance, Vector d) {
    Vector major = Major_Axis(instance);
    Vector axis = VCross(major, d);
    // Already along d, in either sense.
    if (VZero(axis)) return 0;
    axis = VUnit(axis);
    double cosine = VDot(VUnit(d), major);
    Rotate_About_Origin(instance, Axis_Cos_To_Quaternion(axis, cosine));
    return 1;
}

unsigned char Align_Minor_Axis(ObjectInstance *instance, Vector d, unsigned char major_fixed,
                               Vector other_axis) {
    Vector axis;
    double cosine;
    if (major_fixed) {
        // Turn about the major axis only: the other axis goes onto major x d,
        // which lays the minor axis in the plane of the major axis and d.
        Vector p = VCross(Major_Axis(instance), d);
        if (VZero(p)) return 0;
        p = VUnit(p);
        axis = VCross(other_axis, p);
        if (VZero(axis)) return 0;
        axis = VUnit(axis);
        cosine = VDot(p, other_axis);
    } else {
        Vector minor = Minor_Axis(instance);
        axis = VCross(minor, d);
        if (VZero(axis)) return 0;
        axis = VUnit(axis);
        cosine = VDot(minor, VUnit(d));
    }
    Rotate_About_Origin(instance, Axis_Cos_To_Quaternion(axis, cosine));
    return 1;
}

unsigned char Update_Axis_Features(ObjectInstance *instance) {
    if (!Has_Feature(instance, MINOR_FEATURE) || !Has_Feature(instance, MAJOR_FEATURE)) return 0;
    unsigned char changed = Evaluate_Feature(instance, MAJOR_FEATURE, NULL);
    if (Evaluate_Feature(instance, MINOR_FEATURE, NULL)) changed = 1;
    if (!changed) return 0;

    unsigned char turned = 0, major_fixed = 0;
    Feature *major = instance->features + MAJOR_FEATURE;
    Feature *minor = instance->features + MINOR_FEATURE;
    ResolvedConstraint r;
    Constraint_Combine(instance, major->constraints, major->num_constraints, &r);
    if (r.first.kind == LINE) {
        if (Align_Major_Axis(instance, r.first.normal)) turned = 1;
        Evaluate_First(instance, MAJOR_FEATURE);
        Evaluate_First(instance, MINOR_FEATURE);
        major_fixed = 1;
    }
    Constraint_Combine(instance, minor->constraints, minor->num_constraints, &r);
    if (r.first.kind == LINE) {
        if (Align_Minor_Axis(instance, r.first.normal, major_fixed, Other_Axis(instance)))
            turned = 1;
        Evaluate_First(instance, MAJOR_FEATURE);
        Evaluate_First(instance, MINOR_FEATURE);
    }
    return turned;
}

// ---- scaling point -------------------------------------------------------------------

unsigned char Update_Scaling_Feature(ObjectInstance *instance, const Vector *origin,
                                     unsigned char force) {
    if (!Has_Feature(instance, SCALE_FEATURE) || !Has_Feature(instance, MINOR_FEATURE)) return 0;
    Feature *features = instance->features;
    Vector n = Other_Axis(instance);
    Vector s_world = VAdd(features[SCALE_FEATURE].location, instance->transform.displacement);
    if (!Evaluate_Feature(instance, SCALE_FEATURE, &n) && !force) return 0;

    Matrix a = Axes_Matrix(instance);
    Vector start = MVMul(a, VSub(s_world, *origin));
    Vector target;
    if (!Resatisfy_Point(instance, SCALE_FEATURE, s_world, &target)) return 0;

    Matrix a_inverse = Matrix_Invert(a);
    Transformation w;
    Scale_Compute(&w, target, start, features[ORIGIN_FEATURE].location, *origin, &a, &a_inverse, 0);
    // A rescaling that would make the object singular is refused as a whole.
    if (!Transform_Instance(instance, w, 0)) return 0;
    Vector d = instance->transform.displacement;
    features[ORIGIN_FEATURE].location = VSub(*origin, d);
    features[SCALE_FEATURE].location = VSub(target, d);
    // The scaling is taken about the origin, so a point at offset v from the
    // old centre lands at offset M v from the new one.
    for (int i = RADIUS_FEATURE; i < instance->num_features; i++)
        if (features[i].cls) features[i].location = MVMul(w.matrix, features[i].location);
    Evaluate_Feature(instance, SCALE_FEATURE, &n);
    return 1;
}

// ---- the methods ------------------------------------------------------------------------

int Generic_Update_Callback(ObjectInstance *instance) {
    if (!Has_Feature(instance, ORIGIN_FEATURE)) return 0;
    Vector origin;
    unsigned char moved = Update_Origin_Feature(instance, &origin);
    if (Update_Axis_Features(instance)) moved = 1;
    if (Update_Scaling_Feature(instance, &origin, moved)) moved = 1;
    return moved;
}

int Light_Update_Callback(ObjectInstance *instance) {
    if (!Has_Feature(instance, ORIGIN_FEATURE)) return 0;
    return Update_Origin_Feature(instance, NULL);
}

int Dirlight_Update_Callback(ObjectInstance *instance) {
    if (!Has_Feature(instance, ORIGIN_FEATURE)) return 0;
    unsigned char moved = Update_Origin_Feature(instance, NULL);
    if (Update_Axis_Features(instance)) moved = 1;
    return moved;
}

unsigned char Update_Radius_Feature(ObjectInstance *instance, unsigned char moved) {
    double *radius = (double *)instance->species;
    if (!radius || !Has_Feature(instance, RADIUS_FEATURE) || !Has_Feature(instance, SCALE_FEATURE))
        return moved;
    Feature *features = instance->features;
    Vector n = Other_Axis(instance);
    if (!Evaluate_Feature(instance, RADIUS_FEATURE, &n) && !moved) return moved;
    Vector p0 = VAdd(features[RADIUS_FEATURE].location, instance->transform.displacement);
    Vector p;
    if (!Resatisfy_Point(instance, RADIUS_FEATURE, p0, &p)) return moved;

    Matrix a = Axes_Matrix(instance);
    ResolvedConstraint scaling;
    Constraint_Combine(instance, features[SCALE_FEATURE].constraints,
                       features[SCALE_FEATURE].num_constraints, &scaling);
    Transformation t = TIdentity();
    Transformation start = instance->transform;
    Radius_Drag_Apply(p0, *radius, features[SCALE_FEATURE].location, p, &start, &a, radius,
                      &features[SCALE_FEATURE].location, &t.matrix,
                      scaling.first.kind != NONE ? 1 : 0);
    // A pure change of radius (identity matrix) still rebuilds the ring.
    Transform_Instance(instance, t, 0);
    features[RADIUS_FEATURE].location = VSub(p, instance->transform.displacement);
    Evaluate_Feature(instance, RADIUS_FEATURE, &n);
    return 1;
}

int Torus_Update_Callback(ObjectInstance *instance) {
    unsigned char moved = (unsigned char)Generic_Update_Callback(instance);
    return Update_Radius_Feature(instance, moved);
}

unsigned char Update_Control_Feature(ObjectInstance *instance, int index, unsigned char force) {
    SpeciesPatch *patch = (SpeciesPatch *)instance->species;
    int k = index - CONTROL_FEATURE;
    if (!patch || k < 0 || k >= patch->count || !Has_Feature(instance, index) ||
        !Has_Feature(instance, MINOR_FEATURE))
        return 0;
    Feature *f = instance->features + index;
    Vector n = Other_Axis(instance);
    Vector d = instance->transform.displacement;
    Vector p = VAdd(f->location, d);
    if (!Evaluate_Feature(instance, index, &n) && !force) return 0;
    Vector q;
    if (!Resatisfy_Point(instance, index, p, &q)) return 0;
    f->location = VSub(q, d);
    patch->control_points[k] = MVMul(instance->inverse, f->location);
    return 1;
}

// The world vertices and face normals of a triangle or Bezier patch from its
// control points.
static void Rebuild_Patch(ObjectInstance *instance, SpeciesPatch *patch) {
    const Transformation &t = instance->transform;
    Vector *world = instance->world_vertices;
    if (world) {
        patch->compute_vertices(instance, world, instance->num_real_vertices,
                                instance->num_vertices);
        for (int i = 0; i < instance->num_vertices; i++) world[i] = TPoint(t, world[i]);
    }
    if (!instance->face_normals || instance->num_faces < 1) return;
    if (instance->base && instance->base->type == triangle_obj) {
        Vector normal;
        patch->face_normals(instance, &normal);
        normal = MVMul(MTrans(instance->inverse), normal);
        // A degenerate normal is kept as it is rather than divided by zero.
        if (!VZero(normal)) normal = VUnit(normal);
        instance->face_normals[0] = normal;
    } else {
        patch->face_normals(instance, instance->face_normals);
    }
}

int Control_Points_Update_Callback(ObjectInstance *instance) {
    unsigned char moved = (unsigned char)Generic_Update_Callback(instance);
    SpeciesPatch *patch = (SpeciesPatch *)instance->species;
    if (!patch) return moved;
    unsigned char points_moved = 0;
    for (int i = CONTROL_FEATURE; i < instance->num_features; i++)
        if (Update_Control_Feature(instance, i, moved)) points_moved = 1;
    if (points_moved) Rebuild_Patch(instance, patch);
    return moved || points_moved;
}

// ---- maintenance --------------------------------------------------------------------------

int Maintain_Dependencies(ObjectInstance *instance, WindowInfo *window,
                          unsigned char include_first) {
    if (!instance) return 0;
    if (!dependents_list) Collect_Dependents(instance, NULL, 0, 1, &dependents_list, 1, 1);
    InstanceList node = dependents_list;
    if (node && !include_first) node = node->next;
    int moved = 0;
    // Every method runs, also after an earlier one moved its object.
    for (; node; node = node->next) {
        ObjectInstance *o = node->instance;
        if (o && o->update_callback && o->update_callback(o)) moved = 1;
    }
    if (moved) Redraw_View(window, dependents_list, REDRAW_PROJECT);
    return moved;
}

void Free_Dependencies(void) {
    for (InstanceList node = dependents_list; node; node = node->next)
        if (node->instance) node->instance->flags &= ~(unsigned)DEPENDS_ON_EDIT;
    Free_List(dependents_list);
    dependents_list = NULL;
}

void Maintain_Toggle_Callback(Widget toggle, void *, void *) {
    Boolean state = False;
    XtVaGetValues(toggle, XtNstate, &state, NULL);
    maintain_enabled = state ? 1 : 0;
    if (!maintain_enabled) return;
    if (!((main_window.mode | csg_window.mode | aggregate_window.mode) & EDIT)) return;
    EditInfo *edit = Current_Edit();
    if (edit && edit->instance) Maintain_Dependencies(edit->instance, edit->window, 0);
}

void Callbacks_Reset(void) {
    Free_Dependencies();
    maintain_enabled = 1;
}

void Register_Instance_Method_Hooks(void) {
    static const InstanceMethodHooks hooks = {
        Generic_Drag_Callback,        Generic_Update_Callback,
        Control_Points_Drag_Callback, Control_Points_Update_Callback,
        Torus_Drag_Callback,          Torus_Update_Callback,
        Light_Drag_Callback,          Light_Update_Callback,
        Dirlight_Drag_Callback,       Dirlight_Update_Callback,
    };
    Set_Instance_Method_Hooks(&hooks);
}
