// The VRML 2.0 scene writer and the Transform nodes that place its objects.
// A Transform node cannot shear, so a general matrix is split into four
// levels of scale and rotation that nest to the same linear map.
#include "export/vrml.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "csg/csg_evaluate.h"
#include "export/identifiers.h"
#include "objects/density.h"
#include "objects/merge.h"
#include "objects/messages.h"
#include "objects/object_types.h"
#include "objects/quaternion.h"
#include "objects/scene.h"
#include "objects/allocation.h"

// The switches over object types name every one, so that one added without its
// case here fails the build instead of being left out.
#pragma GCC diagnostic error "-Wswitch"

static const double kTiny = 1e-13;

static int Near_Zero(double v) { return v > -kTiny && v < kTiny; }
static int Near_Zero_Vector(Vector v) {
    return Near_Zero(v.x) && Near_Zero(v.y) && Near_Zero(v.z) && VDot(v, v) < 1e-26;
}
static int Near_Unit(Vector s) { return Near_Zero_Vector(VSub(s, Vec(1, 1, 1))); }
static int Trivial_Level(const TransformLevel *level) {
    return Near_Unit(level->scale) && Near_Zero(level->angle);
}

// The rotation by alpha about a coordinate axis.
static Quaternion Turn(Vector axis, double alpha) {
    return Axis_Cos_To_Quaternion(alpha < 0 ? VNeg(axis) : axis, cos(alpha));
}

static Quaternion Times(Quaternion p, Quaternion q) { return Quaternion_Multiply(&p, &q); }

static void Set_Rotation(TransformLevel *level, Quaternion q) {
    Quaternion_To_Axis_Angle(&q, &level->axis, &level->angle);
}

// A shear [[1, s], [0, 1]] of a coordinate plane as a rotation by theta, a
// scale (t k, u k) and a rotation by phi.
struct ShearSplit {
    double theta, phi, t, u, k;
};

static ShearSplit Split_Shear(double s, double factor) {
    ShearSplit r = {0, 0, 1, 1, 1};
    if (Near_Zero(s)) return r;
    r.theta = factor * atan2(2.0, s);
    r.t = tan(r.theta);
    r.u = 1.0 / r.t;
    double sin_t = sin(r.theta), cos_t = cos(r.theta);
    r.phi = atan2(-r.u * sin_t, r.t * cos_t);
    r.k = r.u * r.u * sin_t * sin_t + r.t * r.t * cos_t * cos_t;
    return r;
}

void Decompose_Transformation(Transformation transform, TransformNest *nest) {
    const Vector X = Vec(1, 0, 0), Y = Vec(0, 1, 0), Z = Vec(0, 0, 1);
    Matrix m = transform.matrix;
    nest->translation = transform.displacement;

    // Gram-Schmidt on the columns: M = R U S.
    Vector c0 = Vec(m.x.x, m.y.x, m.z.x);
    Vector c1 = Vec(m.x.y, m.y.y, m.z.y);
    Vector c2 = Vec(m.x.z, m.y.z, m.z.z);
    Vector scale;
    scale.x = VMod(c0);
    c0 = VScale(1.0 / scale.x, c0);
    double sxy = VDot(c0, c1);
    c1 = VSub(c1, VScale(sxy, c0));
    scale.y = VMod(c1);
    c1 = VScale(1.0 / scale.y, c1);
    sxy /= scale.y;
    double sxz = VDot(c0, c2);
    c2 = VSub(c2, VScale(sxz, c0));
    double syz = VDot(c1, c2);
    c2 = VSub(c2, VScale(syz, c1));
    scale.z = VMod(c2);
    c2 = VScale(1.0 / scale.z, c2);
    sxz /= scale.z;
    syz /= scale.z;
    if (VDot(c0, VCross(c1, c2)) < 0) {
        scale = VNeg(scale);
        c0 = VNeg(c0);
        c1 = VNeg(c1);
        c2 = VNeg(c2);
    }

    // R = Rz(rz) Ry(ry) Rx(rx).
    double ry = asin(fmax(-1.0, fmin(1.0, -c0.z)));
    double rx, rz;
    if (cos(ry) != 0.0) {
        rx = atan2(c1.z, c2.z);
        rz = atan2(c0.y, c0.x);
    } else {
        rx = atan2(c1.x, c1.y);
        rz = 0;
    }

    ShearSplit xy = Split_Shear(sxy, 0.5);
    ShearSplit xz = Split_Shear(sxz, -0.5);
    ShearSplit yz = Split_Shear(syz, 0.5);

    TransformLevel *level = nest->levels;  // level[0] is the outermost
    level[3].scale = scale;
    level[3].axis = Z;
    level[3].angle = xy.theta;
    level[2].scale = Vec(xy.t * xy.k, xy.u * xy.k, 1);
    Quaternion qa = Turn(Z, xy.phi);

    Quaternion qb = Turn(Y, xz.theta);
    level[1].scale = Vec(xz.t * xz.k, 1, xz.u * xz.k);
    Set_Rotation(&level[2], Times(qb, qa));
    qa = Turn(Y, xz.phi);

    qb = Turn(X, yz.theta);
    level[0].scale = Vec(1, yz.t * yz.k, yz.u * yz.k);
    Set_Rotation(&level[1], Times(qb, qa));
    qa = Turn(X, yz.phi);

    Quaternion r = Times(Turn(X, rx), qa);
    r = Times(Turn(Y, ry), r);
    r = Times(Turn(Z, rz), r);
    Set_Rotation(&level[0], r);
}

