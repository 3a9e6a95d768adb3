// The RenderMan back end. RIB needs no declarations of shared bases: each
// instance is written whole, inside attribute blocks that carry the
// transformations of the aggregates and the solid blocks of the CSG trees
// around it.
#include "export/renderman.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "objects/hooks.h"
#include "objects/scene.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "export/identifiers.h"
#include "objects/bezier.h"
#include "objects/declarations.h"
#include "objects/messages.h"
#include "objects/object_types.h"
#include "objects/allocation.h"

// The switches over object types name every one, so that one added without its
// case here fails the build instead of being left out.
#pragma GCC diagnostic error "-Wswitch"

static const char preview_image[] = "preview.tif";

// Writes only what goes between the quotes; the callers write the quotes themselves.
static void Write_RIB_String_Body(FILE *file, const char *text) {
    Write_String_Text(file, ID_RENDERMAN, text);
}

static void Write_RIB_Comment(FILE *file, const char *text) {
    fputs("# ", file);
    Write_Comment_Text(file, COMMENT_LINE, text);
    fputc('\n', file);
}

// Proposes an image name from the last component of the RIB name: "out/scene.rib" gives
// "scene.tif", and a name without a dot just gains the extension.
void RenderMan_Default_Image_Name(const char *rib_name, char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    if (!rib_name) {
        snprintf(buffer, size, "image.tif");
        return;
    }
    const char *leaf = strrchr(rib_name, '/');
    leaf = leaf ? leaf + 1 : rib_name;
    const char *dot = strrchr(leaf, '.');
    // Only the last dot ends the stem, so "a.b.rib" becomes "a.b.tif".
    size_t stem = dot ? (size_t)(dot - leaf) : strlen(leaf);
    // The extension is kept whole; the stem is cut when the buffer is short.
    size_t room = size > 5 ? size - 5 : 0;
    // Five bytes are held back for ".tif" and the terminating zero. With a buffer of 8, room is 3
    // and "scene.rib" gives "sce.tif".
    if (stem > room) stem = room;
    snprintf(buffer, size, "%.*s.tif", (int)stem, leaf);
}

// RenderMan multiplies row vectors from the left, so the matrix goes out transposed: the first
// four numbers are the x components of the rows m.x, m.y and m.z, and the displacement fills the
// last row. ConcatTransform adds to the current transformation, which is what lets nested
// aggregates work.
void Write_RIB_Transform(FILE *file, Transformation t) {
    const Matrix &m = t.matrix;
    const Vector &d = t.displacement;
    fprintf(file,
            "ConcatTransform [ %1.15g %1.15g %1.15g 0.0 %1.15g %1.15g %1.15g 0.0 "
            "%1.15g %1.15g %1.15g 0.0 %1.15g %1.15g %1.15g 1.0 ]\n",
            m.x.x, m.y.x, m.z.x, m.x.y, m.y.y, m.z.y, m.x.z, m.y.z, m.z.z, d.x, d.y, d.z);
}

// The world-to-camera rows: x right, y up, z into the scene, the eye at the
// origin. An up vector along the viewing direction gives no y; the world
// axis least along the view stands in for it then.
static void Camera_Frame(const Camera &c, Vector *x, Vector *y, Vector *z) {
    Vector view = VSub(c.look_at, c.location);
    double length = VMod(view);
    *z = length > 1e-13 ? VScale(1.0 / length, view) : Vec(0, 0, 1);
    // Removes the part of the up vector that lies along the view, so that y ends up perpendicular
    // to z even when the camera's up is tilted.
    Vector up = VSub(c.up, VScale(VDot(c.up, *z), *z));
    if (VMod(up) < 1e-13) {
        // For a view straight down, z = (0,0,-1), with up = (0,0,1), nothing is left of up. The x
        // axis is least along the view and is taken, giving y = (1,0,0) and x = (0,-1,0).
        Vector axis = fabs(z->x) <= fabs(z->y) && fabs(z->x) <= fabs(z->z) ? Vec(1, 0, 0)
                      : fabs(z->y) <= fabs(z->z)                           ? Vec(0, 1, 0)
                                                                           : Vec(0, 0, 1);
        up = VSub(axis, VScale(VDot(axis, *z), *z));
    }
    *y = VScale(1.0 / VMod(up), up);
    *x = VCross(*z, *y);
}

