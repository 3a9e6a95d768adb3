// The Radiance back end: the driver, the project file and the scene file.
// Radiance has no transformations, so every primitive is written in world
// coordinates; spheres, cylinders and cones that are still round become
// Radiance's own shapes, everything else polygons.
#include "export/radiance.h"

#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "objects/hooks.h"
#include "objects/scene.h"
#include "csg/csg_evaluate.h"
#include "files/radiance_options_writer.h"
#include "files/replace_file.h"
#include "files/scene_writer.h"
#include "objects/bounds.h"
#include "objects/camera.h"
#include "objects/declarations.h"
#include "objects/density.h"
#include "objects/merge.h"
#include "objects/messages.h"
#include "objects/object_types.h"
#include "objects/simplify.h"
#include "objects/allocation.h"
#include "objects/attributes.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

// The switches over object types name every one, so that one added without its
// case here fails the build instead of being left out.
#pragma GCC diagnostic error "-Wswitch"

void Set_Radiance_Export_Hooks(const RadianceExportHooks *hooks) {
    model_hooks.radiance_export = hooks;
}

static const char attributes_macro[] = "(*attributes*)";

static void Widen(Cuboid *box, Cuboid part) {
    if (part.min.x < box->min.x) box->min.x = part.min.x;
    if (part.min.y < box->min.y) box->min.y = part.min.y;
    if (part.min.z < box->min.z) box->min.z = part.min.z;
    if (part.max.x > box->max.x) box->max.x = part.max.x;
    if (part.max.y > box->max.y) box->max.y = part.max.y;
    if (part.max.z > box->max.z) box->max.z = part.max.z;
}

// The instance whose wireframe the export evaluated for a CSG-tree preview,
// or NULL.
static ObjectInstance *CSG_Preview_Instance(const RadianceExport *radiance) {
    return radiance && radiance->radiance_csg_preview ? radiance->csg_preview_instance : NULL;
}

static void Scene_Extent(const RadianceExport *radiance, InstanceList *instances) {
    Cuboid box = {{0, 0, 0}, {0, 0, 0}};
    InstanceList list = instances ? *instances : NULL;
    ObjectInstance *preview = CSG_Preview_Instance(radiance);
    if (preview && list && list->instance == preview && preview->wireframe) {
        Wireframe *w = list->instance->wireframe;
        Widen(&box, Bounds_From_Vertices_2(w->vertices, w->num_vertices));
    } else {
        for (InstanceList e = list; e; e = e->next) {
            ObjectInstance *o = e->instance;
            if (!o || !o->world_vertices || o->num_real_vertices <= 0) continue;
            Widen(&box, Bounds_From_Vertices_2(o->world_vertices, o->num_real_vertices));
        }
    }
    // rad refuses a zone without depth along an axis (the empty scene's
    // point, a flat scene's plane): such an axis gets half the largest
    // extent on either side, or 1 when the box is a point.
    double *low[3] = {&box.min.x, &box.min.y, &box.min.z};
    double *high[3] = {&box.max.x, &box.max.y, &box.max.z};
    double largest = 0;
    for (int i = 0; i < 3; i++)
        if (*high[i] - *low[i] > largest) largest = *high[i] - *low[i];
    double pad = largest > 0 ? largest / 2 : 1;
    for (int i = 0; i < 3; i++)
        if (!(*high[i] > *low[i])) {
            *low[i] -= pad;
            *high[i] += pad;
        }
    char text[6 * 32];
    snprintf(text, sizeof text, "%1.5g %1.5g %1.5g %1.5g %1.5g %1.5g", box.min.x, box.max.x,
             box.min.y, box.max.y, box.min.z, box.max.z);
    Set_Radiance_Zone_Text(&current_scene, text);
}

void Radiance_Scene_Extent(InstanceList *instances) { Scene_Extent(NULL, instances); }

// ---- names ----

char *Radiance_Base_Name(const char *file_name, int preview) {
    char *copy = Strdup_Or_Exit(file_name ? file_name : "");
    if (!preview) {
        char *dot = strrchr(copy, '.');
        if (dot && strcmp(dot, ".rif") == 0) *dot = '\0';
    }
    return copy;
}

static int Is_Blank_Or_Control(unsigned char c) { return c <= ' ' || c == 0x7f; }

static bool Is_Shell_Safe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// rad hands the project's file names to a shell: only characters that no
// shell reads as more than themselves survive, and a leading "-" would be
// an option to the programs it runs.
char *Radiance_Word(const char *text) {
    const char *slash = text ? strrchr(text, '/') : NULL;
    const char *leaf = slash ? slash + 1 : (text ? text : "");
    char *word = Strdup_Or_Exit(leaf);
    for (char *p = word; *p; p++)
        if (!Is_Shell_Safe((unsigned char)*p)) *p = '_';
    if (word[0] == '-') word[0] = '_';
    return word;
}

// The names of one scene file.
struct RadianceNames {
    // Each object gets an identifier of its own, made of its name without
    // white space, so that no name can break a line or start a command line.
    std::unordered_set<std::string> used_identifiers;
    // Per stem, the next number to try for it: a stem shared by many objects
    // costs one look-up each, not one per object named so before.
    std::unordered_map<std::string, long> next_numbers;
    // Numbers of the attribute records whose plastics were named in this file.
    HashTable material_numbers;
    long next_material_number;
    // Material names handed out in this file (freed at its end).
    std::set<std::string> material_names;
};

static void End_Scene_Names(RadianceExport *radiance) {
    if (!radiance->names) return;
    Hash_Free(radiance->names->material_numbers);
    delete radiance->names;
    radiance->names = NULL;
}

static void Begin_Scene_Names(RadianceExport *radiance) {
    End_Scene_Names(radiance);
    radiance->names = new RadianceNames;
    radiance->names->material_numbers = Hash_Create();
    radiance->names->next_material_number = 0;
}

// oconv reads a word into 512 bytes and a comment line into 2048: a stem
// this long leaves room for a number, "_ring" or a face number, and a
// comment keeps its line.
static const size_t MAX_STEM = 96;
static const size_t MAX_COMMENT = 200;

// Where a text of at most `limit` bytes may end without splitting a UTF-8
// character.
static size_t Cut_At(const std::string &text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t at = limit;
    while (at > 0 && ((unsigned char)text[at] & 0xC0) == 0x80) at--;
    return at;
}