int Write_VRML_Transform(FILE *file, Transformation transform) {
    TransformNest nest;
    Decompose_Transformation(transform, &nest);
    const TransformLevel *level = nest.levels;
    Vector t = nest.translation;

    fprintf(file, "Transform {\n");
    fprintf(file, "\tscale %f %f %f\n", level[0].scale.x, level[0].scale.y, level[0].scale.z);
    if (Near_Zero(level[0].angle) && Near_Zero(level[1].angle) && Near_Zero(level[2].angle) &&
        Near_Unit(level[1].scale) && Near_Unit(level[2].scale) && Near_Unit(level[3].scale)) {
        fprintf(file, "\trotation %f %f %f %f\n", level[3].axis.x, level[3].axis.y, level[3].axis.z,
                level[3].angle);
        fprintf(file, "\ttranslation %f %f %f\n", t.x, t.y, t.z);
        fprintf(file, "children [\n");
        return 1;
    }
    fprintf(file, "\trotation %f %f %f %f\n", level[0].axis.x, level[0].axis.y, level[0].axis.z,
            level[0].angle);
    fprintf(file, "\ttranslation %f %f %f\n", t.x, t.y, t.z);
    int count = 1;
    for (int i = 1; i < 4; i++) {
        if (Trivial_Level(&level[i])) continue;
        fprintf(file, "\nchildren [ Transform {\n");
        fprintf(file, "\tscale %f %f %f\n", level[i].scale.x, level[i].scale.y, level[i].scale.z);
        fprintf(file, "\trotation %f %f %f %f\n", level[i].axis.x, level[i].axis.y, level[i].axis.z,
                level[i].angle);
        count++;
    }
    fprintf(file, "children [\n");
    return count;
}

// The vector part of q (v; 0) q*.
static Vector Rotate_By(Quaternion q, Vector v) {
    Quaternion p = {v, 0};
    Quaternion conj = {VNeg(q.v), q.w};
    return Times(Times(q, p), conj).v;
}

