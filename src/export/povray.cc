// The POV-Ray back end. Compound bases are declared once per file, just
// before the first object that uses them; with the older syntax every
// transformation is declared once as a named transform as well.
#include "export/povray.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>

#include "objects/scene.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "export/identifiers.h"
#include "objects/bezier.h"
#include "objects/bounds.h"
#include "objects/declarations.h"
#include "objects/density.h"
#include "objects/messages.h"
#include "objects/object_types.h"
#include "objects/preferences.h"

// The switches over object types name every one, so that one added without its
// case here fails the build instead of being left out.
#pragma GCC diagnostic error "-Wswitch"

// The names the user's declarations text declares: a base must not take one.
static void Reserve_Declared_Names(IdentifierTable *names, const char *text) {
    // Any '#' in the text is looked at, and p moves past it before the next search, so the loop
    // cannot stall. Missing text ends it at once. From "# declare Glass = 1" the name Glass is
    // reserved.
    for (const char *p = text; p && (p = strchr(p, '#'));) {
        p++;
        while (*p == ' ' || *p == '\t') p++;
        size_t directive = strncmp(p, "declare", 7) == 0 ? 7 : strncmp(p, "local", 5) == 0 ? 5 : 0;
        if (!directive) continue;
        p += directive;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        const char *start = p;
        while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
               *p == '_')
            p++;
        // A directive with no name after it reserves nothing.
        if (p > start) Identifier_Reserve(names, std::string(start, p).c_str());
    }
}

// The identifier under which the base is declared and referred to. The
// names the file itself uses are never given out.
static const char *Base_Identifier(POVExport *pov, BaseObject *base) {
    // The table is made at the first request, so pov->declarations must be set before then. The
    // reservations come before the first Identifier_For; otherwise a base could already hold a
    // name that the user's text or the transforms use.
    if (!pov->pov_names) {
        pov->pov_names = Identifier_Table_Create(ID_POVRAY);
        Identifier_Reserve(pov->pov_names, "ambient_light_level");
        Identifier_Reserve_Numbered(pov->pov_names, "transform_");
        Reserve_Declared_Names(pov->pov_names, pov->declarations);
    }
    // The base's address is the key, so the declaration and later references get the same text,
    // while two bases both called ball become ball and ball_2.
    return Identifier_For(pov->pov_names, base, base->name);
}

// "// name", the name kept on its line.
static void Write_Name_Comment(FILE *file, const char *name) {
    fprintf(file, "// ");
    Write_Comment_Text(file, COMMENT_LINE, name);
    fprintf(file, "\n");
}

// Markers a user can put in an alias text; Write_POV_Alias replaces them with the instance's
// transformation and texture.
static const char transform_macro[] = "(*transform*)";
static const char attributes_macro[] = "(*attributes*)";

// The line break is part of the output, which is why callers put a separating comma at the start
// of the next line.
static int Write_Vector(FILE *file, Vector v) {
    return fprintf(file, "< %1.15g, %1.15g, %1.15g >\n", v.x, v.y, v.z);
}

// The type is tested before the cast because base->tree holds a CSGNode for a CSG base.
static AggregateData *Aggregate_Of(BaseObject *base) {
    return base && base->type == aggregate_obj ? (AggregateData *)base->tree : NULL;
}

// The number of the named transform of the instance's transformation, -1
// when none was declared.
static long Transform_Number(POVExport *pov, ObjectInstance *instance) {
    // The key is the address of the transform inside the instance, not its contents, so two
    // instances with equal matrices have separate entries. The number 0 is a valid result; only -1
    // stands for none.
    if (!pov->POV_Declared_Transforms) return -1;
    void *value = Hash_Get(pov->POV_Declared_Transforms, (HashKey)&instance->transform);
    if (value == HASH_NOT_FOUND) return -1;
    return (long)(intptr_t)value;
}