// The pixel size of the image: the camera's, the window's where the camera
// has none. A side known from neither follows from the other and the two
// typed angles (640 pixels wide when both are unknown), so that Format never
// asks for an image without pixels.
static void RIB_Image_Size(const Camera &camera, double *width, double *height) {
    Camera_Image_Size(&camera, width, height);
    if (*width >= 1 && *height >= 1) return;
    // Height over width as the two typed angles imply it. For 60 degrees across and 45 down this
    // is 0.4142 / 0.5774, about 0.717, so an image with neither side known becomes 640 by 459.
    double ratio = tan(camera.vfov * M_PI / 360) / tan(camera.hfov * M_PI / 360);
    // Written as a negated test so that a NaN, as from two zero angles, also falls back to a
    // square.
    if (!(ratio > 0 && ratio < 1e4 && ratio > 1e-4)) ratio = 1;
    if (*width >= 1)
        *height = *width * ratio;
    else if (*height >= 1)
        *width = *height / ratio;
    else {
        *width = 640;
        *height = 640 * ratio;
    }
    *width = fmin(65535, fmax(1, floor(*width + 0.5)));
    *height = fmin(65535, fmax(1, floor(*height + 0.5)));
}

// Writes the image shape, the projection and the world-to-camera matrix. It has to come before
// WorldBegin, because RenderMan freezes the camera options there.
void Write_RIB_Camera(FILE *file, Camera camera) {
    double width, height;
    RIB_Image_Size(camera, &width, &height);
    fprintf(file, "Format %d %d 1\n", (int)width, (int)height);
    // The picture the camera view shows: the vertical angle follows from the
    // horizontal one and the image's shape, and RenderMan's angle spans the
    // shorter side.
    double hfov, vfov;
    Camera_Picture_Fov(&camera, &hfov, &vfov);
    // An image wider than it is high has the smaller angle vertically: with 60 across and 45 down,
    // 45 is written.
    fprintf(file, "Projection \"perspective\" \"fov\" %g\n", hfov < vfov ? hfov : vfov);
    fprintf(file, "FrameAspectRatio %g\n", width / height);
    Vector x, y, z;
    // The matrix below has x, y and z as its columns. Its last row uses look_at for x and y and
    // location for z; x and y are perpendicular to the line between the two points, so either
    // point gives the same product there, while z needs the eye itself.
    Camera_Frame(camera, &x, &y, &z);
    // "+ 0.0" turns the negative zeros of the products into plain ones.
    fprintf(file,
            "Transform [ %1.15g %1.15g %1.15g 0.0 %1.15g %1.15g %1.15g 0.0 "
            "%1.15g %1.15g %1.15g 0.0 %1.15g %1.15g %1.15g 1.0 ]\n",
            x.x + 0.0, y.x + 0.0, z.x + 0.0, x.y + 0.0, y.y + 0.0, z.y + 0.0, x.z + 0.0, y.z + 0.0,
            z.z + 0.0, 0.0 - VDot(x, camera.look_at), 0.0 - VDot(y, camera.look_at),
            0.0 - VDot(z, camera.location));
    fprintf(file, "\n");
}

// The user's text goes out as it is, without escaping, because it is meant to be RIB.
void Write_RIB_Declarations(FILE *file, const char *declarations) {
    if (declarations) fprintf(file, "%s\n", declarations);
}