void Write_VRML_Viewpoint(FILE *file, const Camera *camera) {
    // The viewing direction and the up vector square to it, as the camera's
    // view frame has them. A camera looking nowhere keeps VRML's default
    // direction; an up vector along the line of sight keeps the default up.
    Vector d = VSub(camera->look_at, camera->location);
    d = Near_Zero_Vector(d) ? Vec(0, 0, -1) : VUnit(d);
    Vector u = VSub(camera->up, VScale(VDot(camera->up, d), d));
    int have_up = !Near_Zero_Vector(u);
    if (have_up) u = VUnit(u);

    Quaternion q1;
    Vector v = Vec(d.y, -d.x, 0);
    if (Near_Zero_Vector(v)) {
        if (d.z > 0) {
            q1.v = Vec(0, 1, 0);
            q1.w = 0;
        } else {
            q1.v = Vec(0, 0, 0);
            q1.w = 1;
        }
    } else {
        q1 = Axis_Cos_To_Quaternion(VUnit(v), -d.z);
    }

    Quaternion q4 = {Vec(0, 0, 0), 1};
    if (have_up) {
        Vector u1 = Rotate_By(q1, Vec(0, 1, 0));
        Vector c = VCross(u1, u);
        double cosine = VDot(u1, u);
        if (Near_Zero_Vector(c)) {
            if (cosine < 0) {
                q4.v = d;
                q4.w = 0;
            }
            // else the up vectors agree already
        } else {
            q4 = Axis_Cos_To_Quaternion(VUnit(c), cosine);
        }
    }

    Vector axis;
    double angle;
    Quaternion q = Times(q4, q1);
    Quaternion_To_Axis_Angle(&q, &axis, &angle);
    // A browser spreads the angle over the shorter side of its window: the
    // smaller angle of the picture the camera view shows.
    double hfov, vfov;
    Camera_Picture_Fov(camera, &hfov, &vfov);
    double fov = (vfov < hfov ? vfov : hfov) * M_PI / 180.0;

    fprintf(file, "Viewpoint {\n");
    fprintf(file, "\tposition %1.5g %1.5g %1.5g\n", camera->location.x, camera->location.y,
            camera->location.z);
    fprintf(file, "\torientation %1.5g %1.5g %1.5g %1.5g\n", axis.x, axis.y, axis.z, angle);
    fprintf(file, "\tfieldOfView %1.5g\n", fov);
    fprintf(file, "}\n");
}

// ---- the scene ----

static const char transform_macro[] = "(*transform*)";
static const char attributes_macro[] = "(*attributes*)";
static const char geometry_macro[] = "(*geometry*)";

static int Type_Of(const ObjectInstance *instance) {
    return instance && instance->base ? (int)instance->base->type : -1;
}

static void Write_String_Body(FILE *file, const char *text) {
    Write_String_Text(file, ID_VRML, text);
}

// The transformation as written and whether the geometry is mirrored.
static Transformation Written_Transform(Transformation t, int *mirrored) {
    *mirrored = MDet(t.matrix) < 0;
    if (*mirrored) {
        t.matrix.x.x = -t.matrix.x.x;
        t.matrix.y.x = -t.matrix.y.x;
        t.matrix.z.x = -t.matrix.z.x;
    }
    return t;
}

void Write_VRML_Light(FILE *file, ObjectInstance *light) {
    Attributes *a = light->attributes;
    double r = a ? a->intensity.red : 0, g = a ? a->intensity.green : 0,
           b = a ? a->intensity.blue : 0;
    double m = fmax(r, fmax(g, b));
    if (!Near_Zero(m)) {
        r /= m;
        g /= m;
        b /= m;
    }
    Vector at = light->transform.displacement;

    // Only a base's type can be a light.
    if (!light->base) {
        Export_Unknown_Type(VRML, Type_Of(light));
        fprintf(file, "\n");
        return;
    }
    switch (light->base->type) {
        case light_obj:
        case arealight_obj:
            fprintf(file, "PointLight {\n");
            fprintf(file, "\tintensity %f\n", m);
            fprintf(file, "\tcolor %g %g %g\n", r, g, b);
            fprintf(file, "\tlocation %1.5g %1.5g %1.5g\n", at.x, at.y, at.z);
            fprintf(file, "}\n");
            break;
        case spotlight_obj: {
            Vector apex = Export_World_Vertex(light, 9);
            Vector rim = VUnit(VSub(Export_World_Vertex(light, 0), apex));
            Vector direction = VUnit(VSub(Export_World_Vertex(light, 8), apex));
            double cosine = fmax(-1.0, fmin(1.0, VDot(rim, direction)));
            double cut_off = acos(cosine);
            if (a && a->invert) {
                direction = VAdd(VNeg(direction), Vec(0, 0, 0));  // no "-0"
                cut_off += M_PI / 2;
            }
            fprintf(file, "SpotLight {\n");
            fprintf(file, "\tintensity %g\n", m);
            fprintf(file, "\tcolor %g %g %g\n", r, g, b);
            fprintf(file, "\tlocation %1.5g %1.5g %1.5g\n", at.x, at.y, at.z);
            fprintf(file, "\tdirection %1.15g %1.15g %1.15g\n", direction.x, direction.y,
                    direction.z);
            // No fall-off across the cone. VRML 2.0 says so with a beam as wide as
            // the cut-off; the older dropOffRate field makes readers reject it.
            fprintf(file, "\tbeamWidth %f\n", cut_off);
            fprintf(file, "\tcutOffAngle %f\n", cut_off);
            fprintf(file, "}\n");
            break;
        }
        case dirlight_obj: {
            // The way the light travels: from its origin out along its axis.
            Vector direction = VSub(Export_World_Vertex(light, 0), Export_World_Vertex(light, 5));
            fprintf(file, "DirectionalLight {\n");
            fprintf(file, "\tintensity %g\n", m);
            fprintf(file, "\tcolor %g %g %g\n", r, g, b);
            fprintf(file, "\tdirection ");
            fprintf(file, "%1.15g %1.15g %1.15g\n", direction.x, direction.y, direction.z);
            fprintf(file, "}\n");
            break;
        }
        CASE_NOT_A_LIGHT:  // the object writers' business
            Export_Unknown_Type(VRML, Type_Of(light));
            break;
    }
    fprintf(file, "\n");
}

