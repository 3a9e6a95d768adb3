// The reader of older scene files: the section loop, the scene-wide sections
// as the older versions have them, the base objects with the older
// wireframe record, and the instance and CSG sections.
#include "files/old_reader.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "objects/attributes.h"
#include "objects/scene.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "objects/csg_types.h"
#include "objects/radiance_options.h"
#include "files/scanner.h"
#include "objects/targets.h"
#include "files/scene_reader.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/camera.h"
#include "objects/camera_object.h"
#include "objects/declarations.h"
#include "objects/density.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/normals.h"
#include "objects/triangulate.h"
#include "objects/user_base_table.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

// The array holds pointers, so records already handed out stay where they are when it grows from 8
// to 16 and on. The read owns the records until Free_Attribute_Sets.
static Attributes *New_Attribute_Set(SceneRead *read) {
    if (read->num_attribute_sets == read->max_attribute_sets) {
        read->max_attribute_sets = read->max_attribute_sets ? read->max_attribute_sets * 2 : 8;
        read->attribute_sets = More(read->attribute_sets, Attributes *, read->max_attribute_sets);
    }
    Attributes *record = New_Attributes(NULL, 1);
    read->attribute_sets[read->num_attribute_sets++] = record;
    return record;
}

// Wireframes do not depend on these records any more by the time this runs: Copy_Face_Attributes
// has given each its own copies.
static void Free_Attribute_Sets(SceneRead *read) {
    for (int i = 0; i < read->num_attribute_sets; i++) {
        Free_Attributes(read->attribute_sets[i]);
        free(read->attribute_sets[i]);
    }
    free(read->attribute_sets);
    read->attribute_sets = NULL;
    read->num_attribute_sets = read->max_attribute_sets = 0;
}

// ---- scene-wide sections ----

// A window's view block: into its viewport (resizing its view) when loading.
static int Read_Window_View(SceneRead *read, WindowInfo *window, bool load) {
    // When merging, the block is still parsed, with nowhere to store it, so that the scanner ends
    // up on the token after it.
    if (!load) return Read_Viewport(read, NULL, NULL, NULL);
    int token = Read_Viewport(read, &window->viewport, NULL, &window->axes);
    if (read->failed) return 0;
    // The new size is only noted in follow_up here, not applied. A width of 0 means no size to ask
    // for.
    if (window->viewport.screen_width != 0) {
        int i = Read_Window_Index(window);
        read->follow_up.resize[i] = true;
        read->follow_up.width[i] = window->viewport.screen_width;
        read->follow_up.height[i] = window->viewport.screen_height;
    }
    window->magnification = window->viewport.magnification;
    return token;
}

// The Layer section; below 0.911 the numbers are one less than they get.
static int Read_Old_Layers(SceneRead *read) {
    // If the next free layer is 5, a merge gets offset 4, or 5 for a file below 0.911. Without a
    // merge the offsets are 0 and 1.
    read->layer_offset = read->merging ? Next_Layer_Number(read->scene) - 1 : 0;
    if (read->scene->scene_version < 0.911) read->layer_offset++;
    return Read_Layer_Records(read);
}

// Files from 0.92 on hold the three components as floats, earlier ones as integers that
// Read_Old_Colour_Integer converts. They are read whether or not load is set, to keep the scanner
// in step.
int Read_Old_Ambient(SceneRead *read, bool load) {
    float colour[3];
    for (int i = 0; i < 3; i++) {
        if (read->scene->scene_version >= 0.92) {
            if (!Read_Float(read, colour + i)) return 0;
        } else {
            double value;
            if (!Read_Old_Colour_Integer(read, &value)) return 0;
            colour[i] = (float)value;
        }
    }
    return Keep_Ambient(read, colour[0], colour[1], colour[2], load);
}

// Up to 0.82 there is a single text, filed under the scene's current renderer. When loading, that
// is the one set by a camera section earlier in the file, so section order matters; with NoTarget
// the text is read and dropped.
int Read_Old_Declarations(SceneRead *read, bool merge) {
    if (read->scene->scene_version <= 0.82) {
        if (Next_Token(read) != STRING) return Malformed_Input(read);
        // Clearing the scanner's pointer moves ownership of the string here, so it has to be freed
        // on every path from now on. The same pattern is used wherever this reader takes a string.
        char *text = read->scanner.string;
        read->scanner.string = NULL;
        if (read->scene->target_renderer != NoTarget)
            Set_Declarations(read->scene, read->scene->target_renderer, text, merge);
        free(text);
        return Next_Token(read);
    }
    // POV-Ray, Rayshade, two lost texts, Radiance, RenderMan, VRML.
    static const int targets[7] = {POVray, Rayshade, -1, -1, Radiance, Renderman, VRML};
    // All seven strings must be present. The two marked -1 are read and thrown away, because a
    // text's position alone says which renderer it belongs to.
    for (int i = 0; i < 7; i++) {
        if (Next_Token(read) != STRING) return Malformed_Input(read);
        char *text = read->scanner.string;
        read->scanner.string = NULL;
        if (targets[i] >= 0) Set_Declarations(read->scene, targets[i], text, merge);
        free(text);
    }
    return Next_Token(read);
}

