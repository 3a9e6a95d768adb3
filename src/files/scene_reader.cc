// Reader of scene files of the current format: the state of a read (the
// token bookkeeping, the identity map, the hooks to the windows), the number
// readers every section uses, and Read_Scene's section loop. The sections
// themselves are in scene_sections.cc and scene_objects.cc, the references
// between objects in read_references.cc, header-less files in
// statement_reader.cc.
//
// Object identities in a file are arbitrary integers (the writer's record
// addresses); each read maps them to the objects it makes. A mapping carries
// the kind of object, so a hand-edited file that names an instance where a
// base object belongs is refused instead of being taken at its word.
#include "files/scene_reader.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "files/scene_reader_shared.h"
#include "objects/scene.h"
#include "files/old_reader.h"
#include "files/scanner.h"
#include "objects/camera.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "objects/window_info.h"

SceneRead *scene_read = NULL;

void Note_Read_Instance(ObjectInstance *instance) {
    Ensure_Room(&scene_read->instances.items, &scene_read->instances.capacity,
                scene_read->instances.count);
    scene_read->instances.items[scene_read->instances.count++] = instance;
}

void Forget_Read_Instance(ObjectInstance *instance) {
    ReadInstances &read = scene_read->instances;
    for (size_t i = read.count; i-- > 0;) {
        if (read.items[i] != instance) continue;
        memmove(read.items + i, read.items + i + 1, sizeof(*read.items) * (read.count - i - 1));
        read.count--;
        return;
    }
}

static const SceneReaderHooks *reader_hooks = NULL;

void Set_Scene_Reader_Hooks(const SceneReaderHooks *hooks) { reader_hooks = hooks; }

void Reader_Base_Added(BaseObject *base) {
    if (reader_hooks && reader_hooks->base_added) reader_hooks->base_added(base);
}

void Reader_Redraw(WindowInfo *window, InstanceList changed, int flags) {
    if (reader_hooks && reader_hooks->redraw) reader_hooks->redraw(window, changed, flags);
}

void Reader_Set_View_Size(WindowInfo *window, int width, int height) {
    if (reader_hooks && reader_hooks->set_view_size)
        reader_hooks->set_view_size(window, width, height);
}

void Reader_Camera_Object_Update(unsigned char redraw) {
    if (reader_hooks && reader_hooks->camera_object_update)
        reader_hooks->camera_object_update(redraw);
}

void Reader_Camera_Shown_Changed(void) {
    if (reader_hooks && reader_hooks->camera_shown_changed) reader_hooks->camera_shown_changed();
}

void Reader_CSG_Window_Needed(void) {
    if (reader_hooks && reader_hooks->csg_window_needed) reader_hooks->csg_window_needed();
}

bool Reader_CSG_Tree_Read(CSGNode *root, int displayed) {
    if (!reader_hooks || !reader_hooks->csg_tree_read) return false;
    reader_hooks->csg_tree_read(root, displayed);
    return true;
}

// The current size of a window's view widget (0 by 0 without one).

void Reader_View_Size(WindowInfo *window, unsigned *width, unsigned *height) {
    *width = *height = 0;
    if (reader_hooks && reader_hooks->view_size) reader_hooks->view_size(window, width, height);
}

namespace {

size_t Identity_Home(long identity) {
    // File identities are addresses: their low bits are alike, so mix them.
    uint64_t mixed = (uint64_t)identity * UINT64_C(0x9E3779B97F4A7C15);
    return (size_t)(mixed >> 32) & scene_read->identity_slot_mask;
}

// The slot holding the identity, or the empty slot where it would go.
IdentitySlot *Identity_Slot(long identity) {
    for (size_t i = Identity_Home(identity);; i = (i + 1) & scene_read->identity_slot_mask) {
        IdentitySlot *slot = scene_read->identity_slots + i;
        if (slot->entry == 0 || slot->identity == identity) return slot;
    }
}

void Clear_Identity_Slots(size_t count) {
    scene_read->identity_slots = New(IdentitySlot, count);
    memset(scene_read->identity_slots, 0, sizeof(IdentitySlot) * count);
    scene_read->identity_slot_mask = count - 1;
}

// Doubles the slots once half are taken, so probes stay short.
void Grow_Identity_Slots(void) {
    IdentitySlot *old = scene_read->identity_slots;
    size_t old_count = scene_read->identity_slot_mask + 1;
    Clear_Identity_Slots(old_count * 2);
    for (size_t i = 0; i < old_count; i++)
        if (old[i].entry) *Identity_Slot(old[i].identity) = old[i];
    free(old);
}

}  // namespace