void Write_VRML_Lights(FILE *file, InstanceList list) {
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *instance = e->instance;
        if (!instance || instance->layer == 1) continue;
        int type = Type_Of(instance);
        if (Obj_Is_Light(type)) {
            Write_VRML_Light(file, instance);
        } else if (type == aggregate_obj) {
            AggregateData *data = (AggregateData *)instance->base->tree;
            int n = Write_VRML_Transform(file, instance->transform);
            if (data) Write_VRML_Lights(file, data->members);
            for (int i = 0; i < n; i++) fprintf(file, "] } ");
            fprintf(file, "\n\n");
        }
    }
}

void Write_VRML_Objects(FILE *file, VRMLExport *vrml, InstanceList list) {
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *instance = e->instance;
        if (!instance || !instance->base || instance->layer == 1) continue;
        if (Obj_Is_Light(instance->base->type)) continue;
        Write_VRML_Object(file, vrml, instance);
    }
}

static void Write_Shape(FILE *file, VRMLExport *vrml, ObjectInstance *instance) {
    fprintf(file, "Shape {\n");
    Write_VRML_Appearance(file, instance->attributes);
    Write_VRML_Geometry(file, vrml, instance);
    fprintf(file, "}\n");
}

void Write_VRML_Object(FILE *file, VRMLExport *vrml, ObjectInstance *instance) {
    fprintf(file, "# ");
    Write_Comment_Text(file, COMMENT_LINE, instance->name);
    fprintf(file, "\n");
    if (Export_Alias(instance, VRML)) {
        Write_VRML_Alias(file, vrml, instance);
        return;
    }
    int mirrored;
    int n = Write_VRML_Transform(file, Written_Transform(instance->transform, &mirrored));
    vrml->vrml_mirrored = mirrored;
    int type = Type_Of(instance);
    if (type == cylinder_obj || type == cone_obj) {
        // Their axis is z, VRML's is y.
        fprintf(file, "Transform { rotation 1 0 0 %g\n", M_PI / 2);
        fprintf(file, "children [\n");
        n++;
    }
    if (instance->lod)
        Write_VRML_LOD_Object(file, vrml, instance);
    else if (Export_Is_Compound(instance->base))
        Write_VRML_Compound(file, vrml, instance);
    else
        Write_Shape(file, vrml, instance);
    vrml->vrml_mirrored = 0;
    for (int i = 0; i < n; i++) fprintf(file, "] } ");
    fprintf(file, "\n\n");
}

// The torus radius moves each ring point radially, as its world points do;
// the normals stay as they are.
static void Apply_Torus_Radius(ObjectInstance *instance, Wireframe *w) {
    if (Type_Of(instance) != torus_obj || !instance->species) return;
    double radius = *(double *)instance->species;
    for (int i = 0; i < w->num_vertices; i++) {
        Vector p = w->vertices[i];
        double r2 = p.x * p.x + p.y * p.y;
        if (Near_Zero(r2)) {
            w->vertices[i] = Vec(0, 0, p.z);
        } else {
            double r = sqrt(r2);
            double f = (radius - 2.0 + r) / r;
            w->vertices[i] = Vec(p.x * f, p.y * f, p.z);
        }
    }
}