static std::string Clean_Name(const char *name) {
    std::string out;
    for (const char *p = name ? name : ""; *p && out.size() <= MAX_STEM; p++) {
        unsigned char c = (unsigned char)*p;
        // "." would let a name look like another object's polygon.
        out += Is_Blank_Or_Control(c) || c == '.' || c == '"' || c == '\\' ? '_' : (char)c;
    }
    out.resize(Cut_At(out, MAX_STEM));
    if (out.empty()) out = "object";
    // A leading "!" would make a primitive line a command line.
    if (out[0] == '!') out[0] = '_';
    // The plastics' names are this file's own.
    if (out.compare(0, 9, "material_") == 0) out = "obj_" + out;
    return out;
}

static bool Identifier_Free(const RadianceNames *names, const std::string &id) {
    const std::unordered_set<std::string> &used = names->used_identifiers;
    return !used.count(id) && !used.count(id + "_mat") && !used.count(id + "_ring");
}

// A fresh identifier for one written object; its "_mat" and "_ring" forms
// are kept for it too.
static std::string Object_Identifier(RadianceExport *radiance, const char *name) {
    std::string stem = Clean_Name(name);
    RadianceNames *names = radiance->names;
    if (!names) return stem;
    std::string id = stem;
    if (!Identifier_Free(names, id)) {
        long &n = names->next_numbers[stem];
        if (n < 2) n = 2;
        do id = stem + "_" + std::to_string(n++);
        while (!Identifier_Free(names, id));
    }
    names->used_identifiers.insert(id);
    names->used_identifiers.insert(id + "_mat");
    names->used_identifiers.insert(id + "_ring");
    return id;
}

// A comment line's text: the name with its control characters made blanks,
// cut short where oconv would no longer read it as one line.
static std::string Comment_Text(const char *name) {
    std::string out = name ? name : "";
    if (out.size() > MAX_COMMENT) out = out.substr(0, Cut_At(out, MAX_COMMENT)) + "...";
    for (char &c : out)
        if ((unsigned char)c < ' ' || c == 0x7f) c = ' ';
    return out;
}

static const char *Material_Name_Of(RadianceExport *radiance, Attributes *attributes) {
    RadianceNames *names = radiance->names;
    // Outside a scene file nothing is numbered.
    if (!names) return "material_0";
    char name[48];
    long number;
    void *value = Hash_Get(names->material_numbers, (HashKey)attributes);
    if (value == HASH_NOT_FOUND) {
        number = names->next_material_number++;
        Hash_Insert(names->material_numbers, (HashKey)attributes, (void *)(intptr_t)number);
    } else {
        number = (long)(intptr_t)value;
    }
    snprintf(name, sizeof name, "material_%ld", number);
    return names->material_names.insert(name).first->c_str();
}

// ---- materials ----

int Write_Radiance_Plastic(FILE *file, Attributes *a, const char *name) {
    fprintf(file, "void plastic %s\n0\n0\n", name);
    return fprintf(file, "5 %1.5g %1.5g %1.5g %1.5g 0\n", (double)(a->colour.red * a->diffuse),
                   (double)(a->colour.green * a->diffuse), (double)(a->colour.blue * a->diffuse),
                   (double)a->specular);
}

static const char *Radiance_Text(Attributes *a) {
    if (!a || !a->defined || !a->use_target_text) return NULL;
    const char *text = a->target_text[Radiance];
    return text && *text ? text : NULL;
}

int Radiance_Object_Material(FILE *file, RadianceExport *radiance, Attributes *attributes,
                             bool *inward, bool *open, const char **material) {
    *inward = false;
    *open = false;
    if (!attributes || !attributes->defined) {
        // Radiance leaves a surface of modifier "void" out of the scene: an
        // object without a surface of its own gets the default surface, as
        // the other renderers show it.
        Attributes *fallback = Default_Attributes();
        if (fallback == attributes || !fallback->defined) {
            *material = Material_Name_Of(radiance, fallback);
            return Write_Radiance_Plastic(file, fallback, *material);
        }
        return Radiance_Object_Material(file, radiance, fallback, inward, open, material);
    }
    const char *text = Radiance_Text(attributes);
    if (text) {
        *material = text;
        *inward = attributes->transform_texture != 0;
        *open = attributes->open != 0;
        return 1;
    }
    *material = Material_Name_Of(radiance, attributes);
    return Write_Radiance_Plastic(file, attributes, *material);
}

void Radiance_Face_Material(RadianceExport *radiance, Attributes *attributes, const char **material,
                            const char *default_name, bool *inward) {
    if (!attributes || !attributes->defined) {
        *material = default_name;
        return;
    }
    const char *text = Radiance_Text(attributes);
    if (text) {
        *material = text;
        *inward = attributes->transform_texture != 0;
        return;
    }
    *material = Material_Name_Of(radiance, attributes);
}

int Write_Radiance_Face_Materials(FILE *file, RadianceExport *radiance, Wireframe *wireframe) {
    int outcome = 1;
    for (int i = 0; wireframe && i < wireframe->num_attributes; i++) {
        bool inward, open;
        const char *name;
        outcome = Radiance_Object_Material(file, radiance, wireframe->attributes[i], &inward, &open,
                                           &name);
    }
    return outcome;
}

// ---- geometry helpers ----

static int Write_Point(FILE *file, Vector v) {
    return fprintf(file, "%1.15g %1.15g %1.15g", v.x, v.y, v.z);
}

static Vector Through(const Transformation *t, Vector p) {
    return VAdd(MVMul(t->matrix, p), t->displacement);
}

static int Header(FILE *file, RadianceExport *radiance, ObjectInstance *instance, bool *inward,
                  bool *open, const char **material) {
    fprintf(file, "#\n# %s\n#\n", Comment_Text(instance->name).c_str());
    return Radiance_Object_Material(file, radiance, instance->attributes, inward, open, material);
}

static bool Within(double d2, double r2) { return d2 > r2 - EPSILON && d2 < r2 + EPSILON; }

// ---- polygons ----

