// Reader of scene files of the current format: the state of a read (the
// token bookkeeping, the identity map, what the read leaves to the windows), the number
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
#include "objects/messages.h"
#include "objects/scene.h"
#include "files/old_reader.h"
#include "files/scanner.h"
#include "objects/camera.h"
#include "objects/density.h"
#include "objects/base_objects.h"
#include "objects/instances.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "objects/window_info.h"
#include "csg/csg_tree.h"

void Note_Read_Instance(SceneRead *read, ObjectInstance *instance) {
    Ensure_Room(&read->instances.items, &read->instances.capacity, read->instances.count);
    read->instances.items[read->instances.count++] = instance;
}

void Forget_Read_Instance(SceneRead *read, ObjectInstance *instance) {
    ReadInstances &made = read->instances;
    for (size_t i = made.count; i-- > 0;) {
        if (made.items[i] != instance) continue;
        memmove(made.items + i, made.items + i + 1, sizeof(*made.items) * (made.count - i - 1));
        made.count--;
        return;
    }
}

void Free_Read_Follow_Up(ReadFollowUp *follow_up) {
    // From the last: a later tree's leaves may be instances of bases an
    // earlier one's evaluation made.
    for (size_t i = follow_up->num_trees; i-- > 0;) Free_CSG_Tree(follow_up->trees[i].root, 1);
    free(follow_up->trees);
    free(follow_up->bases);
    *follow_up = ReadFollowUp();
}

int Read_Window_Index(const WindowInfo *window) {
    if (window == &csg_window) return READ_CSG_WINDOW;
    if (window == &aggregate_window) return READ_AGGREGATE_WINDOW;
    return READ_MAIN_WINDOW;
}

void Note_Read_Base(SceneRead *read, BaseObject *base) {
    ReadFollowUp &f = read->follow_up;
    Ensure_Room(&f.bases, &f.max_bases, f.num_bases);
    f.bases[f.num_bases++] = base;
}

void Note_Read_Tree(SceneRead *read, CSGNode *root, int displayed) {
    ReadFollowUp &f = read->follow_up;
    Ensure_Room(&f.trees, &f.max_trees, f.num_trees);
    f.trees[f.num_trees++] = {root, displayed};
}

void Note_Read_Redraw(SceneRead *read, const WindowInfo *window) {
    read->follow_up.redraw[Read_Window_Index(window)] = true;
}

namespace {

size_t Identity_Home(SceneRead *read, long identity) {
    // File identities are addresses: their low bits are alike, so mix them.
    uint64_t mixed = (uint64_t)identity * UINT64_C(0x9E3779B97F4A7C15);
    return (size_t)(mixed >> 32) & read->identity_slot_mask;
}

// The slot holding the identity, or the empty slot where it would go.
IdentitySlot *Identity_Slot(SceneRead *read, long identity) {
    for (size_t i = Identity_Home(read, identity);; i = (i + 1) & read->identity_slot_mask) {
        IdentitySlot *slot = read->identity_slots + i;
        if (slot->entry == 0 || slot->identity == identity) return slot;
    }
}

void Clear_Identity_Slots(SceneRead *read, size_t count) {
    read->identity_slots = New(IdentitySlot, count);
    memset(read->identity_slots, 0, sizeof(IdentitySlot) * count);
    read->identity_slot_mask = count - 1;
}

// Doubles the slots once half are taken, so probes stay short.
void Grow_Identity_Slots(SceneRead *read) {
    IdentitySlot *old = read->identity_slots;
    size_t old_count = read->identity_slot_mask + 1;
    Clear_Identity_Slots(read, old_count * 2);
    for (size_t i = 0; i < old_count; i++)
        if (old[i].entry) *Identity_Slot(read, old[i].identity) = old[i];
    free(old);
}

}  // namespace