// The instance's own mesh in object coordinates (mirrored for a mirroring
// object), or NULL.
static Wireframe *Object_Mesh(VRMLExport *vrml, ObjectInstance *instance) {
    Wireframe *w = Instance_Wireframe(instance, 0);
    if (w) Apply_Torus_Radius(instance, w);
    if (w && vrml->vrml_mirrored) VRML_Mirror_In_Place(w);
    return w;
}

// A shared mesh as this object writes it.
static Wireframe *Shared_Mesh(VRMLExport *vrml, Wireframe *w) {
    return w && vrml->vrml_mirrored ? VRML_Mirrored_Wireframe(vrml, w) : w;
}

// Sides of the face sets that stand in for open cylinders and cones.
static const int kOpenSides = 48;

// An open cylinder or cone as a face set seen from both sides: VRML's own
// Cylinder and Cone are solid, so a browser culls their inner walls and a
// look into the open end shows what lies behind. The shape is that of the
// nodes it replaces (axis y, radius 1, from y = -1 to 1, a cone's apex on
// top), with smooth normals.
static void Write_Open_Surface(FILE *file, int cone) {
    const int n = kOpenSides;
    fprintf(file, "geometry IndexedFaceSet {\n");
    fprintf(file, "\tsolid FALSE\n");
    fprintf(file, "\tcoord Coordinate { point [\n");
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n;
        fprintf(file, "\t\t%f -1 %f\n", sin(a), cos(a));
    }
    // The top ring, or the apex once for every side.
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n;
        if (cone)
            fprintf(file, "\t\t0 1 0\n");
        else
            fprintf(file, "\t\t%f 1 %f\n", sin(a), cos(a));
    }
    fprintf(file, "\t] }\n");
    // A cone's surface leans by its slope: radius 1 over a height of 2.
    // At the apex each side takes the normal half way along its edge.
    fprintf(file, "\tnormal Normal { vector [\n");
    double lean = cone ? 0.5 : 0;
    double unit = 1 / sqrt(1 + lean * lean);
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n;
        fprintf(file, "\t\t%f %f %f\n", sin(a) * unit, lean * unit, cos(a) * unit);
    }
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * (cone ? i + 0.5 : i) / n;
        fprintf(file, "\t\t%f %f %f\n", sin(a) * unit, lean * unit, cos(a) * unit);
    }
    fprintf(file, "\t] }\n");
    // Counter-clockwise seen from outside.
    fprintf(file, "\tcoordIndex [\n");
    for (int i = 0; i < n; i++) {
        int j = (i + 1) % n;
        if (cone)
            fprintf(file, "\t\t%d %d %d -1\n", i, j, n + i);
        else
            fprintf(file, "\t\t%d %d %d %d -1\n", i, j, n + j, n + i);
    }
    fprintf(file, "\t]\n");
    fprintf(file, "}\n");
}

