// What an export checks before it writes: each object's transformation,
// shape, surface and light values, composed through the aggregates and CSG
// bases that hold it, against the largest number the target's readers take.
#include "export/value_limits.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include <string>
#include <unordered_map>

#include "export/back_ends.h"
#include "objects/allocation.h"
#include "objects/attribute_fields.h"
#include "objects/geometry.h"
#include "objects/scene.h"

// The switches over object types and targets name every one, so that one added without its
// case here fails the build instead of being left out.
#pragma GCC diagnostic error "-Wswitch"

namespace {

struct Checker {
    double limit;
    // The mesh boxes of the bases met so far; a base whose mesh does not
    // fit is not in here but in bad_meshes.
    std::unordered_map<const BaseObject *, Cuboid> mesh_boxes;
    std::unordered_map<const BaseObject *, bool> bad_meshes;

    bool Fits(double v) const { return isfinite(v) && fabs(v) <= limit; }
    bool Fits(Vector v) const { return Fits(v.x) && Fits(v.y) && Fits(v.z); }
    // Its squared length, as the back ends and the renderers compute it for
    // lengths and distances, fits too.
    bool Fits_Length(Vector v) const { return Fits(v) && Fits(VDot(v, v)); }
};

// Surface and light values are floats, and the back ends multiply them as
// floats: whatever the target, their products must stay within the float
// range.
bool Attributes_Fit(const Attributes *a) {
    if (!a) return true;
    const double f = FLT_MAX;
    auto fits = [f](double v) { return isfinite(v) && fabs(v) <= f; };
    for (const AttributeField &field : attribute_fields) {
        AttributeFieldKind kind = field.member.kind;
        if (kind != ATTRIBUTE_COLOUR && kind != ATTRIBUTE_FLOAT) continue;
        for (int c = 0; c < Attribute_Components(&field); c++)
            if (!fits(Attribute_Value(a, &field, c) * field.largest_factor)) return false;
    }
    // Each colour channel is scaled by the diffuse and the specular
    // coefficient; RIB's roughness is the inverse of the specular power.
    const float colour[3] = {a->colour.red, a->colour.green, a->colour.blue};
    for (int i = 0; i < 3; i++)
        if (!fits((double)colour[i] * a->diffuse) || !fits((double)colour[i] * a->specular))
            return false;
    if (a->specular_power > 0 && !fits(1.0 / a->specular_power)) return false;
    return true;
}

// The matrix entries, the lengths of its columns (the scales a VRML
// Transform writes), its determinant and the displacement.
bool Transform_Fits(const Checker &c, const Transformation &t) {
    const Matrix &m = t.matrix;
    if (!c.Fits(m.x) || !c.Fits(m.y) || !c.Fits(m.z) || !c.Fits(t.displacement)) return false;
    for (int column = 0; column < 3; column++) {
        Vector v = Vec(VComp(m.x, column), VComp(m.y, column), VComp(m.z, column));
        if (!c.Fits(VDot(v, v))) return false;
    }
    return c.Fits(MDet(m));
}

// The frame composed with the instance's transformation: where the
// renderer puts the instance's contents.
Transformation Compose(const Transformation &frame, const Transformation &t) {
    Transformation out;
    out.matrix = Matrix_Multiply(frame.matrix, t.matrix);
    out.displacement = TPoint(frame, t.displacement);
    return out;
}

// Every corner of the box under the transformation fits: a linear map
// takes the box to the hull of its corners' images.
bool Box_Fits(const Checker &c, const Cuboid &box, const Transformation &t) {
    if (!c.Fits(box.min) || !c.Fits(box.max)) return false;
    for (int k = 0; k < 8; k++) {
        Vector corner = Vec(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                            k & 4 ? box.max.z : box.min.z);
        if (!c.Fits_Length(TPoint(t, corner))) return false;
    }
    return true;
}

Cuboid Box(Vector min, Vector max) {
    Cuboid box;
    box.min = min;
    box.max = max;
    return box;
}

// The box of the wireframe's vertices, false when a vertex or a normal
// does not fit.
bool Wireframe_Box(const Checker &c, const Wireframe *w, Cuboid *box) {
    *box = Box(Vec(0, 0, 0), Vec(0, 0, 0));
    if (!w) return true;
    for (int32_t i = 0; i < w->num_vertices; i++) {
        Vector v = w->vertices[i];
        if (!c.Fits_Length(v)) return false;
        if (i == 0) *box = Box(v, v);
        box->min = Vec(fmin(box->min.x, v.x), fmin(box->min.y, v.y), fmin(box->min.z, v.z));
        box->max = Vec(fmax(box->max.x, v.x), fmax(box->max.y, v.y), fmax(box->max.z, v.z));
    }
    for (int32_t i = 0; i < w->num_vertex_normals; i++)
        if (!c.Fits_Length(w->vertex_normals[i])) return false;
    for (int32_t f = 0; f < w->num_faces; f++)
        if (w->faces[f].attributes && !Attributes_Fit(w->faces[f].attributes)) return false;
    return true;
}

// The base's mesh box, checked once per base; false when it does not fit.
bool Mesh_Box(Checker &c, const BaseObject *base, Cuboid *box) {
    auto bad = c.bad_meshes.find(base);
    if (bad != c.bad_meshes.end()) return false;
    auto found = c.mesh_boxes.find(base);
    if (found != c.mesh_boxes.end()) {
        *box = found->second;
        return true;
    }
    Wireframe *w = base->triangulated_wireframes ? base->triangulated_wireframes[0] : NULL;
    if (!w && base->display_wireframes) w = base->display_wireframes[0];
    if (!Wireframe_Box(c, w, box)) {
        c.bad_meshes.emplace(base, true);
        return false;
    }
    c.mesh_boxes.emplace(base, *box);
    return true;
}

// The name in a message: a very long one is cut.
std::string Shown(const ObjectInstance *instance) {
    std::string name = instance && instance->name ? instance->name : "";
    if (name.size() > 60) name = name.substr(0, 57) + "...";
    return "\"" + name + "\"";
}

bool Instance_Fits(Checker &c, const ObjectInstance *instance, const Transformation &frame,
                   const ObjectInstance **culprit);

bool Tree_Fits(Checker &c, const CSGNode *node, const Transformation &frame,
               const ObjectInstance **culprit) {
    if (!node) return true;
    if (node->op == LEAF)
        return !node->instance || Instance_Fits(c, node->instance, frame, culprit);
    return Tree_Fits(c, node->left, frame, culprit) && Tree_Fits(c, node->right, frame, culprit);
}

bool List_Fits(Checker &c, InstanceList list, const Transformation &frame,
               const ObjectInstance **culprit) {
    for (InstanceList e = list; e; e = e->next)
        if (e->instance && !Instance_Fits(c, e->instance, frame, culprit)) return false;
    return true;
}

// The values of one instance written under the frame; on failure culprit
// is the innermost instance at fault.
bool Instance_Fits(Checker &c, const ObjectInstance *instance, const Transformation &frame,
                   const ObjectInstance **culprit) {
    if (instance->layer == 1) return true;
    *culprit = instance;
    const BaseObject *base = instance->base;
    Transformation placed = Compose(frame, instance->transform);
    if (!Transform_Fits(c, instance->transform) || !Transform_Fits(c, placed)) return false;
    if (!Attributes_Fit(instance->attributes)) return false;
    if (instance->lod)
        for (int i = 0; i < instance->lod->count; i++)
            if (!c.Fits(instance->lod->levels[i])) return false;
    if (!base) return true;

    if (Obj_Is_Light(base->type)) {
        // The back ends aim lights by their world vertices (in the
        // coordinates of the list that holds them).
        Vector at = TPoint(frame, instance->transform.displacement);
        if (!c.Fits_Length(at)) return false;
        for (int i = 0; instance->world_vertices && i < instance->num_vertices; i++) {
            Vector v = TPoint(frame, instance->world_vertices[i]);
            if (!c.Fits_Length(v) || !c.Fits_Length(VSub(v, at))) return false;
        }
        return true;
    }

    const Vector unit = Vec(1, 1, 1);
    switch (base->type) {
        case cube_obj:
        case sphere_obj:
        case cylinder_obj:
        case cone_obj:
            return Box_Fits(c, Box(VNeg(unit), unit), placed);
        case plane_obj: {
            // POV-Ray writes a plane by the normal its inverse matrix gives.
            Vector normal = Matrix_Invert(instance->transform.matrix).z;
            if (!c.Fits_Length(normal)) return false;
            return Box_Fits(c, Box(Vec(-10, -10, 0), Vec(10, 10, 0)), placed);
        }
        case torus_obj: {
            double radius = instance->species ? *(const double *)instance->species : 2.0;
            double r = fabs(radius) + 1;
            return c.Fits(radius) && Box_Fits(c, Box(Vec(-r, -r, -1), Vec(r, r, 1)), placed);
        }
        case triangle_obj:
        case bezier_obj: {
            const SpeciesPatch *patch = (const SpeciesPatch *)instance->species;
            for (int i = 0; patch && patch->control_points && i < patch->count; i++) {
                Vector p = patch->control_points[i];
                if (!c.Fits(p) || !c.Fits_Length(TPoint(placed, p))) return false;
            }
            break;
        }
        // A light's values are its world points and surface, checked above;
        // a compound's are its mesh and members, checked below.
        case light_obj:
        case spotlight_obj:
        case arealight_obj:
        case dirlight_obj:
        case csg_obj:
        case wireframe_obj:
        case aggregate_obj:
        case last_obj:
            break;
    }
    if (base->type == csg_obj || base->type == wireframe_obj || base->type == aggregate_obj) {
        Cuboid box;
        if (!Mesh_Box(c, base, &box) || !Box_Fits(c, box, placed)) return false;
        if (instance->wireframe && !Wireframe_Box(c, instance->wireframe, &box)) return false;
        if (base->type == csg_obj)
            return Tree_Fits(c, (const CSGNode *)base->tree, placed, culprit);
        if (base->type == aggregate_obj && base->tree)
            return List_Fits(c, ((const AggregateData *)base->tree)->members, placed, culprit);
    }
    return true;
}

char *Message(const std::string &what) {
    std::string text = "Cannot export: " + what + " too large to be written.";
    return Strdup_Or_Exit(text.c_str());
}

// The instance's values, and where it is nested the outer instance named
// beside the inner one.
char *Instance_Problem(Checker &c, const ObjectInstance *instance) {
    const ObjectInstance *culprit = instance;
    if (Instance_Fits(c, instance, TIdentity(), &culprit)) return NULL;
    std::string what = "the numbers of " + Shown(culprit);
    if (culprit != instance) what += " in " + Shown(instance);
    return Message(what + " are");
}

}  // namespace