// Takes over the text of the STRING just returned.
char *Take_String(SceneRead *read) {
    char *s = read->scanner.string;
    read->scanner.string = NULL;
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

void Unmap_Object(SceneRead *read, void *object) {
    for (size_t i = 0; i < read->num_identity_entries; i++)
        if (read->identity_entries[i].object == object) read->identity_entries[i].object = NULL;
}

// ---- state of a read ----

const char *Read_File_Name(SceneRead *read) {
    const char *name =
        read->merging ? read->scene->merge_file_name : read->scene->scene_file_name;
    return name ? name : "";
}

int Next_Token(SceneRead *read) {
    // A string nobody took over is freed here, so no text is ever lost.
    if (read->last_token == STRING && read->scanner.string) free(read->scanner.string);
    read->scanner.string = NULL;
    if (read->failed) return read->last_token = 0;
    read->last_token = Scene_Lex(&read->scanner);
    if (read->last_token == 0 && read->scanner.binary)
        Scene_Read_Fatal(read, "Malformed input file line %d: Binary data\n", read->scanner.line);
    return read->last_token;
}

BaseObject *Read_Base_Named(SceneRead *read, const char *name) {
    BaseObject *found = Find_Base_Object(read->scene, name);
    if (!read->joins || !name ||
        (found && Base_Table_Index(read->scene, found) < NUM_BUILTIN_BASES))
        return found;
    for (int i = NUM_BUILTIN_BASES; i < read->joins->num_base_objects; i++) {
        BaseObject *base = read->joins->base_objects[i];
        if (base->name && strcmp(base->name, name) == 0) return base;
    }
    return found;
}

void Reader_Start(SceneRead *read, Scene *scene, bool merge) {
    read->scene = scene;
    read->joins = NULL;
    read->last_token = 0;
    read->scanner.string = NULL;
    read->failed = false;
    read->failure_text[0] = '\0';
    read->reported = 0;
    read->merging = merge;
}

void Reader_Finish(SceneRead *read) {
    if (read->last_token == STRING && read->scanner.string) free(read->scanner.string);
    read->scanner.string = NULL;
    read->last_token = 0;
    // The scanner's thread lets go of the input: a compressed file's zcat,
    // waited for next, may be blocked writing what the read left.
    Scene_Lex_Start(&read->scanner, NULL);
    // Whoever does the follow-up has taken it by now.
    Free_Read_Follow_Up(&read->follow_up);
}

// The message's text without its line end, into the read's failure text.
static void Keep_Message(SceneRead *read, const char *format, va_list args) {
    vsnprintf(read->failure_text, sizeof(read->failure_text), format, args);
    size_t length = strlen(read->failure_text);
    if (length > 0 && read->failure_text[length - 1] == '\n') read->failure_text[length - 1] = '\0';
}

void Scene_Read_Fatal(SceneRead *read, const char *format, ...) {
    if (read->failed) return;
    va_list args;
    va_start(args, format);
    Keep_Message(read, format, args);
    va_end(args);
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    read->failed = true;
}

void Scene_Read_Report(SceneRead *read, const char *format, ...) {
    va_list args;
    if (read->failure_text[0] == '\0') {
        va_start(args, format);
        Keep_Message(read, format, args);
        va_end(args);
    }
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    read->reported++;
}

int Malformed_Input(SceneRead *read) {
    Scene_Read_Fatal(read, "Malformed input file line %d\n", read->scanner.line);
    return 0;
}

void Begin_Identity_Read(SceneRead *read, bool merge) {
    End_Identity_Read(read);
    Clear_Identity_Slots(read, 256);
    read->layer_offset = 0;
    read->merging = merge;
}

void End_Identity_Read(SceneRead *read) {
    free(read->identity_slots);
    read->identity_slots = NULL;
    read->identity_slot_mask = 0;
    free(read->identity_entries);
    read->identity_entries = NULL;
    read->num_identity_entries = read->max_identity_entries = 0;
    free(read->instances.items);
    read->instances = ReadInstances{NULL, 0, 0, false};
    Forget_Pending_References(read);
}

void Map_Identity(SceneRead *read, long identity, void *object, int kind) {
    if (!read->identity_slots || !object) return;
    IdentitySlot *slot = Identity_Slot(read, identity);
    if (slot->entry) return;  // the first stays
    Ensure_Room(&read->identity_entries, &read->max_identity_entries, read->num_identity_entries);
    read->identity_entries[read->num_identity_entries].object = object;
    read->identity_entries[read->num_identity_entries].kind = kind;
    read->num_identity_entries++;
    slot->identity = identity;
    slot->entry = read->num_identity_entries;
    if (read->num_identity_entries * 2 > read->identity_slot_mask + 1) Grow_Identity_Slots(read);
}

void Prefetch_Identity(SceneRead *read, long identity) {
    if (read->identity_slots)
        __builtin_prefetch(read->identity_slots + Identity_Home(read, identity), 1);
}

void *Lookup_Identity(SceneRead *read, long identity, int kind) {
    if (!read->identity_slots) return NULL;
    IdentitySlot *slot = Identity_Slot(read, identity);
    if (slot->entry == 0) return NULL;
    IdentityEntry *e = read->identity_entries + slot->entry - 1;
    return e->kind == kind ? e->object : NULL;
}

// ---- numbers ----

int Token_Number(SceneRead *read, int token, double *value) {
    double v;
    if (token == INT)
        v = (double)read->scanner.int_value;
    else if (token == FLOAT)
        v = read->scanner.double_value;
    else
        return 0;
    // 1e999 scans as infinity; nothing downstream can draw or save that.
    if (!isfinite(v)) return 0;
    *value = v;
    return 1;
}

int Read_Number(SceneRead *read, double *value) {
    if (!Lex_Number(read, value)) return Malformed_Input(read);
    return 1;
}

void Transform_Read_Instance(SceneRead *read, ObjectInstance *instance, Transformation t) {
    if (Transform_Instance(instance, t, 1)) return;
    // A matrix without an inverse (a scale of 0 on an axis) cannot be kept:
    // the object stays where the file puts it, unscaled, and the user is told.
    Scene_Read_Report(read, "Singular transformation of %s line %d: its scale is reset\n",
            instance->name ? Message_Name(instance->name).text : "the camera object",
            read->scanner.line);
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

int Read_Float(SceneRead *read, float *value) {
    double v;
    if (!Read_Number(read, &v)) return 0;
    *value = (float)Single_Precision(v);
    return 1;
}

int Read_Single(SceneRead *read, double *value) {
    double v;
    if (!Read_Number(read, &v)) return 0;
    *value = Single_Precision(v);
    return 1;
}

int Read_Single_Vector(SceneRead *read, Vector *value) {
    if (!Lex_Vector(read, value, true)) return Malformed_Input(read);
    return 1;
}

int Read_Exact_Vector(SceneRead *read, Vector *value) {
    if (!Lex_Vector(read, value, false)) return Malformed_Input(read);
    return 1;
}

int Read_Integer(SceneRead *read, int *value) {
    if (!Lex_Int(read, value)) return Malformed_Input(read);
    return 1;
}

// ---- the whole file ----

bool Read_Scene(SceneRead *read, FILE *stream, bool merge) {
    read->merging = merge;
    int t = Next_Token(read);
    if (t == LEX_VERSION) {
        double version;
        if (!Read_Number(read, &version)) {
            read->scene->scene_changed = 1;
            read->scene->scene_version = CURRENT_SCENE_VERSION;
            return false;
        }
        read->scene->scene_version = version;
        // Files that escape their backslashes say so by their version.
        read->scanner.escapes = version >= ESCAPED_STRINGS_VERSION - 0.0001;
        if (version < OLDEST_CURRENT_VERSION) {
            bool whole = Read_Old_Scene(read, stream, merge);
            read->scene->scene_version = CURRENT_SCENE_VERSION;
            return whole;
        }
        t = Next_Token(read);
    }

    Begin_Identity_Read(read, merge);
    // Records were always taken newest first by the fix-up.
    read->instances.newest_first = true;
    bool camera_object_read = false;
    while (t != 0 && t != LEX_END) {
        switch (t) {
            case LEX_OPTIONS:
                t = Skip_Options(read);
                break;
            case LEX_MAINVIEWPORT:
            case LEX_CSGVIEWPORT:
            case LEX_AGGVIEWPORT: {
                WindowInfo *window = t == LEX_MAINVIEWPORT  ? &main_window
                                     : t == LEX_CSGVIEWPORT ? &csg_window
                                                            : &aggregate_window;
                t = Read_Window_Viewport(read, window, !merge, &window->axes);
                break;
            }
            case LEX_VIEWPORT:
                t = Read_Saved_View(read, !merge);
                break;
            case LEX_LAYER:
                t = Read_Layers(read);
                break;
            case LEX_CAMERA:
                if (merge) {
                    Camera scratch = read->scene->camera;
                    bool ignored = false;
                    t = Read_Camera(read, &scratch, false, &ignored);
                } else {
                    t = Read_Camera(read, &read->scene->camera, true, &camera_object_read);
                }
                break;
            case LEX_INCLUDE:
                t = Read_Includes(read);
                break;
            case LEX_DECLARE:
                t = Read_Declarations(read, merge);
                break;
            case LEX_BASEOBJECTS:
                t = Read_Base_Objects(read);
                break;
            case LEX_INSTANCES:
                t = Read_Instances(read);
                break;
            case LEX_CSG:
                t = Read_CSG_Window(read);
                break;
            case LEX_AGGREGATE:
                t = Read_Aggregate_Window(read);
                break;
            case LEX_AMBIENT:
                t = Read_Ambient(read, !merge);
                break;
            default:
                Scene_Read_Report(read, "Error token %d in file %s line %d\n", t, Read_File_Name(read),
                        read->scanner.line);
                t = Next_Token(read);
                break;
        }
    }

    Resolve_Read_Instances(read, camera_object_read);
    if (!merge && !camera_object_read) read->follow_up.camera_object_update = true;
    if (!merge) read->follow_up.camera_shown_changed = true;
    End_Identity_Read(read);
    // A read stopped by an error left a scene that no file holds, and so
    // does a merge.
    read->scene->scene_changed = read->failed || merge ? 1 : 0;
    read->scene->scene_version = CURRENT_SCENE_VERSION;
    return !read->failed;
}