static int Write_Polygon_Range(FILE *file, RadianceExport *radiance, Wireframe *w, const char *id,
                               const char *material, bool inward, int count) {
    int outcome = 1;
    bool current_inward = inward;
    for (int i = 0; w && i < count && i < w->num_faces; i++) {
        Face *face = &w->faces[i];
        if (face->num_vertices < 3) continue;
        const char *face_material = material;
        Radiance_Face_Material(radiance, face->attributes, &face_material, material,
                               &current_inward);
        fprintf(file, "%s polygon %s.%d\n0\n0\n%d\n", face_material, id, i,
                3 * (int)face->num_vertices);
        for (int k = 0; k < face->num_vertices; k++) {
            int corner = current_inward ? k : face->num_vertices - 1 - k;
            int index = face->vertex_indices[corner];
            Vector v = index >= 0 && index < w->num_vertices ? w->vertices[index] : Vec(0, 0, 0);
            fprintf(file, "\t");
            Write_Point(file, v);
            outcome = fprintf(file, "\n");
        }
    }
    return outcome;
}

// The object name argument is the identifier the polygons are numbered under.
int Write_Radiance_Polygons(FILE *file, RadianceExport *radiance, Wireframe *wireframe,
                            const char *object_name, const char *default_material, bool inward) {
    return Write_Polygon_Range(file, radiance, wireframe, object_name, default_material, inward,
                               wireframe ? wireframe->num_faces : 0);
}

// ---- lights ----

// A Radiance polygon emits only to the side its corners turn around
// counter-clockwise; the area light shines along its own -z axis, as its
// drawn square faces, so the corners go in the order that faces there,
// mirrored placements included.
static void Write_Area_Light_Corners(FILE *file, ObjectInstance *instance,
                                     const Transformation *t) {
    Vector corners[4];
    for (int i = 0; i < 4; i++) corners[i] = Through(t, Export_World_Vertex(instance, i));
    Vector normal = VCross(VSub(corners[1], corners[0]), VSub(corners[2], corners[1]));
    Vector shines = MVMul(t->matrix, MVMul(instance->transform.matrix, Vec(0, 0, -1)));
    bool reverse = VDot(normal, shines) < 0;
    for (int i = 0; i < 4; i++) {
        fprintf(file, "\t");
        Write_Point(file, corners[reverse ? 3 - i : i]);
        fprintf(file, "\n");
    }
}

// How bright a light is. POV-Ray's lights do not fall off: a diffuse
// surface of colour c and coefficient k facing a light of colour C at any
// distance shows c*k*C, and the picture holds that value as it is. A
// Radiance plastic of reflectance c*k under the irradiance E has the
// radiance c*k*E/pi, and Radiance's pictures are shown through a display
// gamma of 2.2 (ra_ppm, ximage). So each light is given the irradiance
//     E = pi * g * C,   g = 0.5^1.2 = 0.435,
// at the scene's distance D: there a surface that POV-Ray shows at one
// half gives the same pixel in both ((g * 0.5)^(1/2.2) = 0.5), and darker
// and lighter ones stay close. D is the distance from the light to the
// middle of the exported objects' box, and never less than half its
// diagonal, so that a light among the objects is measured at their size.
//  - point light: a sphere of radius r and radiance L has the intensity
//    L*pi*r^2, so E = L*pi*r^2/D^2 and L = g*C*D^2/r^2;
//  - spotlight: the same sphere, but Radiance measures a spotlight from its
//    focus, as far behind it as its direction vector is long (1), so
//    E = L*pi*r^2/(D+1)^2 and L = g*C*(D+1)^2/r^2;
//  - area light: a polygon of area S gives E = L*S/D^2 along its normal, so
//    L = pi*g*C*D^2/S;
//  - directional light: a distant source of solid angle W gives E = L*W at
//    every distance, so L = pi*g*C/W.
// The scene's ambient light A is one level, so it is matched exactly: POV-Ray
// shows it on a white surface as the pixel A, Radiance shows rpict's
// ambient value av there as av^(1/2.2), so av = A^2.2 (a surface of the
// usual diffuse 0.6 then shows 0.8 of POV-Ray's pixel).
const double RADIANCE_LIGHT_SCALE = 0.43527528164806206;  // 0.5^1.2
static const double RADIANCE_GAMMA = 2.2;

static const double LIGHT_SPHERE_RADIUS = 0.2;
// The background's radiance: pfilt refuses to expose a picture whose mean
// is below about a millionth, and this stays near black beside any lit face.
static const double BACKGROUND_LEVEL = 1e-5;
// A directional light is a distant source as wide as the sun.
static const double SOURCE_ANGLE = 0.5;

// The distance a light at that place is measured at.
static double Radiance_Light_Distance(const RadianceExport *radiance, Vector position) {
    Vector centre = Vec(0, 0, 0);
    double least = 0;
    if (radiance && radiance->have_light_reference) {
        centre = radiance->light_reference_centre;
        least = radiance->light_reference_half_diagonal;
    }
    double d = sqrt(VMod2(VSub(position, centre)));
    if (d < least) d = least;
    // A light at the middle of a scene without size.
    return d > 1e-6 ? d : 1;
}

// The box of the objects the lights shine on: every exported object but
// the lights; the camera's look-at point when there is none.
static void Set_Light_Reference(RadianceExport *radiance, ExportScene *scene) {
    Cuboid box = {{0, 0, 0}, {0, 0, 0}};
    bool any = false;
    ObjectInstance *preview = CSG_Preview_Instance(radiance);
    for (InstanceList e = scene->instances; e; e = e->next) {
        ObjectInstance *o = e->instance;
        if (!o || !o->base || o->layer == 1 || Obj_Is_Light(o->base->type)) continue;
        Cuboid part;
        if (o == preview && o->wireframe) {
            part = Bounds_From_Vertices_2(o->wireframe->vertices, o->wireframe->num_vertices);
        } else if (o->world_vertices && o->num_real_vertices > 0) {
            part = Bounds_From_Vertices_2(o->world_vertices, o->num_real_vertices);
        } else {
            continue;
        }
        if (any) {
            Widen(&box, part);
        } else {
            box = part;
            any = true;
        }
    }
    radiance->have_light_reference = 1;
    if (any) {
        radiance->light_reference_centre = VScale(0.5, VAdd(box.min, box.max));
        radiance->light_reference_half_diagonal = 0.5 * sqrt(VMod2(VSub(box.max, box.min)));
    } else {
        radiance->light_reference_centre = scene->camera.look_at;
        radiance->light_reference_half_diagonal = 0;
    }
}