// The object's transformation line: its matrix, or a reference to its named
// transform. An object whose transform was never declared gets its matrix,
// so that the file never names an undeclared transform.
static int Write_Transformation_Line(FILE *file, POVExport *pov, ObjectInstance *instance) {
    if (preferences.pov3_syntax) return Write_POV_Matrix(file, instance);
    long number = Transform_Number(pov, instance);
    if (number < 0) return Write_POV_Matrix(file, instance);
    return fprintf(file, "\ttransform transform_%ld\n", number);
}

// The outcome of a section: its last write, or any error the stream has met
// since (a buffered write may fail after its fprintf has returned).
static int Section_Failed(FILE *file, int outcome) { return outcome < 0 || ferror(file); }

// Must run before Write_POV_File. With the newer syntax the transform table stays NULL, which
// Transform_Number and Write_POV_Transform take as the sign to work with plain matrices.
void POV_Export_Begin(POVExport *pov) {
    pov->POV_Declared_Bases = Hash_Create();
    pov->POV_Declared_Transforms = preferences.pov3_syntax ? NULL : Hash_Create();
    pov->POV_Transform_Count = 0;
    pov->pov_names = NULL;
    pov->declarations = NULL;
}

// Identifiers handed out by Base_Identifier belong to the name table and die with it here. The
// declarations text is the scene's, so its pointer is just dropped.
void POV_Export_End(POVExport *pov) {
    if (pov->POV_Declared_Bases) Hash_Free(pov->POV_Declared_Bases);
    if (pov->POV_Declared_Transforms) Hash_Free(pov->POV_Declared_Transforms);
    pov->POV_Declared_Bases = NULL;
    pov->POV_Declared_Transforms = NULL;
    pov->POV_Transform_Count = 0;
    Identifier_Table_Free(pov->pov_names);
    pov->pov_names = NULL;
    pov->declarations = NULL;
}

// Returns 0 so that a caller can close the export, show the message and leave with its failure
// result in one statement. The tables are gone afterwards.
static int Fail_Export(POVExport *pov) {
    POV_Export_End(pov);
    Popup_Error("Write Failed!", NULL, "Error");
    return 0;
}

// There is no POV_Export_End here because Write_POV_File ends the export itself, on success as
// well as through Fail_Export.
int Export_POV(FILE *file, ExportScene *scene) {
    POVExport pov;
    POV_Export_Begin(&pov);
    return Write_POV_File(file, &pov, scene);
}

// The order of the sections matters, since POV-Ray must read a declaration before its use: the
// ambient level and the user's declarations come first, then the transforms, then the objects that
// refer to them. Returns 1 on success and 0 after a failure.
int Write_POV_File(FILE *file, POVExport *pov, ExportScene *scene) {
    time_t now = time(NULL);
    const char *declarations = scene->source->Declarations[POVray];
    pov->declarations = declarations;

    if (Section_Failed(file, fprintf(file, "// File generated by kivo\n"))) return Fail_Export(pov);
    char when[64];
    Export_Time_Line(now, when, sizeof(when));
    if (Section_Failed(file, fprintf(file, "// %s\n", when))) return Fail_Export(pov);
    // The language level, and the colours taken as they are written, as
    // earlier versions took them.
    if (Section_Failed(file,
                       fprintf(file, "#version 3.7;\nglobal_settings { assumed_gamma srgb }\n\n")))
        return Fail_Export(pov);

    if (Section_Failed(file, Write_POV_Ambient(file, scene->ambient[0], scene->ambient[1],
                                               scene->ambient[2], declarations)))
        return Fail_Export(pov);
    if (Section_Failed(file, Write_POV_Camera(file, scene->camera))) return Fail_Export(pov);
    if (Section_Failed(file, Write_POV_Light(file, scene->extra_light, NULL)))
        return Fail_Export(pov);
    if (!preferences.pov3_syntax &&
        Section_Failed(file, Declare_POV_Transforms(file, pov, scene->instances)))
        return Fail_Export(pov);
    int outcome = Write_POV_Instances(file, pov, scene->instances, NULL);
    // Text may still sit in the stream's buffer; flushing it here lets a full disk count as a
    // failure before success is returned.
    if (outcome >= 0 && fflush(file) != 0) outcome = -1;
    if (Section_Failed(file, outcome)) return Fail_Export(pov);

    POV_Export_End(pov);
    return 1;
}