bool Names_Object(int kind) { return kind == REFERENCE || kind == VERTEX || kind == PARAMETER; }

// Takes over the text of the STRING just returned.
char *Take_String(void) {
    char *s = scene_read->scanner.string;
    scene_read->scanner.string = NULL;
    return s ? s : Strdup_Or_Exit("");
}

// Room for face i of the wireframe, cleared and already counted, so that a
// read that fails inside it frees what it holds.
Face *Next_Read_Face(Wireframe *w, size_t *capacity, int i) {
    Ensure_Room(&w->faces, capacity, (size_t)i);
    Face *face = w->faces + i;
    memset(face, 0, sizeof(*face));
    w->num_faces = i + 1;
    return face;
}

// Reads a token and takes it as a number / integer / identity without any
// message: 1 when it was one.
int Lex_Number(double *value) { return Token_Number(Next_Token(), value); }

// Plain numbers taken straight from the scanner count as tokens read: a
// string left over is freed as Next_Token would.
static inline void Took_Plain_Numbers(void) {
    if (scene_read->last_token == STRING && scene_read->scanner.string)
        free(scene_read->scanner.string);
    scene_read->scanner.string = NULL;
    scene_read->last_token = INT;
}

int Lex_Int(int *value) {
    long plain;
    if (!scene_read->failed && Scene_Lex_Plain_Integers(&scene_read->scanner, &plain, 1)) {
        Took_Plain_Numbers();
        *value = scene_read->scanner.int_value;
        return 1;
    }
    if (Next_Token() != INT) return 0;
    *value = scene_read->scanner.int_value;
    return 1;
}

int Lex_Long(long *value) {
    if (!scene_read->failed && Scene_Lex_Plain_Integers(&scene_read->scanner, value, 1)) {
        Took_Plain_Numbers();
        return 1;
    }
    if (Next_Token() != INT) return 0;
    *value = scene_read->scanner.long_value;
    return 1;
}

int Lex_Numbers(double *values, int count) {
    int n = scene_read->failed ? 0 : Scene_Lex_Plain_Numbers(&scene_read->scanner, values, count);
    if (n) Took_Plain_Numbers();
    for (; n < count; n++)
        if (!Lex_Number(values + n)) return 0;
    return 1;
}

int Lex_Ints(int *values, int count) {
    long plain[8];
    int n = 0;
    if (!scene_read->failed && count <= 8) {
        n = Scene_Lex_Plain_Integers(&scene_read->scanner, plain, count);
        if (n) Took_Plain_Numbers();
        for (int i = 0; i < n; i++)
            values[i] = plain[i] > INT_MAX ? INT_MAX : plain[i] < INT_MIN ? INT_MIN : (int)plain[i];
    }
    for (; n < count; n++)
        if (!Lex_Int(values + n)) return 0;
    return 1;
}

int Lex_Vector(Vector *v, bool single) {
    double c[3];
    if (!Lex_Numbers(c, 3)) return 0;
    if (!single) {
        *v = Vec(c[0], c[1], c[2]);
        return 1;
    }
    // Single_Precision for the three at once: the stores and loads through
    // memory overlap instead of waiting on one another.
    volatile float rounded[3];
    for (int i = 0; i < 3; i++) {
        double value = c[i] > FLT_MAX ? FLT_MAX : c[i] < -FLT_MAX ? -FLT_MAX : c[i];
        rounded[i] = (float)value;
    }
    *v = Vec(rounded[0], rounded[1], rounded[2]);
    return 1;
}

// Non-negative count read from the file; its size is checked against the
// element size so that no multiplication can overflow later.
int Lex_Count(int *value, size_t element_size) {
    if (!Lex_Int(value) || *value < 0 || Size_Overflows((size_t)*value + 1, element_size)) return 0;
    return 1;
}

void Unmap_Object(void *object) {
    for (size_t i = 0; i < scene_read->num_identity_entries; i++)
        if (scene_read->identity_entries[i].object == object)
            scene_read->identity_entries[i].object = NULL;
}

// ---- state of a read ----

const char *Read_File_Name(void) {
    const char *name =
        scene_read->merging ? current_scene.merge_file_name : current_scene.scene_file_name;
    return name ? name : "";
}