// The camera object's part (above 0.81), after its shown flag.
static int Read_Camera_Object_Part(SceneRead *read, int shown, bool load,
                                   bool *camera_object_read) {
    // The integer is the identity under which the file's instances refer to the camera object. It
    // is mapped to the scene's own camera object even when merging, so that such references still
    // resolve.
    if (Next_Token(read) != INT) return Malformed_Input(read);
    Map_Identity(read, read->scanner.long_value, Read_Camera_Object(read), ID_INSTANCE);
    Transformation t;
    if (Next_Token(read) != LEX_TRANSFORM) return Malformed_Input(read);
    if (!Read_Exact_Vector(read, &t.matrix.x) || !Read_Exact_Vector(read, &t.matrix.y) ||
        !Read_Exact_Vector(read, &t.matrix.z) || !Read_Exact_Vector(read, &t.displacement))
        return 0;
    int token;
    // Both branches leave token on the first token after the features, which has to be the
    // dependents keyword.
    if (read->scene->scene_version < 0.924) {
        token = Read_Old_Camera_Feature_Block(read, load);
    } else {
        if (Next_Token(read) != LEX_FEATURES) return Malformed_Input(read);
        if (load) {
            // The features read take the places of the camera object's own
            // only once the whole list is in. Those of an earlier camera
            // section go, and the references they left pending with them.
            Forget_Unresolved_References(read, Read_Camera_Object(read));
            Remove_All_References(Read_Camera_Object(read));
            if (!Read_Old_Features(read, Read_Camera_Object(read))) return 0;
            Old_Note_References(read, Read_Camera_Object(read));
        } else {
            // When merging, the features are parsed into a throwaway instance. It must be zeroed,
            // since its features pointer is tested and freed even after a failed read.
            ObjectInstance scratch;
            memset(&scratch, 0, sizeof scratch);
            int ok = Read_Old_Features(read, &scratch);
            if (scratch.features) Free_Features(&scratch);
            if (!ok) return 0;
        }
        token = Next_Token(read);
    }
    if (read->failed) return 0;
    // The dependents are made again from the references; they are only checked.
    int n;
    if (token != LEX_DEPENDENTS || !Read_Integer(read, &n)) return Malformed_Input(read);
    if (n < 0) return Malformed_Input(read);
    // Each dependent is a pair of integers, so n = 2 takes four tokens.
    for (int i = 0; i < n; i++) {
        int count;
        if (Next_Token(read) != INT || !Read_Integer(read, &count)) return Malformed_Input(read);
    }
    // The transformation and the shown flag are applied only after the whole part has parsed, so a
    // malformed dependents list leaves them as they were.
    if (load) {
        Transform_Read_Instance(read, Read_Camera_Object(read), t);
        Read_Camera_Object(read)->flags = shown ? DISPLAYED : 0;
        read->follow_up.camera_shown_changed = true;
        *camera_object_read = true;
    }
    return Next_Token(read);
}

// "Radiance" and its seven option values.
static int Read_Radiance_Options(SceneRead *read) {
    // The strings start as null and the reads are nested, so a failure at any depth falls through
    // to the same three frees. Set_Radiance_Options must copy what it keeps, because the strings
    // are freed right after it. The 1 returned only signals success; it is not a token.
    int zone, variability, detail, quality;
    char *zone_text = NULL, *exposure = NULL, *indirect = NULL;
    int token = 0;
    if (Read_Integer(read, &zone) && Next_Token(read) == STRING) {
        zone_text = read->scanner.string;
        read->scanner.string = NULL;
        if (Next_Token(read) == STRING) {
            exposure = read->scanner.string;
            read->scanner.string = NULL;
            if (Read_Integer(read, &variability) && Read_Integer(read, &detail) &&
                Read_Integer(read, &quality) && Next_Token(read) == STRING) {
                indirect = read->scanner.string;
                read->scanner.string = NULL;
                Set_Radiance_Options(read->scene, zone, zone_text, exposure, variability, detail,
                                     quality, indirect);
                token = 1;
            }
        }
    }
    if (!token && !read->failed) Malformed_Input(read);
    free(zone_text);
    free(exposure);
    free(indirect);
    return token;
}