int Write_POV_Ambient(FILE *file, float red, float green, float blue, const char *declarations) {
    // POV-Ray 3.7 needs the semicolon after a float declaration.
    fprintf(file, "#declare ambient_light_level = %g;\n", (red + green + blue) / 3);
    if (declarations) fprintf(file, "\n%s\n\n", declarations);
    return fprintf(file, "\n");
}

// A camera that is not defined writes nothing and counts as success.
int Write_POV_Camera(FILE *file, Camera camera) {
    if (!camera.defined) return 1;
    fprintf(file, "// Camera definition\n");
    fprintf(file, "camera {\n");
    fprintf(file, "\tlocation ");
    Write_Vector(file, camera.location);
    fprintf(file, "\tsky ");
    Write_Vector(file, camera.up);
    fprintf(file, "\tdirection <0, 0, %g>\n", camera.eye_distance);
    // The picture the camera view shows: the vertical angle follows from
    // the horizontal one and the image's shape.
    double hfov, vfov;
    Camera_Picture_Fov(&camera, &hfov, &vfov);
    // The full width at distance d is 2 d tan(angle / 2); dividing by 360 both halves the angle
    // and helps turn degrees into radians. A distance of 1 and 90 degrees give 2. The negative x
    // makes POV-Ray's left-handed view right-handed.
    fprintf(file, "\tright <-%g, 0, 0>\n", 2 * camera.eye_distance * tan(hfov * M_PI / 360));
    fprintf(file, "\tup <0, %g, 0>\n", 2 * camera.eye_distance * tan(vfov * M_PI / 360));
    // POV-Ray turns the vectors it has read so far when it meets look_at, so this comes after sky,
    // direction, right and up.
    fprintf(file, "\tlook_at ");
    Write_Vector(file, camera.look_at);
    return fprintf(file, "}\n\n");
}

// Vertex 9 is the cone's tip, and the angle is measured there between the directions to vertices 0
// and 8. The light points at vertex 8, so this is the angle from the axis to the side, as
// POV-Ray's radius expects.
static void Write_POV_Spotlight(FILE *file, ObjectInstance *light, Attributes *a) {
    Vector apex = Export_World_Vertex(light, 9);
    Vector d1 = VUnit(VSub(Export_World_Vertex(light, 0), apex));
    Vector d2 = VUnit(VSub(Export_World_Vertex(light, 8), apex));
    double cosine = VDot(d1, d2);
    // Rounding can take the product of two unit vectors slightly past 1 or -1, where acos would
    // return NaN and spoil the file.
    if (cosine > 1) cosine = 1;
    if (cosine < -1) cosine = -1;
    double angle = acos(cosine) * 180 / M_PI;
    Vector aim = Export_World_Vertex(light, 8);
    // An inverted light points at a spot one unit from the tip on the side away from vertex 8, and
    // 90 is added to the angle: 20 becomes 110.
    if (a && a->invert) {
        aim = VSub(apex, d2);
        angle += 90;
    }
    fprintf(file, "\tspotlight\n");
    fprintf(file, "\tpoint_at ");
    Write_Vector(file, aim);
    fprintf(file, "\tradius %g\n", angle);
    // The attribute is a factor on the angle: 1.5 with an angle of 20 gives a falloff of 30.
    // Without attributes both angles are equal and the edge is hard.
    fprintf(file, "\tfalloff %g\n", (a ? a->radius : 1) * angle);
    fprintf(file, "\ttightness %g\n", a ? a->tightness : 0);
}

static void Write_POV_Area_Light(FILE *file, ObjectInstance *light, Attributes *a) {
    fprintf(file, "\tarea_light\n");
    fprintf(file, "\t");
    // The two sides are differences of world corners, so the light's position cancels out and only
    // their length and direction remain. The position is already given by the light_source itself.
    Write_Vector(file, VSub(Export_World_Vertex(light, 0), Export_World_Vertex(light, 1)));
    fprintf(file, "\t,");
    Write_Vector(file, VSub(Export_World_Vertex(light, 3), Export_World_Vertex(light, 0)));
    fprintf(file, "\t, %d, %d\n\tadaptive 3\n", a ? a->samples_x : 1, a ? a->samples_y : 1);
    if (a && a->jitter) fprintf(file, "\tjitter\n");
}