void Write_VRML_Geometry(FILE *file, VRMLExport *vrml, ObjectInstance *instance) {
    Attributes *a = instance->attributes;
    // Open as in every other export: the surface says so, target text or not.
    int open = a && a->defined && a->open;
    if (!instance->base) return;
    switch (instance->base->type) {
        case cube_obj:
            fprintf(file, "geometry Box {}\n");
            return;
        case sphere_obj:
            fprintf(file, "geometry Sphere {}\n");
            return;
        case cylinder_obj:
        case cone_obj:
            if (open)
                Write_Open_Surface(file, Type_Of(instance) == cone_obj);
            else
                fprintf(file, Type_Of(instance) == cone_obj ? "geometry Cone {}\n"
                                                            : "geometry Cylinder {}\n");
            return;
        case triangle_obj: {
            SpeciesPatch *patch = (SpeciesPatch *)instance->species;
            fprintf(file, "geometry IndexedFaceSet {\n");
            fprintf(file, "\tcoord Coordinate { point [ ");
            for (int i = 0; patch && i < 3 && i < patch->count; i++) {
                Vector p = patch->control_points[i];
                fprintf(file, "%1.5g %1.5g %1.5g ", vrml->vrml_mirrored ? -p.x + 0.0 : p.x, p.y,
                        p.z);
            }
            fprintf(file, "] }\n");
            fprintf(file, "coordIndex [ 0, 1, 2, -1 ]\n");
            fprintf(file, "solid FALSE\n");
            fprintf(file, "}\n");
            return;
        }
        case plane_obj:
            fprintf(file, "geometry IndexedFaceSet {\n");
            fprintf(file, "\tcoord Coordinate { point ");
            fprintf(file, "[ 10 10 0 -10 10 0 -10 -10 0 10 -10 0 ] }\n");
            fprintf(file, "coordIndex [ 0 3 2 1 -1 ]\n");
            fprintf(file, "solid FALSE\n");
            fprintf(file, "}\n");
            return;
        case torus_obj:
        case bezier_obj: {
            Wireframe *w = Object_Mesh(vrml, instance);
            if (!w) return;
            fprintf(file, "geometry ");
            Write_VRML_Face_Set(file, w, Type_Of(instance) == torus_obj, 1);
            Free_Wireframe(w);
            return;
        }
        case csg_obj:
        case wireframe_obj:
        case aggregate_obj:
            // Their meshes are shared between objects (Write_VRML_Compound).
            return;
        case light_obj:
        case spotlight_obj:
        case arealight_obj:
        case dirlight_obj:
            // Lights are light nodes (Write_VRML_Light), never geometry.
            return;
        case last_obj:
            break;
    }
    Export_Unknown_Type(VRML, instance->base->type);
}

void Write_VRML_Compound(FILE *file, VRMLExport *vrml, ObjectInstance *instance) {
    BaseObject *base = instance->base;
    if (instance->wireframe) {
        Wireframe *w = Shared_Mesh(vrml, Dense_Wireframe(base, Instance_Dense_Level(instance), 1));
        if (w) Write_VRML_Wireframe(file, vrml, w, instance->attributes, 1, 1, 1);
        return;
    }
    if (base->type != csg_obj || !base->tree) return;
    Wireframe *temporary = Generate_CSG_Wireframe((CSGNode *)base->tree, 0, 0);
    if (!temporary) return;
    instance->wireframe = temporary;
    Write_VRML_Wireframe(file, vrml, Shared_Mesh(vrml, temporary), instance->attributes, 1, 1, 1);
    // Its address may come back for a later wireframe of this file.
    VRML_Reuse_Forget(vrml, temporary);
    Free_Wireframe(temporary);
    instance->wireframe = NULL;
}

void Write_VRML_LOD_Object(FILE *file, VRMLExport *vrml, ObjectInstance *instance) {
    BaseObject *base = instance->base;
    switch (base->type) {
        case aggregate_obj:
            Write_VRML_Compound(file, vrml, instance);
            return;
        case csg_obj:
        case wireframe_obj: {
            int n = base->max_level + 1;
            Wireframe **levels = New(Wireframe *, n > 0 ? n : 1);
            for (int i = 0; i < n; i++)
                levels[i] = Shared_Mesh(vrml, base->triangulated_wireframes[i]);
            Write_VRML_LOD(file, vrml, levels, n, instance->lod, instance->attributes, 1);
            free(levels);
            return;
        }
        case torus_obj:
        case bezier_obj: {
            int n = Instance_Dense_Level(instance) + 1;
            Wireframe *current = instance->wireframe;
            Wireframe **copies = New(Wireframe *, n);
            int made = 0;
            for (int i = 0; i < n; i++) {
                instance->wireframe = base->display_wireframes[i];
                Wireframe *w = Object_Mesh(vrml, instance);
                if (w) copies[made++] = w;
            }
            instance->wireframe = current;
            if (made > 0)
                Write_VRML_LOD(file, vrml, copies, made, instance->lod, instance->attributes, 0);
            for (int i = 0; i < made; i++) Free_Wireframe(copies[i]);
            free(copies);
            return;
        }
        case cube_obj:
        case sphere_obj:
        case cylinder_obj:
        case cone_obj:
        case triangle_obj:
        case plane_obj:
        case light_obj:
        case spotlight_obj:
        case arealight_obj:
        case dirlight_obj:
            // One level only.
            Write_Shape(file, vrml, instance);
            return;
        case last_obj:
            break;
    }
    Export_Unknown_Type(VRML, base->type);
}