// Reads an optional camera object part, the renderer's keyword and then the view fields. Returns
// the first token that belongs to none of them, for the section loop to handle.
int Read_Old_Camera(SceneRead *read, Camera *cam, bool load, bool *camera_object_read) {
    int token = Next_Token(read);
    if (token == INT && read->scene->scene_version > 0.81) {
        token = Read_Camera_Object_Part(read, read->scanner.int_value, load, camera_object_read);
        if (read->failed) return 0;
    }
    // The two dropped renderers are turned into NoTarget before the check for a negative target,
    // so files that name them still load.
    int target = Target_By_Keyword(Scene_Lex_Keyword_Text(token));
    if (token == LEX_TARNWICK || token == LEX_TARNSCOPE)
        target = NoTarget;  // renderers no longer supported
    if (target < 0) {
        Scene_Read_Report(read, "Error: Camera type expected file %s line %d\n",
                          Read_File_Name(read), read->scanner.line);
        return -1;
    }
    // The Radiance options stand between the keyword and the view fields, so they have to be
    // consumed before the field loop.
    if (target == Radiance && !Read_Radiance_Options(read)) return 0;
    if (load) read->scene->target_renderer = target;
    // A camera section counts as defined unless the default keyword turns up among its fields.
    cam->defined = 1;
    // Fields may come in any order and a repeated one overwrites the earlier value. Fields that
    // are absent keep what cam already held.
    for (;;) {
        token = Next_Token(read);
        switch (token) {
            case LEX_LOOKFROM:
                if (!Read_Single_Vector(read, &cam->location)) return 0;
                break;
            case LEX_LOOKAT:
                if (!Read_Single_Vector(read, &cam->look_at)) return 0;
                break;
            case LEX_LOOKUP:
                if (!Read_Single_Vector(read, &cam->up)) return 0;
                break;
            case LEX_EYEDIST:
                if (!Read_Float(read, &cam->eye_distance)) return 0;
                break;
            case LEX_HFOV:
                if (!Read_Float(read, &cam->hfov)) return 0;
                break;
            case LEX_VFOV:
                if (!Read_Float(read, &cam->vfov)) return 0;
                break;
            case LEX_SCREEN:
                token = Next_Token(read);
                // A missing number ends the section: the token found instead goes back to the
                // caller.
                if (token != INT) return token;
                cam->image_width = (uint16_t)read->scanner.int_value;
                token = Next_Token(read);
                if (token != INT) return token;
                cam->image_height = (uint16_t)read->scanner.int_value;
                break;
            case LEX_DEFAULT:
                cam->defined = 0;
                break;
            case LEX_UP:
            case LEX_RIGHT:
                // One token after either keyword is consumed and dropped; left in place, it would
                // reach the default case and end the section.
                Next_Token(read);
                break;
            default:
                return token;
        }
    }
}

// ---- the older wireframe record ----

static int Wireframe_Malformed(SceneRead *read) {
    // An error already reported is kept and not covered by this more general one. The 0 lets
    // callers return the result directly.
    if (!read->failed) Scene_Read_Fatal(read, "Malformed wireframe line %d\n", read->scanner.line);
    return 0;
}

static bool Wire_Number(SceneRead *read, double *value) {
    return Token_Number(read, Next_Token(read), value) != 0;
}

static bool Wire_Vector(SceneRead *read, Vector *v) {
    return Wire_Number(read, &v->x) && Wire_Number(read, &v->y) && Wire_Number(read, &v->z);
}

static bool Wire_Integer(SceneRead *read, int *value) {
    // Strict about the token type: a float is refused, unlike in Wire_Number, which leaves the
    // decision to Token_Number.
    if (Next_Token(read) != INT) return false;
    *value = read->scanner.int_value;
    return true;
}

// Grows an array by doubling so that it holds at least need elements; a
// count read from a file thus costs only what the file really holds.
#define GROW(array, type, capacity, need)             \
    do {                                              \
        if ((need) > (capacity)) {                    \
            int grown_ = (capacity) ? (capacity) : 8; \
            while (grown_ < (need)) grown_ *= 2;      \
            (array) = More((array), type, grown_);    \
            (capacity) = grown_;                      \
        }                                             \
    } while (0)

// Attribute records are left alone, because at this stage the faces only point at records the read
// owns. A face that is only partly read is fine as long as it was zeroed first.
static void Free_Faces(Face *faces, int count) {
    for (int i = 0; i < count; i++) {
        free(faces[i].vertex_indices);
        free(faces[i].normal_indices);
    }
    free(faces);
}