int Write_POV_Light(FILE *file, ObjectInstance *light, Attributes *attributes) {
    if (!light) return 1;
    Attributes *a = light->attributes;
    // The light's own record wins when it is defined; the passed one is a fallback. If there is no
    // record at all, the colour line is left out.
    if ((!a || !a->defined) && attributes) a = attributes;
    // A light without a base is written as a point light.
    int type = light->base ? (int)light->base->type : light_obj;

    if (type == dirlight_obj) {
        fprintf(stderr, "Kivo: Directional lights not supported by POV\n");
        fprintf(stderr, "Kivo: Exporting as point light instead.\n");
    }
    fprintf(file, "light_source {\n");
    fprintf(file, "\t");
    Write_Vector(file, light->transform.displacement);
    if (a)
        fprintf(file, "\tcolor red %g green %g blue %g\n", a->intensity.red, a->intensity.green,
                a->intensity.blue);

    switch ((ObjectType)type) {
        case spotlight_obj:
            Write_POV_Spotlight(file, light, a);
            break;
        case arealight_obj:
            Write_POV_Area_Light(file, light, a);
            break;
        case light_obj:
        case dirlight_obj:  // said above: a point light
            break;
        CASE_NOT_A_LIGHT:  // lights only come here
            break;
    }
    fprintf(file, "}\n");
    return fprintf(file, "\n");
}

int Declare_POV_Transforms(FILE *file, POVExport *pov, InstanceList list) {
    fprintf(file, "// Transformations\n");
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *instance = e->instance;
        // Planes are written as a normal and a distance, with no transformation line, so a named
        // transform would have no use.
        if (!instance || (instance->base && instance->base->type == plane_obj)) continue;
        Write_POV_Transform(file, pov, instance);
    }
    return fprintf(file, "\n");
}

int Write_POV_Transform(FILE *file, POVExport *pov, ObjectInstance *instance) {
    if (preferences.pov3_syntax || !pov->POV_Declared_Transforms)
        return Write_POV_Matrix(file, instance);
    // Numbers run from 0 within one file, and the number is recorded under the transform's address
    // so that Write_Transformation_Line finds it later.
    long number = pov->POV_Transform_Count++;
    Hash_Insert(pov->POV_Declared_Transforms, (HashKey)&instance->transform,
                (HashValue)(intptr_t)number);
    const Matrix &m = instance->transform.matrix;
    fprintf(file, "#declare transform_%ld = transform {\n", number);
    fprintf(file, "\tmatrix\n");
    fprintf(file, "\t");
    Write_Vector(file, Vec(m.x.x, m.y.x, m.z.x));
    fprintf(file, "\t");
    Write_Vector(file, Vec(m.x.y, m.y.y, m.z.y));
    fprintf(file, "\t");
    Write_Vector(file, Vec(m.x.z, m.y.z, m.z.z));
    fprintf(file, "\ttranslate ");
    Write_Vector(file, instance->transform.displacement);
    return fprintf(file, "\t}\n");
}

int Write_POV_Matrix(FILE *file, ObjectInstance *instance) {
    const Matrix &m = instance->transform.matrix;
    const Vector &d = instance->transform.displacement;
    // The matrix is written transposed. POV-Ray computes the new x from the first, fourth, seventh
    // and tenth numbers, which here are m.x.x, m.x.y, m.x.z and d.x, that is, the row m.x times
    // the point plus the displacement.
    return fprintf(file,
                   "\tmatrix <%1.15g, %1.15g, %1.15g, %1.15g, %1.15g, %1.15g, %1.15g, %1.15g, "
                   "%1.15g,  %1.15g, %1.15g, %1.15g>\n",
                   m.x.x, m.y.x, m.z.x, m.x.y, m.y.y, m.z.y, m.x.z, m.y.z, m.z.z, d.x, d.y, d.z);
}