// Writes one light source under the next free number. Positions are in the coordinates of the list
// the light belongs to; the surrounding aggregates' transformations are already in force in the
// file.
void Write_RIB_Light(FILE *file, RIBExport *rib, ObjectInstance *light) {
    if (!light || !light->base) return;
    // A light without attributes is written as black with intensity 0 instead of being left out.
    static const Attributes none = {};
    const Attributes &a = light->attributes ? *light->attributes : none;
    double r = a.intensity.red, g = a.intensity.green, b = a.intensity.blue;
    // The colour is split into a strength and a hue whose largest part is 1: (2, 1, 0.5) becomes
    // intensity 2 and colour (1, 0.5, 0.25). The product is unchanged.
    double m = r > g ? r : g;
    if (b > m) m = b;
    // A black light has no largest part to divide by, so its zeros stay as they are.
    if (m <= -1e-13 || m >= 1e-13) {
        r /= m;
        g /= m;
        b /= m;
    }
    int n = rib->RIB_Light_Number;
    Vector from = light->transform.displacement;

    switch (light->base->type) {
        // The standard shaders hold no area light: a point light at the
        // middle of the square stands in for it, which every renderer has.
        case light_obj:
        case arealight_obj:
            fprintf(file,
                    "LightSource \"pointlight\" %d \"lightcolor\" [ %g %g %g ] \"intensity\" %f "
                    "\"from\" [ %1.15g %1.15g %1.15g ]\n",
                    n, r, g, b, m, from.x, from.y, from.z);
            break;
        case spotlight_obj: {
            // In the spotlight's wireframe, vertex 9 is the tip of the cone, 8 a point on its axis
            // and 0 a point on its rim. The cone's half angle is measured between the last two as
            // seen from the tip, so scaling the instance changes the angle.
            Vector apex = Export_World_Vertex(light, 9);
            Vector axis_point = Export_World_Vertex(light, 8);
            Vector rim = Export_World_Vertex(light, 0);
            Vector to_rim = VSub(rim, apex), to_axis = VSub(axis_point, apex);
            double rim_length = VMod(to_rim), axis_length = VMod(to_axis);
            // Points that coincide leave a zero vector instead of causing a division by zero; the
            // cosine is then 0.
            Vector ua = rim_length > 0 ? VScale(1.0 / rim_length, to_rim) : to_rim;
            Vector ub = axis_length > 0 ? VScale(1.0 / axis_length, to_axis) : to_axis;
            double cosine = VDot(ua, ub);
            // Rounding can carry the product of two unit vectors slightly past 1, and acos would
            // then return NaN.
            if (cosine > 1) cosine = 1;
            if (cosine < -1) cosine = -1;
            double angle = acos(cosine);
            Vector target = axis_point;
            if (a.invert) {
                target = VSub(apex, ub);
                angle += 1.5707963267948966;
            }
            fprintf(file,
                    "LightSource \"spotlight\" %d \"lightcolor\" [ %g %g %g ] \"intensity\" %g "
                    "\"from\" [ %1.15g %1.15g %1.15g ] \"to\" [ %1.15g %1.15g %1.15g ] "
                    "\"coneangle\" %g \"conedeltaangle\" %g \"beamdistribution\" %g\n",
                    n, r, g, b, m, from.x, from.y, from.z, target.x, target.y, target.z, angle,
                    (a.radius - 1) * angle, (double)a.tightness);
            break;
        }
        case dirlight_obj: {
            // Only the direction from vertex 5 to vertex 0 matters to a distant light; both are
            // taken after the instance's transformation, so rotating the light turns the beam.
            Vector origin = Export_World_Vertex(light, 5), along = Export_World_Vertex(light, 0);
            fprintf(file,
                    "LightSource \"distantlight\" %d \"lightcolor\" [ %g %g %g ] \"intensity\" %g "
                    "\"from\" [ %1.15g %1.15g %1.15g ] \"to\" [ %1.15g %1.15g %1.15g ]",
                    n, r, g, b, m, origin.x, origin.y, origin.z, along.x, along.y, along.z);
            break;
        }
        CASE_NOT_A_LIGHT:  // the object writers' business
            Export_Unknown_Type(Renderman, light->base->type);
            // Leaves before the number is advanced, so the light numbers in the file run without
            // gaps, as the Illuminate loop in Write_RIB_Lights needs.
            return;
    }
    rib->RIB_Light_Number++;
    fprintf(file, "\n");
}

// Finds the lights at the top level and, by recursion, inside aggregates. It skips the same
// instances of layer 1 as Write_RIB_Objects, so an object and a light hidden that way disappear
// alike.
void Write_RIB_Light_List(FILE *file, RIBExport *rib, InstanceList list) {
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *instance = e->instance;
        if (!instance || !instance->base || instance->layer == 1) continue;
        if (Obj_Is_Light(instance->base->type)) {
            Write_RIB_Light(file, rib, instance);
        } else if (instance->base->type == aggregate_obj) {
            AggregateData *data = (AggregateData *)instance->base->tree;
            // The block confines the aggregate's transformation to its members; without it, lights
            // later in the list would be moved too.
            fprintf(file, "AttributeBegin\n");
            Write_RIB_Transform(file, instance->transform);
            Write_RIB_Light_List(file, rib, data ? data->members : NULL);
            fprintf(file, "AttributeEnd\n");
        }
    }
}