// Every face that names an attribute record gets a copy of its own in the
// wireframe, shared with the other faces that name the same record.
static void Copy_Face_Attributes(Wireframe *w) {
    // The table maps a record's address to its copy: faces naming A, A, B and none end up with two
    // copies, the first two faces sharing one. It is created only when some face names a record.
    // The copies are needed because the wireframe outlives the read's attribute sets.
    HashTable copies = NULL;
    for (int f = 0; f < w->num_faces; f++) {
        Attributes *named = w->faces[f].attributes;
        if (!named) continue;
        if (!copies) copies = Hash_Create();
        void *copy = Hash_Get(copies, (HashKey)(uintptr_t)named);
        if (copy == HASH_NOT_FOUND) {
            Attributes *record = New(Attributes, 1);
            Copy_Attributes(record, named);
            w->attributes = More(w->attributes, Attributes *, w->num_attributes + 1);
            w->attributes[w->num_attributes++] = record;
            Hash_Insert(copies, (HashKey)(uintptr_t)named, record);
            copy = record;
        }
        w->faces[f].attributes = (Attributes *)copy;
    }
    if (copies) Hash_Free(copies);
}

// Returns the token after the wireframe, or 0 with *wireframe left null. A wireframe of the first
// list comes back triangulated; one of the second list keeps its faces as read.
int Read_Old_Wireframe(SceneRead *read, Wireframe **wireframe, bool *full, bool second_list) {
    *wireframe = NULL;
    *full = false;
    int token = Next_Token(read);
    if (token == LEX_FULL) {
        *full = true;
        token = Next_Token(read);
    }
    if (token != INT || read->scanner.int_value < 0) return Wireframe_Malformed(read);
    int n = read->scanner.int_value;
    // The second list of files below 0.9209 counts the centre among its vertices.
    bool centre_counted = second_list && read->scene->scene_version < 0.9209;
    if (centre_counted && n < 1) return Wireframe_Malformed(read);
    // In a second list of version 0.91, a count of 9 means 8 real vertices followed by the centre.
    // In any other case a count of 8 means 8 real vertices, and the centre is added below at the
    // origin.
    int num_real = centre_counted ? n - 1 : n;
    // Keeps num_real + 1, the vertex count with the centre, within an int32_t.
    if (num_real >= INT32_MAX - 1) return Wireframe_Malformed(read);

    // Everything the malformed label frees is initialised before the first goto. C++ also forbids
    // jumping over an initialisation, which is why f_count and the variables of this kind are set
    // up here or declared without a value.
    Vector *vertices = NULL;
    int vertex_capacity = 0;
    Face *faces = NULL;
    int face_capacity = 0, num_faces = 0;
    Vector *normals = NULL;
    bool with_normals = false;
    Wireframe *w = NULL;

    for (int i = 0; i < n; i++) {
        GROW(vertices, Vector, vertex_capacity, i + 1);
        if (!Wire_Vector(read, vertices + i)) goto malformed;
    }
    if (!centre_counted) {
        GROW(vertices, Vector, vertex_capacity, n + 1);
        vertices[n] = Vec(0, 0, 0);
    }

    int f_count;
    if (!Wire_Integer(read, &f_count) || f_count < 0) goto malformed;
    for (int f = 0; f < f_count; f++) {
        int k;
        if (!Wire_Integer(read, &k) || k < 3) goto malformed;
        GROW(faces, Face, face_capacity, num_faces + 1);
        // The face is counted before its corners are read, so that Free_Faces also releases one
        // that breaks off halfway. Zeroing it makes its array pointers valid to free from the
        // start.
        Face *face = faces + num_faces++;
        memset(face, 0, sizeof *face);
        int corner_capacity = 0;
        for (int c = 0; c < k; c++) {
            int index;
            // Faces join real vertices only; the edge table has no others.
            if (!Wire_Integer(read, &index) || index < 0 || index >= num_real) goto malformed;
            // Both index arrays grow in step through 4, 8 and 16, so a triangle needs a single
            // allocation each.
            if (c + 1 > corner_capacity) {
                int grown = corner_capacity ? corner_capacity * 2 : 4;
                face->vertex_indices = More(face->vertex_indices, int32_t, grown);
                face->normal_indices = More(face->normal_indices, int32_t, grown);
                corner_capacity = grown;
            }
            face->vertex_indices[c] = index;
            // Normals in these files are stored per vertex, so a corner uses the same index for
            // both.
            face->normal_indices[c] = index;
            face->num_vertices = c + 1;
        }
        token = Next_Token(read);
        // The token type alone tells two forms apart: an integer is an attribute identity with the
        // three normal components after it, a float is already the normal's x.
        if (token == INT) {
            // Identity 0 (or one not read before) leaves the object's own attributes.
            face->attributes =
                read->scanner.long_value
                    ? (Attributes *)Lookup_Identity(read, read->scanner.long_value, ID_ATTRIBUTES)
                    : NULL;
            if (!Wire_Vector(read, &face->normal)) goto malformed;
        } else if (token == FLOAT) {
            face->normal.x = read->scanner.double_value;
            if (!Wire_Number(read, &face->normal.y) || !Wire_Number(read, &face->normal.z))
                goto malformed;
        } else {
            goto malformed;
        }
    }

    token = Next_Token(read);
    if (token == LEX_NORMAL) {
        with_normals = true;
        // Asks for at least one element, so that a wireframe without vertices does not request an
        // empty block.
        normals = New(Vector, num_real ? num_real : 1);
        for (int i = 0; i < num_real; i++)
            if (!Wire_Vector(read, normals + i)) goto malformed;
        // The centre has a normal in the file too. It is read only to reach the next token, since
        // w counts num_real normals.
        if (centre_counted) {
            Vector dropped;
            if (!Wire_Vector(read, &dropped)) goto malformed;
        }
        token = Next_Token(read);
    }

    // From here on w owns the vertices, faces and normals, so there must be no jump to malformed
    // after this point.
    w = New(Wireframe, 1);
    memset(w, 0, sizeof *w);
    w->vertices = vertices;
    // The centre is the last vertex, at index num_real. It is counted here but not among the real
    // vertices, and no face refers to it.
    w->num_vertices = num_real + 1;
    w->num_real_vertices = num_real;
    w->faces = faces;
    w->num_faces = num_faces;
    if (with_normals) {
        w->vertex_normals = normals;
        w->num_vertex_normals = num_real;
    }
    // Done before triangulating, while the faces still point at the read's records, so that the
    // wireframe handed to Triangulate_Wireframe already has its own.
    Copy_Face_Attributes(w);
    if (!with_normals) Compute_Vertex_Normals(w, (float)(M_PI / 4));
    if (!second_list) {
        // The result is a separate wireframe, so the polygonal one is freed once it has been made.
        Wireframe *triangulated = Triangulate_Wireframe(w);
        Free_Wireframe(w);
        w = triangulated;
    }
    *wireframe = w;
    return token;

// Reached only while w is still null, so the arrays are freed one by one; those not yet allocated
// are null.
malformed:
    free(vertices);
    Free_Faces(faces, num_faces);
    free(normals);
    return Wireframe_Malformed(read);
}