// A plane's unit normal and its distance from the origin.
static int Write_Plane_Lines(FILE *file, ObjectInstance *instance) {
    // A normal is carried by the transposed inverse, so the image of the z axis is the inverse's z
    // row; this keeps it perpendicular to the plane under uneven scaling or shear. The plane
    // passes through the displacement, so an unrotated plane moved to (0, 0, 3) gives the normal
    // (0, 0, 1) and the distance 3.
    Vector n = VUnit(Matrix_Invert(instance->transform.matrix).z);
    fprintf(file, "\t");
    Write_Vector(file, n);
    return fprintf(file, "\t, %g\n", VDot(n, instance->transform.displacement));
}

int Write_POV_Instances(FILE *file, POVExport *pov, InstanceList list, Attributes *) {
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *instance = e->instance;
        // Objects on layer 1 are left out. Write_POV_Aggregate counts with the same test, so the
        // two must change together.
        if (!instance || instance->layer == 1) continue;
        BaseObject *base = instance->base;
        // Lights are handled before the alias test, so an alias on a light is not used.
        if (base && Obj_Is_Light(base->type)) {
            Write_POV_Light(file, instance, NULL);
            continue;
        }
        if (Export_Alias(instance, POVray)) {
            Write_POV_Alias(file, pov, instance, NULL);
            continue;
        }
        // The declaration has to be written before this object's block is opened. For members of
        // an aggregate, whose block is already open, it writes nothing, because
        // Declare_POV_Member_Bases has declared their bases beforehand.
        if (Export_Is_Compound(base)) Declare_POV_Base(file, pov, base);
        Write_Name_Comment(file, instance->name);
        Write_POV_Object_Head(file, pov, instance);
        Attributes *own = instance->attributes;
        // POV-Ray takes "open" only from cylinders and cones, and only
        // before the object's modifiers.
        if (own && own->open && base && (base->type == cylinder_obj || base->type == cone_obj))
            fprintf(file, "\topen\n");
        int is_plane = base && base->type == plane_obj;
        // The normal and distance belong to the plane's opening and must come before any modifier.
        if (is_plane) Write_Plane_Lines(file, instance);
        Attributes *in_effect = Export_Own_Attributes(instance);
        int transform_texture = own && own->transform_texture;
        // POV-Ray applies modifiers in the order written: a texture given before the
        // transformation moves with the object, one given after it stays fixed in world space.
        if (transform_texture) Write_POV_Texture(file, in_effect);
        if (!is_plane) Write_Transformation_Line(file, pov, instance);
        if (!transform_texture) Write_POV_Texture(file, in_effect);
        if (!preferences.pov3_syntax && base && base->type == csg_obj && base->tree) {
            // The tree's bounds are carried into world space here, and the box follows the
            // transformation line, so it is not transformed a second time.
            Cuboid b = Transform_Bounds(((CSGNode *)base->tree)->bounds, instance->transform);
            fprintf(file, "\tbounded_by { box {\n");
            fprintf(file, "\t\t");
            Write_Vector(file, b.min);
            fprintf(file, "\t\t,");
            Write_Vector(file, b.max);
            fprintf(file, "\t\t}}\n");
        }
        fprintf(file, "}\n\n");
    }
    return fprintf(file, "\n");
}