int Next_Token(void) {
    // A string nobody took over is freed here, so no text is ever lost.
    if (scene_read->last_token == STRING && scene_read->scanner.string)
        free(scene_read->scanner.string);
    scene_read->scanner.string = NULL;
    if (scene_read->failed) return scene_read->last_token = 0;
    scene_read->last_token = Scene_Lex(&scene_read->scanner);
    if (scene_read->last_token == 0 && scene_read->scanner.binary)
        Scene_Read_Fatal("Malformed input file line %d: Binary data\n", scene_read->scanner.line);
    return scene_read->last_token;
}

void Reader_Start(SceneRead *read, bool merge) {
    read->outer = scene_read;
    scene_read = read;
    scene_read->last_token = 0;
    scene_read->scanner.string = NULL;
    scene_read->failed = false;
    scene_read->merging = merge;
}

void Reader_Finish(void) {
    if (scene_read->last_token == STRING && scene_read->scanner.string)
        free(scene_read->scanner.string);
    scene_read->scanner.string = NULL;
    scene_read->last_token = 0;
    scene_read = scene_read->outer;
}

void Scene_Read_Fatal(const char *format, ...) {
    if (scene_read->failed) return;
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    scene_read->failed = true;
}

int Malformed_Input(void) {
    Scene_Read_Fatal("Malformed input file line %d\n", scene_read->scanner.line);
    return 0;
}

void Begin_Identity_Read(bool merge) {
    End_Identity_Read();
    Clear_Identity_Slots(256);
    scene_read->layer_offset = 0;
    scene_read->merging = merge;
}

void End_Identity_Read(void) {
    free(scene_read->identity_slots);
    scene_read->identity_slots = NULL;
    scene_read->identity_slot_mask = 0;
    free(scene_read->identity_entries);
    scene_read->identity_entries = NULL;
    scene_read->num_identity_entries = scene_read->max_identity_entries = 0;
    free(scene_read->instances.items);
    scene_read->instances = ReadInstances{NULL, 0, 0, false};
    Forget_Pending_References();
}

void Map_Identity(long identity, void *object, int kind) {
    if (!scene_read->identity_slots || !object) return;
    IdentitySlot *slot = Identity_Slot(identity);
    if (slot->entry) return;  // the first stays
    Ensure_Room(&scene_read->identity_entries, &scene_read->max_identity_entries,
                scene_read->num_identity_entries);
    scene_read->identity_entries[scene_read->num_identity_entries].object = object;
    scene_read->identity_entries[scene_read->num_identity_entries].kind = kind;
    scene_read->num_identity_entries++;
    slot->identity = identity;
    slot->entry = scene_read->num_identity_entries;
    if (scene_read->num_identity_entries * 2 > scene_read->identity_slot_mask + 1)
        Grow_Identity_Slots();
}

void *Lookup_Identity(long identity, int kind) {
    if (!scene_read->identity_slots) return NULL;
    IdentitySlot *slot = Identity_Slot(identity);
    if (slot->entry == 0) return NULL;
    IdentityEntry *e = scene_read->identity_entries + slot->entry - 1;
    return e->kind == kind ? e->object : NULL;
}

// ---- numbers ----

int Token_Number(int token, double *value) {
    double v;
    if (token == INT)
        v = (double)scene_read->scanner.int_value;
    else if (token == FLOAT)
        v = scene_read->scanner.double_value;
    else
        return 0;
    // 1e999 scans as infinity; nothing downstream can draw or save that.
    if (!isfinite(v)) return 0;
    *value = v;
    return 1;
}

int Read_Number(double *value) {
    if (!Lex_Number(value)) return Malformed_Input();
    return 1;
}

void Transform_Read_Instance(ObjectInstance *instance, Transformation t) {
    if (Transform_Instance(instance, t, 1)) return;
    // A matrix without an inverse (a scale of 0 on an axis) cannot be kept:
    // the object stays where the file puts it, unscaled, and the user is told.
    fprintf(stderr, "Singular transformation of %s line %d: its scale is reset\n",
            instance->name ? instance->name : "the camera object", scene_read->scanner.line);
    Transformation unscaled;
    unscaled.matrix = MIdentity();
    unscaled.displacement = t.displacement;
    // The points read must still reach the world vertices.
    if (!Transform_Instance(instance, unscaled, 1)) Object_Update_Vertices(instance);
}