// Fills records the caller already has, unlike Read_Sets_And_Wireframe, which makes them. A count
// of 0 just returns the next token.
int Read_Old_Attribute_Sets(SceneRead *read, Attributes **records, int count) {
    int token = Next_Token(read);
    for (int i = 0; i < count; i++) {
        if (token != LEX_ATTRIBUTES) return Malformed_Input(read);
        token = Read_Old_Attributes(read, records[i], records[i]);
        if (read->failed) return 0;
    }
    return token;
}

// c attribute sets (the count is the current token's value), then the
// keyword "Wireframe" and one wireframe of the given list.
static int Read_Sets_And_Wireframe(SceneRead *read, int count, Wireframe **wireframe, bool *full,
                                   bool second) {
    // The sets go into the read's list and not into this wireframe, whose faces find them through
    // their identities.
    if (count < 0) return Malformed_Input(read);
    // Sets are made as they are read; they stay until the read ends.
    int token = Next_Token(read);
    for (int i = 0; i < count; i++) {
        if (token != LEX_ATTRIBUTES) return Malformed_Input(read);
        Attributes *set = New_Attribute_Set(read);
        token = Read_Old_Attributes(read, set, set);
        if (read->failed) return 0;
    }
    if (token != LEX_WIREFRAME) return Malformed_Input(read);
    return Read_Old_Wireframe(read, wireframe, full, second);
}

// L + 1 wireframes of one list, each after its "Wireframe" (the first
// keyword being the current token). full gets the last one's flag.
static int Read_Wireframe_List(SceneRead *read, Wireframe **list, int levels, bool *full,
                               bool second) {
    // Starts out as the keyword because the caller has already consumed the first one. Later
    // rounds check the token that followed the previous wireframe.
    int token = LEX_WIREFRAME;
    for (int i = 0; i < levels; i++) {
        if (token != LEX_WIREFRAME) {
            Malformed_Input(read);
            break;
        }
        token = Read_Old_Wireframe(read, list + i, full, second);
        if (read->failed) break;
    }
    // After a failure every slot is freed and set to null, so that the caller's
    // Free_Wireframe_Slots does not free the same wireframes again.
    if (read->failed) {
        for (int i = 0; i < levels; i++) {
            Free_Wireframe(list[i]);
            list[i] = NULL;
        }
        return 0;
    }
    return token;
}

// Slots start as null so that a list filled only in part can be released.
static Wireframe **New_Wireframe_Slots(int count) {
    Wireframe **slots = New(Wireframe *, count);
    for (int i = 0; i < count; i++) slots[i] = NULL;
    return slots;
}