// A light's radiance in the floats of Radiance's colours: a light far from
// a scene of great size stays the brightest they hold.
static double Light_Level(float channel, double scale) {
    double level = channel * scale;
    if (std::isnan(level)) return 0;
    if (level > FLT_MAX) return FLT_MAX;
    if (level < -FLT_MAX) return -FLT_MAX;
    return level;
}

static void Write_Light_Material(FILE *file, const char *type, const char *name, ColourVector c,
                                 double scale) {
    fprintf(file, "void %s %s_mat\n0\n0\n", type, name);
    fprintf(file, "%s %1.5g %1.5g %1.5g", strcmp(type, "spotlight") == 0 ? "7" : "3",
            Light_Level(c.red, scale), Light_Level(c.green, scale), Light_Level(c.blue, scale));
}

int Write_Radiance_Light(FILE *file, RadianceExport *radiance, ObjectInstance *instance,
                         const Transformation *t) {
    if (!instance || !instance->base) return 1;
    static const Transformation identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
    if (!t) t = &identity;
    std::string id = Object_Identifier(radiance, instance->name);
    const char *name = id.c_str();
    ColourVector c = {1, 1, 1};
    if (instance->attributes) c = instance->attributes->intensity;
    int type = instance->base->type;
    Vector position = Through(t, instance->transform.displacement);
    double reach = Radiance_Light_Distance(radiance, position);
    double point_scale =
        RADIANCE_LIGHT_SCALE * reach * reach / (LIGHT_SPHERE_RADIUS * LIGHT_SPHERE_RADIUS);
    switch ((ObjectType)type) {
        case light_obj:
            Write_Light_Material(file, "light", name, c, point_scale);
            fprintf(file, "\n");
            break;
        case spotlight_obj: {
            Vector rim = Through(t, Export_World_Vertex(instance, 0));
            Vector axis = Through(t, Export_World_Vertex(instance, 8));
            Vector apex = Through(t, Export_World_Vertex(instance, 9));
            Vector a = VUnit(VSub(rim, apex)), b = VUnit(VSub(axis, apex));
            double d = VDot(a, b);
            if (d > 1) d = 1;
            if (d < -1) d = -1;
            double angle = acos(d) * 180.0 / M_PI;
            if (instance->attributes && instance->attributes->invert) {
                b = VNeg(b);
                angle += 90;
            }
            // Radiance takes the cone's full angle, from rim to rim.
            angle *= 2;
            double focus = reach + 1;
            Write_Light_Material(
                file, "spotlight", name, c,
                RADIANCE_LIGHT_SCALE * focus * focus / (LIGHT_SPHERE_RADIUS * LIGHT_SPHERE_RADIUS));
            fprintf(file, " %1.5g ", angle);
            Write_Point(file, b);
            fprintf(file, "\n");
            break;
        }
        case arealight_obj: {
            Vector corners[4];
            Vector middle = Vec(0, 0, 0);
            for (int i = 0; i < 4; i++) {
                corners[i] = Through(t, Export_World_Vertex(instance, i));
                middle = VAdd(middle, VScale(0.25, corners[i]));
            }
            double area =
                0.5 *
                sqrt(VMod2(VCross(VSub(corners[2], corners[0]), VSub(corners[3], corners[1]))));
            double far = Radiance_Light_Distance(radiance, middle);
            double scale = area > 1e-12 ? M_PI * RADIANCE_LIGHT_SCALE * far * far / area : 0;
            Write_Light_Material(file, "light", name, c, scale);
            fprintf(file, "\n%s_mat polygon %s\n0\n0\n12\n", name, name);
            Write_Area_Light_Corners(file, instance, t);
            return fprintf(file, "\n");
        }
        case dirlight_obj: {
            // It travels from its origin out along its axis, towards its
            // vertex 0; a source is named by the way back to it.
            Vector from = Through(t, Export_World_Vertex(instance, 5));
            Vector to = Through(t, Export_World_Vertex(instance, 0));
            Vector back = VSub(from, to);
            if (VMod2(back) < 1e-26) back = Vec(0, 0, 1);
            double half = SOURCE_ANGLE / 2 * M_PI / 180.0;
            double solid_angle = 2 * M_PI * (1 - cos(half));
            Write_Light_Material(file, "light", name, c, M_PI * RADIANCE_LIGHT_SCALE / solid_angle);
            fprintf(file, "\n%s_mat source %s\n0\n0\n4 ", name, name);
            Write_Point(file, VUnit(back));
            fprintf(file, " %1.5g\n", SOURCE_ANGLE);
            return fprintf(file, "\n");
        }
        CASE_NOT_A_LIGHT:  // the object writers' business
            return Export_Unknown_Type(Radiance, type);
    }
    fprintf(file, "%s_mat sphere %s\n0\n0\n4 ", name, name);
    Write_Point(file, position);
    fprintf(file, " %1.5g\n", LIGHT_SPHERE_RADIUS);
    return fprintf(file, "\n");
}

// ---- objects ----

int Write_Radiance_Alias(FILE *file, RadianceExport *radiance, ObjectInstance *instance) {
    bool inward, open;
    const char *material;
    Header(file, radiance, instance, &inward, &open, &material);
    const char *text = instance->aliases ? instance->aliases[Radiance] : NULL;
    int outcome = 1;
    size_t macro = strlen(attributes_macro);
    const char *p = text ? text : "";
    for (; *p;) {
        if (strncmp(p, attributes_macro, macro) == 0) {
            outcome = fprintf(file, "%s", material);
            p += macro;
        } else {
            outcome = fputc((unsigned char)*p, file) == EOF ? -1 : 1;
            p++;
        }
    }
    // The next object's comment must start a line of its own.
    if (p > text && p[-1] != '\n') outcome = fprintf(file, "\n");
    return outcome;
}