// Must run before the objects are written, since a RenderMan primitive is lit by the lights that
// are on when it is defined.
void Write_RIB_Lights(FILE *file, RIBExport *rib, ExportScene *scene) {
    // The ambient light takes the first number, 1.
    fprintf(file, "LightSource \"ambientlight\" %d \"lightcolor\" [ %f %f %f ]\n",
            rib->RIB_Light_Number++, scene->ambient[0], scene->ambient[1], scene->ambient[2]);
    if (scene->extra_light) Write_RIB_Light(file, rib, scene->extra_light);
    Write_RIB_Light_List(file, rib, scene->instances);
    // AttributeEnd also switches off the lights made inside the block, so those from aggregates
    // are turned on again here, at world level. The loop starts at 2 because the ambient light was
    // made outside any block and is still on. With three further lights it writes 2, 3 and 4.
    for (int k = 2; k < rib->RIB_Light_Number; k++) fprintf(file, "Illuminate %d 1\n", k);
}

// Writes the name in every case, but the colour and shader only for defined attributes; otherwise
// the object keeps whatever the enclosing block has set. An aggregate's surface thus reaches
// members that have none of their own.
void Write_RIB_Surface(FILE *file, Attributes *a, const char *name) {
    fprintf(file, "Attribute \"identifier\" \"name\" [ \"");
    Write_RIB_String_Body(file, name);
    fprintf(file, "\" ]\n");
    if (!a || !a->defined) return;
    fprintf(file, "Color %g %g %g\n", a->colour.red, a->colour.green, a->colour.blue);
    // The user's own text replaces the Surface line only; the colour has already been written and
    // applies to a shader named there.
    if (a->use_target_text && a->target_text[Renderman]) {
        fprintf(file, "%s\n", a->target_text[Renderman]);
        return;
    }
    // plastic divides by its roughness: without a specular power the
    // shader's own default stands.
    double roughness = a->specular_power > 0 ? 1.0 / a->specular_power : 0.1;
    fprintf(file, "Surface \"plastic\" \"Ka\" 1.0 \"Kd\" %g \"Ks\" %g \"roughness\" %g\n",
            a->diffuse, a->specular, roughness);
}

// Writes the tree as nested solid blocks, depth first. The left operand must come first, because a
// difference subtracts the later solids from the first one.
void Write_RIB_CSG_Tree(FILE *file, CSGNode *node) {
    if (!node) return;
    if (node->op == LEAF) {
        // RenderMan wants the surfaces of a solid inside a primitive block. The leaf's own
        // attribute block, with its transformation and surface, sits within it.
        fprintf(file, "SolidBegin \"primitive\"\n");
        if (node->instance) Write_RIB_Object(file, node->instance);
        fprintf(file, "SolidEnd\n");
        return;
    }
    const char *op = node->op == UNION          ? "union"
                     : node->op == INTERSECTION ? "intersection"
                                                : "difference";
    fprintf(file, "SolidBegin \"%s\"\n", op);
    Write_RIB_CSG_Tree(file, node->left);
    Write_RIB_CSG_Tree(file, node->right);
    fprintf(file, "SolidEnd\n");
}

// Writes each face as a polygon of its own, with one normal per vertex. Faces without a defined
// surface take the object's.
void Write_RIB_Wireframe(FILE *file, Wireframe *w, const char *name) {
    if (!w) return;
    for (int i = 0; i < w->num_faces; i++) {
        Face *face = &w->faces[i];
        int block = face->attributes && face->attributes->defined;
        // Only a face with its own surface needs a block, which keeps its colour from reaching the
        // faces after it.
        if (block) {
            fprintf(file, "AttributeBegin\n");
            char face_name[512];
            // Face 3 of "box" is named "box.3".
            snprintf(face_name, sizeof face_name, "%s.%0d", name ? name : "", i);
            Write_RIB_Surface(file, face->attributes, face_name);
        }
        fprintf(file, "Polygon \"P\" [ ");
        for (int k = 0; k < face->num_vertices; k++) {
            Vector v = w->vertices[face->vertex_indices[k]];
            fprintf(file, "%1.15g %1.15g %1.15g ", v.x, v.y, v.z);
        }
        fprintf(file, "] \"N\" [ ");
        for (int k = 0; k < face->num_vertices; k++) {
            // Normals have an index list of their own, so two faces may share a vertex and still
            // have different normals there.
            Vector v = w->vertex_normals[face->normal_indices[k]];
            fprintf(file, "%1.15g %1.15g %1.15g ", v.x, v.y, v.z);
        }
        fprintf(file, "]\n");
        if (block) fprintf(file, "AttributeEnd\n");
    }
}