static void Free_Wireframe_Slots(Wireframe **slots, int count) {
    if (!slots) return;
    for (int i = 0; i < count; i++) Free_Wireframe(slots[i]);
    free(slots);
}

// One user base block, its name already read. Returns the token after it.
static int Read_Old_Base(SceneRead *read, char *name) {
    // The block runs: optional kind, identity, reference count, the tree for a CSG base, optional
    // density level, then the wireframes. Without a kind keyword it is a CSG base.
    int token = Next_Token(read);
    ObjectType kind = csg_obj;
    if (token == LEX_CSG || token == LEX_WIREFRAME) {
        kind = token == LEX_CSG ? csg_obj : wireframe_obj;
        token = Next_Token(read);
    }
    if (token != INT) return Malformed_Input(read);
    long identity = read->scanner.long_value;
    int reference;
    if (Next_Token(read) != LEX_REFERENCE || !Read_Integer(read, &reference))
        return Malformed_Input(read);

    CSGNode *tree = NULL;
    // On failure Read_Old_CSG_Tree has already discarded what it built, so there is nothing to
    // clean up yet. From here on the tree has to be discarded on every failing path.
    if (kind == csg_obj) {
        tree = Read_Old_CSG_Tree(read, NULL);
        if (!tree) return 0;
    }
    int levels = 0;
    token = Next_Token(read);
    // The integer is the highest density level, not a count: 2 means three wireframes, for levels
    // 0 to 2. When it is absent there is just level 0.
    if (token == INT) {
        levels = read->scanner.int_value;
        token = Next_Token(read);
    }
    // Checked before the slots are allocated, because levels + 1 sizes the arrays.
    if (levels < 0 || levels > MAX_DENSITY_LEVEL) {
        Old_Discard_Tree(read, tree);
        return Malformed_Input(read);
    }

    bool full = false, second_full = false;
    Wireframe **first = New_Wireframe_Slots(levels + 1);
    Wireframe **second = NULL;
    if (token == LEX_WIREFRAME) {
        token = Read_Wireframe_List(read, first, levels + 1, &full, false);
    } else if (kind == wireframe_obj && token == INT) {
        // A wireframe base puts the number of its attribute sets ahead of the keyword, and has
        // only one wireframe here, kept in slot 0.
        token = Read_Sets_And_Wireframe(read, read->scanner.int_value, first, &full, false);
    } else {
        Malformed_Input(read);
    }

    BaseObject *base = NULL;
    if (!read->failed && kind == csg_obj) {
        // The second list comes from the file if it is there. Otherwise, when the last wireframe
        // of the first list was marked full, it is computed from the tree for each level.
        if (token == LEX_WIREFRAME) {
            second = New_Wireframe_Slots(levels + 1);
            token = Read_Wireframe_List(read, second, levels + 1, &second_full, true);
        } else if (full) {
            second = New_Wireframe_Slots(levels + 1);
            for (int i = 0; i <= levels; i++) second[i] = Full_CSG_Wireframe(tree, i);
        }
        if (!read->failed) {
            base = Add_CSG_Base(read->scene, tree, name, levels, first, second, reference, full);
            // The new base now owns both arrays, and nulling the pointers keeps the frees below
            // away from them. If no base was made they are still ours to free.
            if (base) first = second = NULL;
        }
    } else if (!read->failed) {
        Wireframe *display = NULL;
        // A further integer announces the optional display wireframe, with its own attribute sets
        // before it.
        if (token == INT) {
            bool unused;
            token = Read_Sets_And_Wireframe(read, read->scanner.int_value, &display, &unused, true);
        }
        if (!read->failed) {
            // Without a display wireframe the first one is shown, and the
            // triangulated form is made from it.
            base = display ? Add_Wireframe_Base(read->scene, name, display, first[0], reference)
                           : Add_Wireframe_Base(read->scene, name, first[0], NULL, reference);
            // On success the base has taken the wireframe but not the slot array, so only slot 0
            // is cleared and the array is still freed below. On failure first[0] goes with the
            // array, and display, which is in no array, is freed here.
            if (base)
                first[0] = NULL;
            else
                Free_Wireframe(display);
        }
    }
    Free_Wireframe_Slots(first, levels + 1);
    Free_Wireframe_Slots(second, levels + 1);
    // Covers both a read that failed and a base the scene did not accept; the tree was handed to
    // nobody in either case.
    if (!base) {
        Old_Discard_Tree(read, tree);
        return read->failed ? 0 : Malformed_Input(read);
    }
    // Mapped only once the base exists, so that an identity never leads to a base that was given
    // up.
    Map_Identity(read, identity, base, ID_BASE);
    Note_Read_Base(read, base);
    return token;
}