// The number of triangles at the end of a triangulated copy that come from
// the last `faces` faces of the base's untriangulated wireframe.
static int Trailing_Triangles(ObjectInstance *instance, Wireframe *triangulated, int faces) {
    Wireframe *plain = Dense_Wireframe(instance->base, Instance_Dense_Level(instance), 0);
    if (!plain || plain->num_faces < faces) return 0;
    int total = 0, trailing = 0;
    for (int i = 0; i < plain->num_faces; i++) {
        int n = plain->faces[i].num_vertices > 2 ? plain->faces[i].num_vertices - 2 : 0;
        total += n;
        if (i >= plain->num_faces - faces) trailing += n;
    }
    // Only when the copy is the face-by-face fan of that wireframe.
    return total == triangulated->num_faces ? trailing : 0;
}

int Write_Radiance_Generic(FILE *file, RadianceExport *radiance, ObjectInstance *instance) {
    Wireframe *w = Instance_Wireframe(instance, 1);
    bool inward, open;
    const char *material;
    Header(file, radiance, instance, &inward, &open, &material);
    std::string id = Object_Identifier(radiance, instance->name);
    // Primitives carry no face records; a mesh that does gets their plastics.
    Write_Radiance_Face_Materials(file, radiance, w);
    int count = w ? w->num_faces : 0;
    if (w && open) {
        int type = instance->base->type;
        if (type == cylinder_obj) count -= Trailing_Triangles(instance, w, 2);
        if (type == cone_obj) count -= Trailing_Triangles(instance, w, 1);
    }
    Write_Polygon_Range(file, radiance, w, id.c_str(), material, inward, count);
    Free_Wireframe(w);
    return fprintf(file, "\n");
}

int Write_Radiance_Sphere(FILE *file, RadianceExport *radiance, ObjectInstance *instance) {
    int n = instance->num_real_vertices;
    if (!instance->world_vertices || n < 1 || instance->num_vertices <= n)
        return Write_Radiance_Generic(file, radiance, instance);
    Vector centre = instance->world_vertices[instance->num_vertices - 1];
    double r2 = VMod2(VSub(instance->world_vertices[0], centre)), d2 = r2;
    for (int i = 1; i < n; i++) {
        d2 = VMod2(VSub(instance->world_vertices[i], centre));
        if (!Within(d2, r2)) return Write_Radiance_Generic(file, radiance, instance);
    }
    bool inward, open;
    const char *material;
    Header(file, radiance, instance, &inward, &open, &material);
    std::string id = Object_Identifier(radiance, instance->name);
    fprintf(file, "%s %s %s\n0\n0\n4 ", material, inward ? "bubble" : "sphere", id.c_str());
    Write_Point(file, instance->transform.displacement);
    fprintf(file, " %1.15g\n", sqrt(d2));
    return fprintf(file, "\n");
}

static int Write_Ring(FILE *file, const char *material, const char *id, Vector centre,
                      Vector normal, double radius) {
    fprintf(file, "%s ring %s_ring\n0\n0\n\t8\n\t", material, id);
    Write_Point(file, centre);
    fprintf(file, "\n\t");
    Write_Point(file, normal);
    return fprintf(file, "\n\t0.0 %1.15g\n", radius);
}

int Write_Radiance_Cylinder(FILE *file, RadianceExport *radiance, ObjectInstance *instance) {
    int n = instance->num_real_vertices, h = n / 2;
    Vector *v = instance->world_vertices;
    if (!v || n < 2 || instance->num_vertices < n + 2)
        return Write_Radiance_Generic(file, radiance, instance);
    Vector c0 = v[n], c1 = v[n + 1];
    double r2 = VMod2(VSub(v[0], c0)), d2 = r2;
    for (int i = 1; i < n; i++) {
        d2 = VMod2(VSub(v[i], i < h ? c0 : c1));
        if (!Within(d2, r2)) return Write_Radiance_Generic(file, radiance, instance);
    }
    Vector axis = VSub(c0, c1);
    double dot = VDot(axis, VSub(v[0], c0));
    if (!(dot > -EPSILON && dot < EPSILON)) return Write_Radiance_Generic(file, radiance, instance);

    bool inward, open;
    const char *material;
    Header(file, radiance, instance, &inward, &open, &material);
    std::string id = Object_Identifier(radiance, instance->name);
    if (inward)
        fprintf(file, "%s tube %s\n0\n0\n7\n\t ", material, id.c_str());
    else
        fprintf(file, "%s cylinder %s\n0\n0\n7\n\t", material, id.c_str());
    Write_Point(file, c0);
    fprintf(file, "\n\t");
    Write_Point(file, c1);
    fprintf(file, "\n\t%1.15g\n", sqrt(r2));
    if (!open) {
        Vector normal = inward ? VNeg(axis) : axis;
        Write_Ring(file, material, id.c_str(), c0, normal, sqrt(d2));
        Write_Ring(file, material, id.c_str(), c1, VNeg(normal), sqrt(d2));
    }
    return fprintf(file, "\n");
}

int Write_Radiance_Cone(FILE *file, RadianceExport *radiance, ObjectInstance *instance) {
    int n = instance->num_real_vertices;
    Vector *v = instance->world_vertices;
    if (!v || n < 2 || instance->num_vertices < n + 1)
        return Write_Radiance_Generic(file, radiance, instance);
    Vector base = v[n], apex = v[0];
    double r2 = VMod2(VSub(v[1], base)), d2 = r2;
    for (int i = 2; i < n; i++) {
        d2 = VMod2(VSub(v[i], base));
        if (!Within(d2, r2)) return Write_Radiance_Generic(file, radiance, instance);
    }
    Vector axis = VSub(apex, base);
    double dot = VDot(axis, VSub(v[1], base));
    if (!(dot > -EPSILON && dot < EPSILON)) return Write_Radiance_Generic(file, radiance, instance);

    bool inward, open;
    const char *material;
    Header(file, radiance, instance, &inward, &open, &material);
    std::string id = Object_Identifier(radiance, instance->name);
    fprintf(file, "%s %s %s\n0\n0\n8\n\t", material, inward ? "cup" : "cone", id.c_str());
    Write_Point(file, apex);
    fprintf(file, "\n\t");
    Write_Point(file, base);
    fprintf(file, "\n\t0.0 %1.15g\n", sqrt(d2));
    if (!open) Write_Ring(file, material, id.c_str(), base, inward ? axis : VNeg(axis), sqrt(d2));
    return fprintf(file, "\n");
}