double File_Magnification(int value) {
    // A view of magnification 0 shows nothing and can never be zoomed back.
    if (value == INT_MIN) return INT_MAX;
    if (value < 0) value = -value;
    return value < 1 ? 1 : value;
}

double Single_Precision(double value) {
    // Through memory, so that no optimisation can keep the wider value; a
    // number beyond the float range keeps its sign at the largest float.
    if (value > FLT_MAX) value = FLT_MAX;
    if (value < -FLT_MAX) value = -FLT_MAX;
    volatile float single = (float)value;
    return single;
}

int Read_Float(float *value) {
    double v;
    if (!Read_Number(&v)) return 0;
    *value = (float)Single_Precision(v);
    return 1;
}

int Read_Single(double *value) {
    double v;
    if (!Read_Number(&v)) return 0;
    *value = Single_Precision(v);
    return 1;
}

int Read_Single_Vector(Vector *value) {
    if (!Lex_Vector(value, true)) return Malformed_Input();
    return 1;
}

int Read_Exact_Vector(Vector *value) {
    if (!Lex_Vector(value, false)) return Malformed_Input();
    return 1;
}

int Read_Integer(int *value) {
    if (!Lex_Int(value)) return Malformed_Input();
    return 1;
}

// ---- the whole file ----

bool Read_Scene(FILE *stream, bool merge) {
    scene_read->merging = merge;
    int t = Next_Token();
    if (t == LEX_VERSION) {
        double version;
        if (!Read_Number(&version)) {
            current_scene.scene_changed = 1;
            current_scene.scene_version = CURRENT_SCENE_VERSION;
            return false;
        }
        current_scene.scene_version = version;
        // Files that escape their backslashes say so by their version.
        scene_read->scanner.escapes = version >= ESCAPED_STRINGS_VERSION - 0.0001;
        if (version < OLDEST_CURRENT_VERSION) {
            bool read = Read_Old_Scene(stream, merge);
            current_scene.scene_version = CURRENT_SCENE_VERSION;
            return read;
        }
        t = Next_Token();
    }

    Begin_Identity_Read(merge);
    // Records were always taken newest first by the fix-up.
    scene_read->instances.newest_first = true;
    bool camera_object_read = false;
    while (t != 0 && t != LEX_END) {
        switch (t) {
            case LEX_OPTIONS:
                t = Skip_Options();
                break;
            case LEX_MAINVIEWPORT:
            case LEX_CSGVIEWPORT:
            case LEX_AGGVIEWPORT: {
                WindowInfo *window = t == LEX_MAINVIEWPORT  ? &main_window
                                     : t == LEX_CSGVIEWPORT ? &csg_window
                                                            : &aggregate_window;
                t = Read_Window_Viewport(window, !merge, &window->axes);
                break;
            }
            case LEX_VIEWPORT:
                t = Read_Saved_View(!merge);
                break;
            case LEX_LAYER:
                t = Read_Layers();
                break;
            case LEX_CAMERA:
                if (merge) {
                    Camera scratch = current_scene.camera;
                    bool ignored = false;
                    t = Read_Camera(&scratch, false, &ignored);
                } else {
                    t = Read_Camera(&current_scene.camera, true, &camera_object_read);
                }
                break;
            case LEX_INCLUDE:
                t = Read_Includes();
                break;
            case LEX_DECLARE:
                t = Read_Declarations(merge);
                break;
            case LEX_BASEOBJECTS:
                t = Read_Base_Objects();
                break;
            case LEX_INSTANCES:
                t = Read_Instances();
                break;
            case LEX_CSG:
                t = Read_CSG_Window();
                break;
            case LEX_AGGREGATE:
                t = Read_Aggregate_Window();
                break;
            case LEX_AMBIENT:
                t = Read_Ambient(!merge);
                break;
            default:
                fprintf(stderr, "Error token %d in file %s line %d\n", t, Read_File_Name(),
                        scene_read->scanner.line);
                t = Next_Token();
                break;
        }
    }

    Resolve_Read_Instances(camera_object_read);
    if (!merge && !camera_object_read) Reader_Camera_Object_Update(1);
    if (!merge) Reader_Camera_Shown_Changed();
    End_Identity_Read();
    // A read stopped by an error left a scene that no file holds, and so
    // does a merge.
    current_scene.scene_changed = scene_read->failed || merge ? 1 : 0;
    current_scene.scene_version = CURRENT_SCENE_VERSION;
    return !scene_read->failed;
}