int Read_Old_Base_Objects(SceneRead *read) {
    int token = Next_Token(read);
    // The twelve built-in bases first; further integers are passed over.
    for (int i = 0; token == INT; i++) {
        // The position in the list decides: the integer at index i is the file's identity for
        // built-in base i. Both bounds are checked, as the scene may hold fewer bases than the
        // constant says.
        if (i < NUM_BUILTIN_BASES && i < read->scene->num_base_objects)
            Map_Identity(read, read->scanner.long_value, read->scene->base_objects[i], ID_BASE);
        token = Next_Token(read);
    }
    while (token == STRING && !read->failed) {
        char *name = read->scanner.string;
        read->scanner.string = NULL;
        token = Read_Old_Base(read, name);
        // The name stays ours, so the base must have made its own copy. This differs from
        // instances, which take their name over.
        free(name);
    }
    return read->failed ? 0 : token;
}

// ---- instances and CSG trees ----

// A tree the read gives up: its nodes go, its leaves become orphans (they
// may be named by identities until the read ends).
static void Old_Discard_Node(CSGNode *node, void *read) {
    // The leaf's instance is not freed with its node, because the identity table may still point
    // to it. Old_Free_Orphans releases it after End_Identity_Read.
    if (node->op == LEAF) Old_Orphan_Instance((SceneRead *)read, node->instance);
    free(node);
}

void Old_Discard_Tree(SceneRead *read, CSGNode *node) {
    // Nodes are visited bottom up since each is freed when visited; a parent freed first would
    // take the links to its operands with it.
    Walk_CSG_Tree_Bottom_Up(node, Old_Discard_Node, read);
}

int Read_Old_Instances(SceneRead *read) {
    // Holds this section's instances a second time, just to tell whether the main window needs a
    // redraw. Freeing it leaves main_instances as it is.
    InstanceList made = NULL;
    int token = Next_Token(read);
    while (token == STRING && !read->failed) {
        char *name = read->scanner.string;  // the record takes the name over
        read->scanner.string = NULL;
        ObjectInstance *instance = Read_Old_Instance(read, name);
        // A null instance without a failed read is skipped, and the section goes on.
        if (instance) {
            // In file order after what the window holds, as the current
            // reader does: the same content gives the same scene.
            Append_Element(&read->scene->main_instances, instance);
            // Visibility is looked up as each instance arrives, so it reflects the layers known at
            // that moment.
            if (Layer_Visible(read->scene, instance->layer)) instance->flags |= DISPLAYED;
            Note_Read_Instance(read, instance);
            Append_Element(&made, instance);
        }
        token = Next_Token(read);
    }
    if (made) Note_Read_Redraw(read, &main_window);
    Free_List(made);
    return read->failed ? 0 : token;
}

// Where the next node read goes: an operand slot of its operator (or the
// caller's root) and that operator.
struct OldTreeSlot {
    // Null for the root when the caller passes no parent.
    CSGNode *parent;
    CSGNode **slot;
};

// Prefix order read with a stack of the operand slots still to fill, so a
// tree of any depth is read in bounded stack. A node hangs in its slot as
// soon as it is made, so giving up discards the whole tree from its root.
CSGNode *Read_Old_CSG_Tree(SceneRead *read, CSGNode *parent) {
    // Returns null only on failure, and then nothing is left for the caller to free.
    CSGNode *root = NULL;
    std::vector<OldTreeSlot> pending;
    pending.push_back({parent, &root});
    // Each operator fills one slot and opens two, each leaf just fills one, so the loop stops by
    // itself when the tree is complete. For union "a" difference "b" "c": "a" goes to the left of
    // the union, the difference to its right, then "b" and "c" fill the difference.
    while (!pending.empty()) {
        OldTreeSlot at = pending.back();
        pending.pop_back();
        CSGNode *node = New(CSGNode, 1);
        // Zeroing makes both operands null, which is how a slot not yet filled looks when a
        // half-read tree is discarded.
        memset(node, 0, sizeof *node);
        node->parent = at.parent;
        int token = Next_Token(read);
        switch (token) {
            case STRING: {
                char *name = read->scanner.string;
                read->scanner.string = NULL;
                ObjectInstance *instance = Read_Old_Instance(read, name);
                if (!instance) {
                    // This node is not hung in the tree yet, so discarding from the root would
                    // miss it.
                    free(node);
                    if (!read->failed)
                        Scene_Read_Fatal(read, "Unable to load CSG instance line %d\n",
                                         read->scanner.line);
                    Old_Discard_Tree(read, root);
                    return NULL;
                }
                node->op = LEAF;
                node->instance = instance;
                Note_Read_Instance(read, instance);
                *at.slot = node;
                break;
            }
            case LEX_UNION:
            case LEX_INTERSECTION:
            case LEX_DIFFERENCE:
                node->op = token == LEX_UNION          ? UNION
                           : token == LEX_INTERSECTION ? INTERSECTION
                                                       : DIFFERENCE;
                *at.slot = node;
                // The left operand comes first in the file.
                pending.push_back({node, &node->right});
                // Pushed last so that it is popped first; swapping the two pushes would exchange
                // the operands, which changes the result of a difference.
                pending.push_back({node, &node->left});
                break;
            default:
                // As with a failed leaf, the loose node is freed on its own before the tree.
                free(node);
                if (!read->failed)
                    Scene_Read_Fatal(read, "Unknown CSG Op token %d int %ld line %d\n", token,
                                     (long)read->scanner.int_value, read->scanner.line);
                Old_Discard_Tree(read, root);
                return NULL;
        }
    }
    return root;
}