void Write_VRML_LOD(FILE *file, VRMLExport *vrml, Wireframe **w, int n, LOD *lod,
                    Attributes *attributes, int reuse) {
    int ranges = lod ? lod->count : 0;
    if (n <= 0) return;
    if (ranges <= 0 || (n <= ranges && n == 1)) {
        Write_VRML_Wireframe(file, vrml, w[0], attributes, reuse, 1, 1);
        return;
    }
    int s = n > ranges ? 0 : ranges - n + 1;
    fprintf(file, "LOD {\n\trange [ ");
    fprintf(file, "%g ", lod->levels[s]);
    for (int i = s + 1; i < ranges; i++) fprintf(file, ", %g ", lod->levels[i]);
    fprintf(file, "]\n");
    fprintf(file, "\tlevel [ ");
    for (int i = n - 1, written = 0; i >= 0 && written <= ranges; i--, written++)
        Write_VRML_Wireframe(file, vrml, w[i], attributes, reuse, 1, 1);
    fprintf(file, "] }\n");
}

void Write_VRML_Alias(FILE *file, VRMLExport *vrml, ObjectInstance *instance) {
    const char *text = Export_Alias(instance, VRML);
    fprintf(file, "Group { children [\n");
    for (const char *p = text; p && *p;) {
        if (strncmp(p, transform_macro, sizeof(transform_macro) - 1) == 0) {
            Write_VRML_Transform(file, instance->transform);
            p += sizeof(transform_macro) - 1;
        } else if (strncmp(p, attributes_macro, sizeof(attributes_macro) - 1) == 0) {
            Write_VRML_Appearance(file, instance->attributes);
            p += sizeof(attributes_macro) - 1;
        } else if (strncmp(p, geometry_macro, sizeof(geometry_macro) - 1) == 0) {
            Write_VRML_Geometry(file, vrml, instance);
            p += sizeof(geometry_macro) - 1;
        } else {
            fputc(*p++, file);
        }
    }
    fprintf(file, "] }\n\n");
}

void Write_VRML_Header(FILE *file, const char *title, time_t when) {
    char date[64];
    Export_Time_Line(when, date, sizeof(date));
    date[strcspn(date, "\n")] = '\0';
    fprintf(file, "#VRML V2.0 utf8\n");
    fprintf(file, "WorldInfo {\n");
    if (title) {
        fprintf(file, "\ntitle \"");
        Write_String_Body(file, title);
        fprintf(file, "\"\n");
    }
    fprintf(file, "\tinfo [\n");
    fprintf(file, "\t\t\"File produced by Kivo version 1.01\"\n");
    fprintf(file, "\t\t\"%s\"\n", date);
    fprintf(file, "\t]\n}\n\n");
}

int Export_VRML(FILE *file, ExportScene *scene) {
    time_t now = time(NULL);
    VRMLExport vrml;
    VRML_Reuse_Begin(&vrml);
    Write_VRML_Header(file, scene->source->scene_file_name, now);
    // The scene's own lights only: no headlight from the browser.
    fprintf(file, "NavigationInfo { headlight FALSE }\n\n");
    fprintf(file, "Group { children [\n");
    Write_VRML_Viewpoint(file, &scene->camera);
    if (scene->extra_light) Write_VRML_Light(file, scene->extra_light);
    // The scene's ambient level, as the other renderers take it.
    double level = (scene->ambient[0] + scene->ambient[1] + scene->ambient[2]) / 3.0;
    level = fmax(0.0, fmin(1.0, level));
    fprintf(file, "PointLight { ambientIntensity %g radius 10000.0 intensity 0.0 }\n", level);
    Write_VRML_Lights(file, scene->instances);
    Write_VRML_Objects(file, &vrml, scene->instances);
    VRML_Reuse_End(&vrml);
    int outcome = fprintf(file, "] }\n");
    // A buffered write may fail after its fprintf returned.
    if (outcome < 0 || fflush(file) != 0 || ferror(file)) {
        Popup_Error("Write Failed!", NULL, "Error");
        return 0;
    }
    return outcome > 0 ? outcome : 1;
}