int Write_Radiance_Plane(FILE *file, RadianceExport *radiance, ObjectInstance *instance) {
    bool inward, open;
    const char *material;
    Header(file, radiance, instance, &inward, &open, &material);
    std::string id = Object_Identifier(radiance, instance->name);
    static const Vector square[4] = {{10, 10, 0}, {-10, 10, 0}, {-10, -10, 0}, {10, -10, 0}};
    Vector corners[4];
    for (int i = 0; i < 4; i++) corners[i] = Through(&instance->transform, square[i]);
    int32_t indices[4] = {0, 1, 2, 3};
    int32_t normal_indices[4] = {0, 0, 0, 0};
    Vector normal = Vec(0, 0, 1);
    Face face = {indices, normal_indices, 4, normal, NULL};
    Wireframe w;
    memset(&w, 0, sizeof w);
    w.vertices = corners;
    w.num_vertices = w.num_real_vertices = 4;
    w.vertex_normals = &normal;
    w.num_vertex_normals = 1;
    w.faces = &face;
    w.num_faces = 1;
    Write_Radiance_Polygons(file, radiance, &w, id.c_str(), material, inward);
    return fprintf(file, "\n");
}

int Write_Radiance_Wireframe_Object(FILE *file, RadianceExport *radiance,
                                    ObjectInstance *instance) {
    fprintf(file, "#\n# %s\n#\n", Comment_Text(instance->name).c_str());
    Wireframe *w;
    bool own = instance == CSG_Preview_Instance(radiance) && instance->wireframe;
    if (own) {
        w = instance->wireframe;
    } else {
        w = Instance_Wireframe(instance, 1);
    }
    bool inward, open;
    const char *material;
    Radiance_Object_Material(file, radiance, instance->attributes, &inward, &open, &material);
    Write_Radiance_Face_Materials(file, radiance, w);
    std::string id = Object_Identifier(radiance, instance->name);
    Write_Radiance_Polygons(file, radiance, w, id.c_str(), material, inward);
    Free_Wireframe(w);
    if (own) instance->wireframe = NULL;
    return fprintf(file, "\n");
}

int Write_Radiance_Aggregate_Lights(FILE *file, RadianceExport *radiance, InstanceList *members,
                                    const Transformation *transform) {
    int outcome = 1;
    for (InstanceList e = members ? *members : NULL; e; e = e->next) {
        ObjectInstance *m = e->instance;
        if (!m || !m->base) continue;
        // The construction layer is never exported, inside aggregates neither.
        if (m->layer == 1) continue;
        if (Obj_Is_Light(m->base->type)) {
            outcome = Write_Radiance_Light(file, radiance, m, transform);
        } else if (m->base->type == aggregate_obj && m->base->tree) {
            Transformation inner;
            inner.matrix = Matrix_Multiply(transform->matrix, m->transform.matrix);
            inner.displacement = Through(transform, m->transform.displacement);
            outcome = Write_Radiance_Aggregate_Lights(
                file, radiance, &((AggregateData *)m->base->tree)->members, &inner);
        }
    }
    return outcome;
}

int Write_Radiance_Aggregate(FILE *file, RadianceExport *radiance, ObjectInstance *instance) {
    Write_Radiance_Wireframe_Object(file, radiance, instance);
    AggregateData *data = instance->base ? (AggregateData *)instance->base->tree : NULL;
    if (data) Write_Radiance_Aggregate_Lights(file, radiance, &data->members, &instance->transform);
    return fprintf(file, "\n");
}

// One object of the list, by its type.
static int Write_Radiance_Object(FILE *file, RadianceExport *radiance, ObjectInstance *o) {
    switch (o->base->type) {
        case cube_obj:
        case triangle_obj:
        case torus_obj:
        case bezier_obj:
            return Write_Radiance_Generic(file, radiance, o);
        case sphere_obj:
            return Write_Radiance_Sphere(file, radiance, o);
        case cylinder_obj:
            return Write_Radiance_Cylinder(file, radiance, o);
        case cone_obj:
            return Write_Radiance_Cone(file, radiance, o);
        case plane_obj:
            return Write_Radiance_Plane(file, radiance, o);
        case light_obj:
        case spotlight_obj:
        case arealight_obj:
        case dirlight_obj:
            return Write_Radiance_Light(file, radiance, o, NULL);  // in world coordinates
        case csg_obj:
        case wireframe_obj:
            return Write_Radiance_Wireframe_Object(file, radiance, o);
        case aggregate_obj:
            return Write_Radiance_Aggregate(file, radiance, o);
        case last_obj:
            break;
    }
    return Export_Unknown_Type(Radiance, o->base->type);
}

int Write_Radiance_Instances(FILE *file, RadianceExport *radiance, InstanceList *instances) {
    int outcome = 1;
    for (InstanceList e = instances ? *instances : NULL; e; e = e->next) {
        ObjectInstance *o = e->instance;
        if (!o || !o->base || o->layer == 1) continue;
        if (o->aliases && o->aliases[Radiance])
            outcome = Write_Radiance_Alias(file, radiance, o);
        else
            outcome = Write_Radiance_Object(file, radiance, o);
    }
    return outcome;
}

int Write_Radiance_Scene(FILE *file, RadianceExport *radiance, ExportScene *scene) {
    char when[64];
    Export_Time_Line(time(NULL), when, sizeof when);
    Begin_Scene_Names(radiance);
    fprintf(file, "# File generated by Kivo\n# %s\n", when);
    if (const char *declarations = scene->source->Declarations[Radiance])
        fprintf(file, "#\n# Declarations\n#\n%s\n\n", declarations);
    Set_Light_Reference(radiance, scene);
    radiance->names->used_identifiers.insert({"kivo_background", "kivo_sky"});
    // rad's automatic exposure stops at a picture that is black all over;
    // rays that leave the scene meet a background far dimmer than anything
    // lit, so that a view of nothing still has a level to expose.
    fprintf(file, "void glow kivo_background\n0\n0\n4 %1.5g %1.5g %1.5g 0\n", BACKGROUND_LEVEL,
            BACKGROUND_LEVEL, BACKGROUND_LEVEL);
    fprintf(file, "kivo_background source kivo_sky\n0\n0\n4 0 0 1 360\n\n");
    if (scene->extra_light) Write_Radiance_Light(file, radiance, scene->extra_light, NULL);
    Write_Radiance_Instances(file, radiance, &scene->instances);
    int outcome = fprintf(file, "\n");
    End_Scene_Names(radiance);
    if (outcome >= 0 && (fflush(file) != 0 || ferror(file))) outcome = -1;
    return outcome;
}