// Works from the inside out: transforms and nested bases are declared first, each complete, and
// only then does this base open its own declaration. Declaring a nested base later would put a
// #declare in the middle of this one.
int Declare_POV_Base(FILE *file, POVExport *pov, BaseObject *base) {
    if (!base || !pov->POV_Declared_Bases) return 1;
    // Only compound bases are declared: the built-in types are written whole
    // where they are used.
    if (!Export_Is_Compound(base)) return Export_Unknown_Type(POVray, base->type);
    // A base shared by several objects, or reached through several compounds, is written at its
    // first use and skipped from then on.
    if (Hash_Get(pov->POV_Declared_Bases, (HashKey)base) != HASH_NOT_FOUND) return 1;

    CSGNode *pruned = NULL;
    if (base->type == csg_obj) {
        // The pruned tree belongs to this call and is freed after it is written. Declaring and
        // writing both walk this same tree, so the transform addresses used as keys match.
        pruned = base->tree ? Prune_Excluded_Leaves((CSGNode *)base->tree) : NULL;
        if (!preferences.pov3_syntax) Declare_POV_CSG_Transforms(file, pov, pruned);
        Declare_POV_CSG_Bases(file, pov, pruned);
    } else if (base->type == aggregate_obj) {
        AggregateData *data = Aggregate_Of(base);
        InstanceList members = data ? data->members : NULL;
        if (!preferences.pov3_syntax)
            for (InstanceList e = members; e; e = e->next)
                if (e->instance && !(e->instance->base && e->instance->base->type == plane_obj))
                    Write_POV_Transform(file, pov, e->instance);
        Declare_POV_Member_Bases(file, pov, members);
    }

    fprintf(file, "// BaseObjects\n");
    fprintf(file, "#declare %s =\n", Base_Identifier(pov, base));
    if (base->type == csg_obj) {
        // Every leaf on the construction layer: an empty union keeps the
        // declaration (and the objects naming it) readable.
        if (pruned)
            Write_POV_CSG_Tree(file, pov, pruned);
        else
            fprintf(file, "union { }\n");
        Free_CSG_Tree(pruned, 0);
    } else if (base->type == wireframe_obj) {
        Wireframe *w = base->triangulated_wireframes ? base->triangulated_wireframes[0] : NULL;
        if (w)
            Write_POV_Wireframe(file, w);
        else
            fprintf(file, "union { }\n");
    } else if (base->type == aggregate_obj) {
        AggregateData *data = Aggregate_Of(base);
        Write_POV_Aggregate(file, pov, data ? data->members : NULL);
    }
    // Only the presence of the key is ever tested; the value has no further use.
    Hash_Insert(pov->POV_Declared_Bases, (HashKey)base, base);
    return fprintf(file, "\n");
}

int Declare_POV_CSG_Transforms(FILE *file, POVExport *pov, CSGNode *tree) {
    if (!tree) return 1;
    if (tree->op == LEAF)
        return tree->instance ? Write_POV_Transform(file, pov, tree->instance) : 1;
    Declare_POV_CSG_Transforms(file, pov, tree->left);
    return Declare_POV_CSG_Transforms(file, pov, tree->right);
}

// Calls Declare_POV_Base for a compound leaf, which in turn walks that base's tree, so nesting of
// any depth is declared innermost first.
int Declare_POV_CSG_Bases(FILE *file, POVExport *pov, CSGNode *tree) {
    if (!tree) return 1;
    if (tree->op == LEAF) {
        if (tree->instance && Export_Is_Compound(tree->instance->base))
            return Declare_POV_Base(file, pov, tree->instance->base);
        return 1;
    }
    Declare_POV_CSG_Bases(file, pov, tree->left);
    return Declare_POV_CSG_Bases(file, pov, tree->right);
}

int Declare_POV_Member_Bases(FILE *file, POVExport *pov, InstanceList members) {
    int result = 1;
    for (InstanceList e = members; e; e = e->next)
        if (e->instance && Export_Is_Compound(e->instance->base))
            result = Declare_POV_Base(file, pov, e->instance->base);
    return result;
}

// Each node writes one complete block, with its children inside it. Operators other than UNION and
// INTERSECTION are written as a difference, where the order counts: the right operand is cut from
// the left one.
int Write_POV_CSG_Tree(FILE *file, POVExport *pov, CSGNode *node) {
    if (!node) return 1;
    if (node->op == LEAF) {
        ObjectInstance *instance = node->instance;
        if (!instance) return 1;
        Write_Name_Comment(file, instance->name);
        Write_POV_Object_Head(file, pov, instance);
        int is_plane = instance->base && instance->base->type == plane_obj;
        if (is_plane) Write_Plane_Lines(file, instance);
        Attributes *own = instance->attributes;
        int transform_texture = own && own->transform_texture;
        // The leaf's texture follows the same rule of order as a top-level object's, before the
        // transformation when it should move with the object.
        if (transform_texture) Write_POV_Texture(file, own);
        if (!is_plane) Write_Transformation_Line(file, pov, instance);
        if (!transform_texture) Write_POV_Texture(file, own);
        return fprintf(file, "}\n");
    }
    const char *head = node->op == UNION          ? "union { \n"
                       : node->op == INTERSECTION ? "intersection { \n"
                                                  : "difference { \n";
    fprintf(file, "%s", head);
    Write_POV_CSG_Tree(file, pov, node->left);
    Write_POV_CSG_Tree(file, pov, node->right);
    return fprintf(file, "}\n");
}