double Export_Value_Limit(int target) {
    const ExportBackEnd *back_end = Export_Back_End(target);
    return back_end ? back_end->value_limit : 0;
}

char *Export_Values_Problem(const ExportScene *scene) {
    Checker c;
    c.limit = Export_Value_Limit(scene->target);
    if (c.limit <= 0) return NULL;
    const ExportBackEnd *back_end = Export_Back_End(scene->target);

    // The ambient level is the mean of the three, summed as floats.
    float sum = scene->ambient[0] + scene->ambient[1] + scene->ambient[2];
    if (!isfinite(sum) || !c.Fits(sum / 3)) return Message("the ambient light is");

    // An undefined camera is written too by the targets that always have one.
    const Camera &cam = scene->camera;
    if (cam.defined || back_end->camera_always_written) {
        bool fits = c.Fits_Length(cam.location) && c.Fits_Length(cam.look_at) &&
                    c.Fits_Length(cam.up) && c.Fits_Length(VSub(cam.look_at, cam.location)) &&
                    c.Fits(cam.hfov) && c.Fits(cam.vfov) && c.Fits(cam.eye_distance) &&
                    c.Fits(2.0 * cam.eye_distance * tan(cam.hfov * M_PI / 360)) &&
                    c.Fits(2.0 * cam.eye_distance * tan(cam.vfov * M_PI / 360));
        if (!fits) return Message("the numbers of the camera are");
    }

    if (scene->extra_light) {
        char *problem = Instance_Problem(c, scene->extra_light);
        if (problem) return problem;
    }
    for (InstanceList e = scene->instances; e; e = e->next) {
        if (!e->instance) continue;
        char *problem = Instance_Problem(c, e->instance);
        if (problem) return problem;
    }
    return NULL;
}

char *Export_Base_Values_Problem(BaseObject *base) {
    if (!base) return NULL;
    Checker c;
    c.limit = FLT_MAX;
    Cuboid box;
    if (Mesh_Box(c, base, &box)) return NULL;
    std::string name = base->name ? base->name : "";
    if (name.size() > 60) name = name.substr(0, 57) + "...";
    return Message("the numbers of \"" + name + "\" are");
}