// ---- the project file ----

// A number of the options dialog that rad and the programs it runs read.
// The exposure is a multiplier, or f-stops when negative (rad reads a
// leading "-" so); either way the picture's floats must hold what it
// makes. The indirect count is an int to which rad adds 1 at high quality.
static bool Exposure_In_Range(double value) {
    if (!std::isfinite(value) || value == 0) return false;
    double multiplier = value > 0 ? value : pow(2, value);
    return multiplier >= FLT_MIN && multiplier <= FLT_MAX;
}

// Reads the field's text as a number, as far as it reads as one: 0 when it
// does not start with one (left out without a word), -1 when it is a
// number out of range (left out, and the user is told), 1 when good.
static int Read_Exposure(const char *text, double *value) {
    if (!text) return 0;
    char *end;
    float single = strtof(text, &end);
    if (end == text) return 0;
    *value = (double)single;
    return Exposure_In_Range(*value) ? 1 : -1;
}

static int Read_Indirect(const char *text, int *value) {
    if (!text) return 0;
    char *end;
    errno = 0;
    long long wide = strtoll(text, &end, 10);
    if (end == text) return 0;
    if (errno == ERANGE || wide < INT_MIN || wide >= INT_MAX) return -1;
    *value = (int)wide;
    return 1;
}

static void Tell_Left_Out(const char *field, const char *text) {
    std::string shown = text ? text : "";
    if (shown.size() > 60) shown = shown.substr(0, Cut_At(shown, 60)) + "...";
    for (char &c : shown)
        if ((unsigned char)c < ' ' || c == 0x7f) c = ' ';
    std::string message = "The " + std::string(field) + " value " + shown +
                          " is no number Radiance reads: the project file leaves " + field +
                          " out.";
    Popup_Error(message.c_str(), main_window.shell, "Warning");
}

// A colour channel of the ambient light as rpict's ambient value: no
// negative light, and nothing beyond what its floats hold.
static double Ambient_Level(float value) {
    if (!(value > 0)) return 0;
    double level = pow((double)value, RADIANCE_GAMMA);
    return level < FLT_MAX ? level : FLT_MAX;
}

static const char *Level(int value) { return value == 1 ? "LOW" : value == 2 ? "MEDIUM" : "HIGH"; }

// A value of the project file on one line: control characters made blanks.
static std::string One_Line(const char *text) {
    std::string out = text ? text : "";
    for (char &c : out)
        if ((unsigned char)c < ' ' || c == 0x7f) c = ' ';
    return out;
}

int Write_Radiance_Rif(FILE *project, RadianceExport *radiance, const char *scene_name,
                       ExportScene *scene) {
    const RadianceOptions options = Radiance_Options_As_Set(&scene->source->radiance_options);
    char when[64];
    Export_Time_Line(time(NULL), when, sizeof when);
    fprintf(project, "# File generated by Kivo\n# %s\n", when);
    fprintf(project, "\n");
    fprintf(project, "ZONE = %s %s\n", options.zone == 1 ? "I" : "E",
            One_Line(options.zone_text).c_str());
    double exposure;
    int exposure_read = Read_Exposure(options.exposure_text, &exposure);
    if (exposure_read > 0) fprintf(project, "EXPOSURE = %1g\n", exposure);
    if (exposure_read < 0) Tell_Left_Out("EXPOSURE", options.exposure_text);
    fprintf(project, "VARIABILITY = %s\n", Level(options.variability));
    fprintf(project, "DETAIL = %s\n", Level(options.detail));
    fprintf(project, "QUALITY = %s\n", Level(options.quality));
    int indirect;
    int indirect_read = Read_Indirect(options.indirect_text, &indirect);
    if (indirect_read > 0) fprintf(project, "INDIRECT = %0d\n", indirect);
    if (indirect_read < 0) Tell_Left_Out("INDIRECT", options.indirect_text);
    // The light that reaches every surface besides the lights' own is the
    // scene's ambient light, matched to POV-Ray's pixel (see
    // Write_Radiance_Light), in place of the level rad would guess from the
    // zone: with rad's guess its automatic exposure lifts the ambient to
    // mid-grey and the lights vanish in it.
    fprintf(project, "render = -av %1.5g %1.5g %1.5g\n", Ambient_Level(scene->ambient[0]),
            Ambient_Level(scene->ambient[1]), Ambient_Level(scene->ambient[2]));
    fprintf(project, "\n");
    char *base = Radiance_Word(radiance->radiance_base_name ? radiance->radiance_base_name : "");
    char *scene_word = Radiance_Word(scene_name);
    fprintf(project, "OCTREE = %s.oct\n", base);
    fprintf(project, "PICTURE = %s\n", base);
    fprintf(project, "AMBFILE = %s.amb\n", base);
    fprintf(project, "\nscene = %s\n\n", scene_word);
    free(base);
    free(scene_word);

    const Camera *c = &scene->camera;
    // An unset size is the window's; the statement is left to its default
    // when there is no window to measure either.
    int width = c->image_width ? c->image_width : main_window.width;
    int height = c->image_height ? c->image_height : main_window.height;
    if (width > 0 && height > 0) fprintf(project, "RESOLUTION = %d %d\n\n", width, height);
    Vector d = VSub(c->look_at, c->location);
    fprintf(project, "view = kivo -vtv -vp %1.15g %1.15g %1.15g", c->location.x, c->location.y,
            c->location.z);
    fprintf(project, " -vd %1.15g %1.15g %1.15g", d.x, d.y, d.z);
    fprintf(project, " -vu %1.15g %1.15g %1.15g", c->up.x, c->up.y, c->up.z);
    // The horizontal angle spans the picture's width and the vertical one
    // follows from its shape: rpict would otherwise shrink the picture to the
    // angles' own shape.
    double hfov, vfov;
    Camera_Picture_Fov(c, &hfov, &vfov);
    fprintf(project, " -vh %1.15g -vv %1.15g\n", hfov, vfov);
    int outcome = fprintf(project, "\n");
    if (outcome >= 0 && (fflush(project) != 0 || ferror(project))) outcome = -1;
    return outcome;
}