int Write_POV_Wireframe(FILE *file, Wireframe *wireframe) {
    fprintf(file, wireframe->num_faces == 1 ? "object {\n" : "union {\n");
    for (int32_t f = 0; f < wireframe->num_faces; f++)
        Write_POV_Smooth_Triangle(file, wireframe, &wireframe->faces[f]);
    return fprintf(file, "}\n");
}

int Write_POV_Smooth_Triangle(FILE *file, Wireframe *wireframe, Face *face) {
    // A face with fewer than three corners has no triangle to write and is skipped without an
    // error.
    if (face->num_vertices < 3) return 1;
    // Corners a, c, b: the wireframe's clockwise order turned counter-clockwise.
    static const int order[3] = {0, 2, 1};
    fprintf(file, "smooth_triangle {\n\t");
    for (int i = 0; i < 3; i++) {
        // The same k picks the vertex and its normal, so each normal stays with its corner after
        // the reordering.
        int k = order[i];
        if (i > 0) fprintf(file, "\t,");
        Write_Vector(file, wireframe->vertices[face->vertex_indices[k]]);
        fprintf(file, "\t,");
        Write_Vector(file, Export_Corner_Normal(wireframe, face, k));
    }
    // A face without a defined record writes no texture here, which leaves it the one given to the
    // object as a whole.
    Write_POV_Texture(file, face->attributes);
    return fprintf(file, "}\n");
}

int Write_POV_Aggregate(FILE *file, POVExport *pov, InstanceList members) {
    // POV-Ray warns about a union of one object; an object block holds it
    // as well.
    int written = 0;
    for (InstanceList e = members; e; e = e->next)
        if (e->instance && e->instance->layer != 1) written++;
    fprintf(file, written == 1 ? "object {\n" : "union {\n");
    Write_POV_Instances(file, pov, members, NULL);
    return fprintf(file, "}\n");
}

// Copies the user's text byte by byte and swaps in the two markers wherever they occur, so "sphere
// { 0, 1 (*transform*) }" gets the matrix or transform line in place of the marker. No braces or
// comments are added. Write errors show up later through the stream's error flag.
int Write_POV_Alias(FILE *file, POVExport *pov, ObjectInstance *instance, Attributes *) {
    const char *text = Export_Alias(instance, POVray);
    if (!text) return 1;
    const size_t transform_length = sizeof(transform_macro) - 1;
    const size_t attributes_length = sizeof(attributes_macro) - 1;
    for (const char *p = text; *p;) {
        if (strncmp(p, transform_macro, transform_length) == 0) {
            Write_Transformation_Line(file, pov, instance);
            p += transform_length;
        } else if (strncmp(p, attributes_macro, attributes_length) == 0) {
            Write_POV_Texture(file, Export_Own_Attributes(instance));
            p += attributes_length;
        } else {
            fputc(*p++, file);
        }
    }
    return 1;
}

// NULL when the instance has no control points of its own or fewer than count; callers then fall
// back to a default shape instead of reading past the array.
static SpeciesPatch *Patch_Of(ObjectInstance *instance, int count) {
    SpeciesPatch *patch = (SpeciesPatch *)instance->species;
    if (!patch || !patch->control_points || patch->count < count) return NULL;
    return patch;
}