// Writes count control points after the given opening and closes the bracket. order, if given,
// says which stored point comes next; NULL takes them as stored.
static void Write_Points(FILE *file, const char *head, ObjectInstance *instance, const int *order,
                         int count) {
    SpeciesPatch *patch = (SpeciesPatch *)instance->species;
    fputs(head, file);
    for (int i = 0; i < count; i++) {
        int index = order ? order[i] : i;
        // A missing or short patch is filled up with the origin, so the primitive still gets the
        // number of points RenderMan requires.
        Vector v = patch && index < patch->count ? patch->control_points[index] : Vec(0, 0, 0);
        fprintf(file, "%1.15g %1.15g %1.15g ", v.x, v.y, v.z);
    }
    fputs("]\n", file);
}

// Writes the shape in its own coordinates; Write_RIB_Object has already put the transformation and
// surface into the file.
static void Write_RIB_Geometry(FILE *file, ObjectInstance *instance, Attributes *a) {
    BaseObject *base = instance->base;
    // Open as in every other export: the surface says so, target text or not.
    int capped = !(a && a->defined && a->open);
    switch (base->type) {
        case cube_obj:
            // Corners 0 to 3 lie at z = 1, and 4 to 7 are the same four at z = -1. Each face lists
            // its corners clockwise as seen from outside, so a change to one list must keep that
            // turn.
            fprintf(file,
                    "PointsPolygons [ 4 4 4 4 4 4 ] [ 0 3 2 1 4 5 6 7 0 4 7 3 1 2 6 5 0 1 5 4 "
                    "2 3 7 6 ] \"P\" [ 1 1 1 -1 1 1 -1 -1 1 1 -1 1 1 1 -1 -1 1 -1 -1 -1 -1 1 -1 "
                    "-1 ]\n");
            return;
        case sphere_obj:
            fprintf(file, "Sphere 1 -1 1 360\n");
            return;
        case cylinder_obj:
            fprintf(file, "Cylinder 1 -1 1 360\n");
            // A RenderMan cylinder is only the side wall, so the two ends are added as disks at z
            // = 1 and z = -1.
            if (capped) fprintf(file, "Disk 1 1 360\nDisk -1 1 360\n");
            return;
        case cone_obj:
            // RenderMan puts the base of a cone at z = 0. With height 2 and the shift by -1 it
            // reaches from z = -1 to the tip at z = 1, and the disk at 0 closes the shifted base.
            fprintf(file, "Translate 0 0 -1\nCone 2 1 360\n");
            if (capped) fprintf(file, "Disk 0 1 360\n");
            return;
        case triangle_obj:
            Write_Points(file, "Polygon \"P\" [ ", instance, NULL, 3);
            return;
        case plane_obj:
            fprintf(file, "Polygon \"P\" [ 10 10 0 -10 10 0 -10 -10 0 10 -10 0 ]\n");
            return;
        case torus_obj:
            // The species holds the major radius, 2 when there is none; the tube's radius is fixed
            // at 1.
            fprintf(file, "Torus %1.15g 1.0 0.0 360.0 360.0\n",
                    instance->species ? *(double *)instance->species : 2.0);
            return;
        case bezier_obj:
            Write_Points(file, "Patch \"bicubic\" \"P\" [ ", instance, Bezier_Grid_Order, 16);
            return;
        case csg_obj: {
            // The writer works on a pruned tree, which is freed here afterwards; the base keeps
            // its own. When nothing remains after pruning, Write_RIB_CSG_Tree writes nothing.
            CSGNode *pruned = base->tree ? Prune_Excluded_Leaves((CSGNode *)base->tree) : NULL;
            Write_RIB_CSG_Tree(file, pruned);
            if (pruned) Free_CSG_Tree(pruned, 0);
            return;
        }
        case wireframe_obj:
            Write_RIB_Wireframe(
                file, base->triangulated_wireframes ? base->triangulated_wireframes[0] : NULL,
                base->name);
            return;
        case aggregate_obj: {
            AggregateData *data = (AggregateData *)base->tree;
            // Members are written through the same list writer as the scene, inside the
            // aggregate's attribute block, so their transformations add to its own.
            Write_RIB_Objects(file, data ? data->members : NULL);
            return;
        }
        case light_obj:
        case spotlight_obj:
        case arealight_obj:
        case dirlight_obj:
            // Lights are light sources (Write_RIB_Light), never geometry.
            return;
        case last_obj:
            break;
    }
    Export_Unknown_Type(Renderman, base->type);
}