int Write_Radiance_Files(FILE *project, FILE *scene_file, RadianceExport *radiance,
                         const char *scene_name, ExportScene *scene) {
    int ok = Write_Radiance_Rif(project, radiance, scene_name, scene) >= 0 &&
             Write_Radiance_Scene(scene_file, radiance, scene) >= 0;
    if (!ok) {
        Popup_Error("Write Failed!", main_window.shell, "Error");
        return 0;
    }
    return 1;
}

// ---- the driver ----

// A new file of that name, made exclusively: an existing file or link of
// the name is never written through.
static FILE *Create_Exclusive(const char *name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return NULL;
    FILE *file = fdopen(fd, "w");
    if (!file) close(fd);
    return file;
}

static char *Joined(const char *a, const char *b) {
    size_t la = strlen(a), lb = strlen(b);
    char *out = (char *)Alloc_Or_Exit(la + lb + 2);
    memcpy(out, a, la);
    memcpy(out + la, b, lb + 1);
    return out;
}

// In a preview of a CSG tree the first instance has no wireframe yet: its
// tree is evaluated here. 0 when the evaluation gives nothing.
static int Prepare_CSG_Preview(RadianceExport *radiance, ExportScene *scene) {
    ObjectInstance *first = scene->instances ? scene->instances->instance : NULL;
    if (!first || first->wireframe || !first->base || first->base->type != csg_obj) return 1;
    Wireframe *evaluated =
        first->base->tree ? Generate_CSG_Wireframe((CSGNode *)first->base->tree, 0, 0) : NULL;
    if (!evaluated || evaluated->num_faces == 0) {
        Free_Wireframe(evaluated);
        return 0;
    }
    first->wireframe = Simplify_Wireframe(evaluated);
    if (first->wireframe != evaluated) Free_Wireframe(evaluated);
    radiance->radiance_csg_preview = 1;
    radiance->csg_preview_instance = first;
    return 1;
}

// The scene file's name: the base with its last component made one word.
static char *Scene_File_Name(const char *base) {
    const char *slash = strrchr(base, '/');
    size_t directory = slash ? (size_t)(slash - base) + 1 : 0;
    char *word = Radiance_Word(base);
    char *prefix = (char *)Alloc_Or_Exit(directory + 1);
    memcpy(prefix, base, directory);
    prefix[directory] = '\0';
    char *stem = Joined(prefix, word);
    char *name = Joined(stem, ".rad");
    free(prefix);
    free(word);
    free(stem);
    return name;
}

// The user chose a name that rad's shell would read as more than a name:
// the files beside the project are named otherwise, and the user is told.
static void Tell_Of_Safe_Names(const char *base) {
    const char *slash = strrchr(base, '/');
    const char *leaf = slash ? slash + 1 : base;
    char *word = Radiance_Word(base);
    if (strcmp(word, leaf) != 0) {
        std::string message =
            "rad runs its commands through a shell, so the export's files keep only letters, "
            "digits, \".\", \"_\" and \"-\" in their names: the project names " +
            std::string(word) + ".rad, " + word + ".oct, " + word + ".amb and the picture " + word +
            ".";
        Popup_Error(message.c_str(), main_window.shell, "Warning");
    }
    free(word);
}

// The wireframe made for a CSG-tree preview goes with the export.
static void Drop_CSG_Preview_Wireframe(RadianceExport *radiance) {
    ObjectInstance *preview = CSG_Preview_Instance(radiance);
    if (preview) {
        Free_Wireframe(preview->wireframe);
        preview->wireframe = NULL;
    }
    radiance->csg_preview_instance = NULL;
}

static int Finish(RadianceExport *radiance, int result) {
    Drop_CSG_Preview_Wireframe(radiance);
    free(radiance->radiance_base_name);
    radiance->radiance_base_name = NULL;
    return result;
}

int Export_Radiance(FILE *file, const char *file_name, ExportScene *scene, int preview) {
    RadianceExport record = {};
    record.radiance_base_name = Radiance_Base_Name(file_name, preview);
    RadianceExport *radiance = &record;

    if (preview && !Prepare_CSG_Preview(radiance, scene)) {
        Popup_Error("The CSG object is empty: nothing to preview.", main_window.shell, "Error");
        return Finish(radiance, 0);
    }
    Scene_Extent(radiance, &scene->instances);
    // Nobody to ask (no display): the record as it stands.
    if (model_hooks.radiance_export && model_hooks.radiance_export->ask_options &&
        !model_hooks.radiance_export->ask_options()) {
        // Nothing written: a caller that writes through a temporary keeps the old file.
        return Finish(radiance, 0);
    }

    char *scene_name = Scene_File_Name(radiance->radiance_base_name);
    Tell_Of_Safe_Names(radiance->radiance_base_name);
    FILE *scene_file;
    if (preview) {
        scene_file = Create_Exclusive(scene_name);
    } else {
        scene_file = Replace_File_Open(scene_name);
    }
    if (!scene_file) {
        char message[FILENAME_MAX + 64];
        snprintf(message, sizeof message, "Unable to open file %s: %s", scene_name,
                 strerror(errno));
        Popup_Error(message, main_window.shell, "Error");
        free(scene_name);
        return Finish(radiance, 0);
    }
    if (preview) {
        char *base = radiance->radiance_base_name;
        Add_Temporary_File(scene_name);
        char *octree = Joined(base, ".oct"), *ambient = Joined(base, ".amb");
        Add_Temporary_File(octree);
        Add_Temporary_File(ambient);
        free(octree);
        free(ambient);
    }
    int result = Write_Radiance_Files(file, scene_file, radiance, scene_name, scene);
    if (preview) {
        if (fclose(scene_file) != 0 && result) {
            Popup_Error("Write Failed!", main_window.shell, "Error");
            result = 0;
        }
    } else if (!Replace_File_Close(scene_file, result) && result) {
        Popup_Error("Write Failed!", main_window.shell, "Error");
        result = 0;
    }
    free(scene_name);
    return Finish(radiance, result);
}