// Opens the object's block and leaves it open: the caller adds the modifiers and the closing
// brace. The built-in solids are written at unit size around the origin, and the transformation
// line that follows gives them their size and place.
int Write_POV_Object_Head(FILE *file, POVExport *pov, ObjectInstance *instance) {
    if (!instance->base) return 1;
    switch (instance->base->type) {
        case cube_obj:
            return fprintf(file, "box { <-1,-1,-1>, <1,1,1>\n");
        case sphere_obj:
            return fprintf(file, "sphere { <0,0,0>, 1.0\n");
        case cylinder_obj:
            return fprintf(file, "cylinder { <0,0,-1>, <0,0,1>, 1.0\n");
        case cone_obj:
            return fprintf(file, "cone { <0,0,-1>, 1, <0,0,1>, 0\n");
        case triangle_obj: {
            int result = fprintf(file, "triangle {\n\t");
            SpeciesPatch *patch = Patch_Of(instance, 3);
            for (int i = 0; i < 3; i++) {
                if (i > 0) fprintf(file, "\t,");
                // Without own points the corners are (0,0,0), (1,0,0) and (0,1,0).
                result =
                    Write_Vector(file, patch ? patch->control_points[i] : Vec(i == 1, i == 2, 0));
            }
            return result;
        }
        case plane_obj:
            return fprintf(file, "plane {\n");
        case torus_obj: {
            // The larger radius is the instance's own or 2, and the tube's radius is 1. POV-Ray's
            // torus lies round the y axis; the quarter turn about x lays it round z before the
            // object's own transformation applies.
            double radius = instance->species ? *(double *)instance->species : 2.0;
            return fprintf(file, "torus { %1.15g, 1.0\n\trotate <90, 0, 0>\n", radius);
        }
        case bezier_obj: {
            int steps = Instance_Dense_Level(instance) + 2;
            fprintf(file, "bicubic_patch {\n\ttype 1\n\tflatness 0\n\t");
            int result = fprintf(file, "u_steps %d\n\tv_steps %d\n\t", steps, steps);
            SpeciesPatch *patch = Patch_Of(instance, 16);
            for (int i = 0; i < 16; i++) {
                // Own points are taken through Bezier_Grid_Order; the default is a flat 4 by 4
                // grid, where point 6 is (2, 1, 0).
                Write_Vector(file, patch ? patch->control_points[Bezier_Grid_Order[i]]
                                         : Vec(i % 4, i / 4, 0));
                if (i != 15) fprintf(file, ",");
                result = fprintf(file, "\n\t");
            }
            return result;
        }
        case csg_obj:
        case wireframe_obj:
        case aggregate_obj:
            // Refers to the base by name, so Declare_POV_Base must already have written it.
            return fprintf(file, "object { %s\n", Base_Identifier(pov, instance->base));
        case light_obj:
        case spotlight_obj:
        case arealight_obj:
        case dirlight_obj:
            // Lights are light sources (Write_POV_Light), never objects.
            return 1;
        case last_obj:
            break;
    }
    return Export_Unknown_Type(POVray, instance->base->type);
}

int Write_POV_Texture(FILE *file, Attributes *a) {
    // Writing nothing lets the object take its texture from whatever encloses it.
    if (!a || !a->defined) return 1;
    // The user's text replaces the whole description, finish and interior included, and goes out
    // as typed.
    if (a->use_target_text && a->target_text[POVray])
        return fprintf(file, "%s\n", a->target_text[POVray]);
    fprintf(file, "\tpigment\n");
    fprintf(file, "\t\t{ color red %g green %g blue %g filter %g}\n", a->colour.red,
            a->colour.green, a->colour.blue, a->transparency);
    fprintf(file, "\tfinish {\n");
    fprintf(file, "\t\tdiffuse %g\n", a->diffuse);
    fprintf(file, "\t\tambient ambient_light_level\n");
    fprintf(file, "\t\tspecular %g\n", a->specular);
    fprintf(file, "\t\treflection %g\n", a->reflect);
    fprintf(file, "\t}\n");
    // The index of refraction belongs to the interior; refraction is on
    // wherever light passes through.
    return fprintf(file, "\tinterior { ior %g }\n", a->refraction);
}