// Writes one instance in an attribute block, so that neither its transformation nor its surface
// reaches the next one. Aggregates and CSG leaves come back here through Write_RIB_Geometry.
void Write_RIB_Object(FILE *file, ObjectInstance *instance) {
    if (!instance || !instance->base) return;
    Attributes *a = instance->attributes;
    // A shader is bound to the coordinate system in force at its Surface line. Written after the
    // transformation, its pattern moves and scales with the object; written before, it stays fixed
    // in the surrounding space.
    int in_object_space = a && a->transform_texture;
    Write_RIB_Comment(file, instance->name);
    fprintf(file, "AttributeBegin\n");
    if (!in_object_space) Write_RIB_Surface(file, a, instance->name);
    Write_RIB_Transform(file, instance->transform);
    if (in_object_space) Write_RIB_Surface(file, a, instance->name);
    // An alias replaces the geometry only; the name, surface and transformation still apply to it.
    const char *alias = Export_Alias(instance, Renderman);
    if (alias)
        fprintf(file, "%s", alias);
    else
        Write_RIB_Geometry(file, instance, a);
    fprintf(file, "AttributeEnd\n\n");
}

// Leaves lights out because Write_RIB_Lights has already written them, including those inside
// aggregates.
void Write_RIB_Objects(FILE *file, InstanceList list) {
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *instance = e->instance;
        if (!instance || !instance->base || instance->layer == 1) continue;
        if (Obj_Is_Light(instance->base->type)) continue;
        Write_RIB_Object(file, instance);
    }
}

// Writes the whole file in the order RIB requires: display and camera first, then, inside the
// world block, declarations, lights and objects. The declarations come ahead of everything in the
// world that may refer to them.
int Write_RenderMan(FILE *file, const char *image_name, ExportScene *scene, int preview) {
    time_t now = time(NULL);
    // Numbering restarts at 1 for each file, which the Illuminate loop relies on.
    RIBExport rib = {1};

    fprintf(file, "# File produced by Kivo version 1.01\n");
    char when[64];
    // The text from ctime_r ends in a line break of its own; the fallback has one too, so the
    // header keeps the same shape.
    if (!ctime_r(&now, when)) strcpy(when, "\n");
    fprintf(file, "# %s\n", when);

    fprintf(file, "Display \"");
    Write_RIB_String_Body(file, preview || !image_name ? preview_image : image_name);
    fprintf(file, "\" \"file\" \"rgba\"\n");

    Write_RIB_Camera(file, scene->camera);
    fprintf(file, "WorldBegin\n");
    Write_RIB_Declarations(file, scene->source->Declarations[Renderman]);
    Write_RIB_Lights(file, &rib, scene);
    Write_RIB_Objects(file, scene->instances);
    // Reports only this last write. An earlier failure stays in the stream's error flag, which
    // Export_RenderMan checks.
    return fprintf(file, "WorldEnd\n");
}

void Set_RenderMan_Export_Hooks(const RenderManExportHooks *hooks) {
    model_hooks.renderman_export = hooks;
}

// Returns 1 on success, 0 without a message after a cancel, and 0 after the error popup when
// writing failed. A preview skips the question and uses the fixed image name. The stream is
// flushed but left open for the caller.
int Export_RenderMan(FILE *file, const char *file_name, ExportScene *scene, int preview) {
    const char *image_name = preview_image;
    if (!preview) {
        // Nobody to ask (no display) counts as a cancel.
        image_name = model_hooks.renderman_export && model_hooks.renderman_export->ask_image_name
                         ? model_hooks.renderman_export->ask_image_name(file_name)
                         : NULL;
        // Nothing written: the file the user chose must stay as it was.
        if (!image_name) return 0;
    }
    // The dialog owns the text; a copy outlives any later change to it.
    char *image = Strdup_Or_Exit(image_name);
    int outcome = Write_RenderMan(file, image, scene, preview);
    free(image);
    // A file the renderer would choke on must not count as written.
    if (outcome < 0 || fflush(file) != 0 || ferror(file)) {
        Popup_Error("Write Failed!", NULL, "Error");
        return 0;
    }
    return 1;
}