int Read_Old_CSG_Window(SceneRead *read) {
    int count;
    if (!Read_Integer(read, &count)) return 0;
    // Set before any tree is read, so the window is asked for even when the count is 0.
    read->follow_up.csg_window_needed = true;
    for (int i = 0; i < count && !read->failed; i++) {
        CSGNode *tree = Read_Old_CSG_Tree(read, NULL);
        if (!tree) return 0;
        int displayed;
        // Each tree is followed by its displayed flag. Until Note_Read_Tree takes the tree it
        // belongs to this loop, so a missing flag means discarding it; trees already noted are not
        // touched.
        if (!Read_Integer(read, &displayed)) {
            Old_Discard_Tree(read, tree);
            return 0;
        }
        // The CSG window takes it once the read has returned.
        Note_Read_Tree(read, tree, displayed != 0);
    }
    return read->failed ? 0 : Next_Token(read);
}

// ---- the whole file ----

bool Read_Old_Scene(SceneRead *read, FILE *stream, bool merge) {
    (void)stream;  // already the scanner's input
    Begin_Identity_Read(read, merge);
    bool camera_object_read = false;
    // A merge reads the file's camera into this copy and leaves the scene's own camera unchanged.
    Camera scratch = read->scene->camera;

    int token = Next_Token(read);
    // Each section reader returns the first token after its section, and the loop dispatches on
    // that without fetching another. A reader that fetched one token too many would make the next
    // section's keyword disappear.
    while (token != LEX_EOF && token != LEX_END && !read->failed) {
        switch (token) {
            case LEX_OPTIONS:
                token = Skip_Options(read);
                break;
            case LEX_MAINVIEWPORT:
                // Loading takes over the file's views, camera and ambient light; a merge parses
                // the same sections but keeps the scene's own.
                token = Read_Window_View(read, &main_window, !merge);
                break;
            case LEX_CSGVIEWPORT:
                token = Read_Window_View(read, &csg_window, !merge);
                break;
            case LEX_VIEWPORT:
                token = Read_Saved_View(read, !merge);
                break;
            case LEX_LAYER:
                token = Read_Old_Layers(read);
                break;
            case LEX_CAMERA:
                token = Read_Old_Camera(read, merge ? &scratch : &read->scene->camera, !merge,
                                        &camera_object_read);
                break;
            case LEX_INCLUDE:
                token = Read_Includes(read);
                break;
            case LEX_DECLARE:
                token = Read_Old_Declarations(read, merge);
                break;
            case LEX_BASEOBJECTS:
                token = Read_Old_Base_Objects(read);
                break;
            case LEX_INSTANCES:
                token = Read_Old_Instances(read);
                break;
            case LEX_CSG:
                token = Read_Old_CSG_Window(read);
                break;
            case LEX_AMBIENT:
                token = Read_Old_Ambient(read, !merge);
                break;
            default:
                Scene_Read_Report(read, "Error token %d in file %s line %d\n", token,
                                  Read_File_Name(read), read->scanner.line);
                // Unknown tokens are skipped one at a time, so reading picks up again at the next
                // section keyword.
                token = Next_Token(read);
                break;
        }
    }

    // Done after the loop because an instance may refer to one that comes later in the file, and
    // before the identity read is ended.
    Resolve_Old_Read_Instances(read, camera_object_read);
    if (!merge && !camera_object_read) read->follow_up.camera_object_update = true;
    if (!merge) read->follow_up.camera_shown_changed = true;
    End_Identity_Read(read);
    // Orphans may be named by identities until the identity read ends, so they are released only
    // after it.
    Old_Free_Orphans(read);
    Free_Attribute_Sets(read);
    // A read stopped by an error left a scene that no file holds.
    read->scene->scene_changed = read->failed ? 1 : 0;
    return !read->failed;
}
