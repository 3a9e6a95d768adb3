// The reader of scene files of the current format ("Internal", "Version"
// and the sections after it), and the pieces of it that the other
// readers share: the identity map, the list of instances read and its
// fix-up, view blocks, declarations, and the instance record.
//
// A malformed file never ends the program: a fatal error prints its message
// ("Malformed input file line %d\n" and the like), marks the read as failed
// and every reader returns at once (Next_Token then answers 0). What was read
// before the error stays in the scene, consistent; the scene is then marked
// changed, since it is no longer what any file holds (a load or merge puts
// back the scene from before the read, files/scene_file.h).
//
// Where each part lives: the state of a read, the numbers and Read_Scene in
// scene_reader.cc; the scene-wide sections in scene_sections.cc; base
// objects, instances and the CSG and aggregate windows in scene_objects.cc;
// the references between objects and their fix-up in read_references.cc;
// header-less statement files in statement_reader.cc.
#ifndef KIVO_FILES_SCENE_READER_H
#define KIVO_FILES_SCENE_READER_H

#include <float.h>
#include <stdio.h>
#include "files/scanner.h"
#include "objects/scene.h"

#include "objects/csg_types.h"
#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/camera.h"
#include "objects/viewport.h"

struct Attributes;
struct BaseObject;
struct SceneRead;
struct WindowInfo;

// From this version on, strings escape their backslashes (older files keep
// the older meaning of a backslash). The files' history fixes it: it stays
// when the version written (CURRENT_SCENE_VERSION) moves on.
#define ESCAPED_STRINGS_VERSION 1.02

// ---- state of one read (scene_reader.cc) ----
// Every instance the read made, for the fix-up (it owns none): an array in
// the order made, which the fix-up walks newest first where the reader asks
// (the current format's reader; the older one walks them in file order).
struct ReadInstances {
    ObjectInstance **items;
    size_t count;
    size_t capacity;
    bool newest_first;
};
// Adds an instance made by the read.
void Note_Read_Instance(SceneRead *read, ObjectInstance *instance);
// Takes the instance out of the instances read (the others keep their order).
void Forget_Read_Instance(SceneRead *read, ObjectInstance *instance);

// The identity map: open addressing over the identities, each slot naming
// its entry (index + 1, 0 for an empty slot). A read maps one identity per
// record, so a lookup is one probe into one array rather than a walk along
// a chain of separately allocated nodes.
struct IdentityEntry {
    void *object;
    int kind;
};
struct IdentitySlot {
    long identity;
    size_t entry;
};

// A reference point waiting for its object: the identity read for it.
struct PendingReference {
    ObjectInstance *owner;
    ReferenceSpec *spec;
    long identity;
};

// ---- what the floor above does once a read has returned ----
// The readers call nothing above the model: what the windows must do after
// a read (offer the new bases, take the CSG window's trees, resize and
// redraw the views, bring the camera object and the camera menu up to
// date) is noted here, and the load hands it to its caller
// (files/scene_file.h), which does it once the read has returned.
struct ReadTree {
    CSGNode *root;
    int displayed;
};
// The windows, as the follow-up's arrays index them.
enum ReadWindow { READ_MAIN_WINDOW, READ_CSG_WINDOW, READ_AGGREGATE_WINDOW, NUM_READ_WINDOWS };
struct ReadFollowUp {
    // The bases the read made, in the order made: each is offered by its chooser.
    BaseObject **bases = NULL;
    size_t num_bases = 0;
    size_t max_bases = 0;
    // A CSG section was read: the CSG window is made when it does not exist.
    bool csg_window_needed = false;
    // The trees read for the CSG window, in file order, owned here until
    // the window takes them (Free_Read_Follow_Up frees the rest with their
    // leaves).
    ReadTree *trees = NULL;
    size_t num_trees = 0;
    size_t max_trees = 0;
    // Per window: its view takes the size the file gives (resize, width,
    // height), and shows its objects projected again (redraw).
    bool resize[NUM_READ_WINDOWS] = {};
    int width[NUM_READ_WINDOWS] = {};
    int height[NUM_READ_WINDOWS] = {};
    bool redraw[NUM_READ_WINDOWS] = {};
    // The camera object follows the scene camera (it was not in the file).
    bool camera_object_update = false;
    // The camera menu's Show/Hide entry follows the camera object's flag.
    bool camera_shown_changed = false;
    // A header-less file's camera was made from this view block at the
    // block's own size; where there is a main view, the camera is made
    // again at the view's size.
    bool camera_from_view = false;
    Viewport camera_view = {};
};
// The state of one scene read, from Reader_Start to Reader_Finish: made by
// whoever starts the read (on its stack will do) and passed to every reader
// function, so that a read started inside another keeps apart from it.
struct SceneRead {
    Scanner scanner;  // the caller starts it on the file
    // The scene the read fills (Reader_Start's).
    Scene *scene = NULL;
    // The open scene a merge's record joins once read (NULL: none): the
    // file's objects name its camera object and, by name, its bases, and
    // its square base serves the older files' squares.
    Scene *joins = NULL;
    int last_token = 0;
    ReadInstances instances = {NULL, 0, 0, false};
    // Added to the layer numbers read (non-zero only when merging layers).
    int layer_offset = 0;
    // True while merging (names in messages are the merge file's).
    bool merging = false;
    // Set by a fatal error; the readers then stop.
    bool failed = false;
    // The fatal error's message (without its line end), for the user's
    // popup, or else the first message of a record dropped or a token
    // skipped; empty until one was printed.
    char failure_text[160] = "";
    // How many messages of records dropped or tokens skipped were printed:
    // the scene then holds the file in part.
    int reported = 0;
    IdentityEntry *identity_entries = NULL;
    size_t num_identity_entries = 0;
    size_t max_identity_entries = 0;
    IdentitySlot *identity_slots = NULL;
    size_t identity_slot_mask = 0;     // number of slots less one (a power of two less one)
    PendingReference *pending = NULL;  // read_references.cc
    size_t num_pending = 0;
    size_t max_pending = 0;
    // The older reader's: the attribute sets of older wireframe bases (only
    // the copies their faces take survive the base, but later faces of the
    // same file may still name them, so the records live until the read
    // ends), the depth of the CSG tree being read, and the instances whose
    // records failed after they were made (alive, in no window, until the
    // read ends: the identity map may still name them).
    Attributes **attribute_sets = NULL;
    int num_attribute_sets = 0;
    int max_attribute_sets = 0;
    InstanceList orphans = NULL;
    // What the floor above does once the read has returned.
    ReadFollowUp follow_up;
};

// Frees what the follow-up still holds (the trees with their leaves) and
// empties it.
void Free_Read_Follow_Up(ReadFollowUp *follow_up);
// The window's index in the follow-up (the main window's for any other record).
int Read_Window_Index(const WindowInfo *window);
// Notes a base the read made, a tree read for the CSG window.
void Note_Read_Base(SceneRead *read, BaseObject *base);
void Note_Read_Tree(SceneRead *read, CSGNode *root, int displayed);
// Notes that the window's view shows its objects projected again.
void Note_Read_Redraw(SceneRead *read, const WindowInfo *window);

// The name messages give for the file being read.
const char *Read_File_Name(SceneRead *read);
// The camera object the file's identities name: the open scene's in a merge.
inline ObjectInstance *Read_Camera_Object(SceneRead *read) {
    return read->joins ? &read->joins->camera_object : &read->scene->camera_object;
}
// The base a statement names: of the built-in ones, the open scene's own
// (in a merge) and the file's, the first, as the joined table holds them.
BaseObject *Read_Base_Named(SceneRead *read, const char *name);
// The next token, or 0 once the read has failed.
int Next_Token(SceneRead *read);
// Prints the message (printf-style, on standard error) and fails the read;
// the message is kept in read->failure_text. Names and tokens from the file
// go in through Message_Name (objects/messages.h).
void Scene_Read_Fatal(SceneRead *read, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
// The message of a record dropped, a token skipped or a value changed
// (printf-style, on standard error); the read goes on, counted in
// read->reported. A read ahead on a thread of its own fails quietly instead.
void Scene_Read_Report(SceneRead *read, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
// "Malformed input file line %d\n" and the read fails; returns 0 (the token
// a failed reader hands back).
int Malformed_Input(SceneRead *read);

// Resets the read's token bookkeeping (merge: names in messages) and gives
// it the scene it fills; the caller starts read->scanner on the file.
void Reader_Start(SceneRead *read, Scene *scene, bool merge);
// Frees a string token nobody took over; called when a file is done.
void Reader_Finish(SceneRead *read);

// Set-up and end of a read of identity-carrying sections: an empty map and
// list, layer offset 0, failure cleared.
void Begin_Identity_Read(SceneRead *read, bool merge);
// Frees the map and the list of instances read.
void End_Identity_Read(SceneRead *read);
// What a mapped identity stands for; a lookup names the kind it expects.
enum IdentityKind {
    ID_BASE = 1,       // BaseObject
    ID_INSTANCE = 2,   // ObjectInstance (also the camera object and the axes)
    ID_ATTRIBUTES = 3  // Attributes record
};
// Maps an identity (the first mapping of an identity stays).
void Map_Identity(SceneRead *read, long identity, void *object, int kind);
// The object mapped to the identity, or NULL when none, of another kind, or no map.
void *Lookup_Identity(SceneRead *read, long identity, int kind);
// Starts bringing the identity's slot into the cache, for a Map_Identity or
// Lookup_Identity of it a little later: the slots are spread at random over
// an array larger than the caches, so each visit would wait for memory.
void Prefetch_Identity(SceneRead *read, long identity);

// ---- numbers (scene_reader.cc) ----
// The current token as a number (INT or FLOAT), 1 when it is one.
int Token_Number(SceneRead *read, int token, double *value);
// Reads a number; on anything else the read fails as malformed and 0 is returned.
int Read_Number(SceneRead *read, double *value);
int Read_Float(SceneRead *read, float *value);
// Sets the transformation read for the instance; one without an inverse is
// reported and replaced by its displacement alone.
void Transform_Read_Instance(SceneRead *read, ObjectInstance *instance, Transformation t);
// A magnification read from a file: its size, and at least 1.
double File_Magnification(int value);
// The value rounded to single precision (beyond the float range: the
// largest float of its sign), the same at every optimisation level: with
// FLT_EVAL_METHOD 0 a float holds single precision wherever it lives, so
// the conversion itself rounds and no trip through memory is needed.
static_assert(FLT_EVAL_METHOD == 0, "floats must be evaluated in their own precision");
inline double Single_Precision(double value) {
    if (value > FLT_MAX) value = FLT_MAX;
    if (value < -FLT_MAX) value = -FLT_MAX;
    return (float)value;
}
// Single precision: the value scanned, rounded to float, stored as a double.
int Read_Single(SceneRead *read, double *value);
int Read_Single_Vector(SceneRead *read, Vector *value);
int Read_Exact_Vector(SceneRead *read, Vector *value);
int Read_Integer(SceneRead *read, int *value);

// ---- the whole file (scene_reader.cc) ----
// Reads a file of the current format; the first token ("Internal") has been
// read. Hands files older than 1.0099 to the older reader. Leaves the scene
// unchanged-flagged after a clean read. The stream stays open. True when no
// error stopped the read (a record dropped or a stray token reported and
// skipped does not).
bool Read_Scene(SceneRead *read, FILE *stream, bool merge);

// ---- scene-wide sections (scene_sections.cc; each entered after its
// keyword; returns the token after the section, 0 when the read failed) ----
// A view block into dest and/or the saved views under name (both may be NULL).
// axes: the object an "Axes" identity maps to (NULL maps nothing).
int Read_Viewport(SceneRead *read, Viewport *dest, const char *name, ObjectInstance *axes = NULL);
// One string to the declarations of the target (appended when append is set).
void Read_Declaration(SceneRead *read, int target, bool append);
// After "Viewport": a name and a view block, saved under the name when
// loading; the keyword alone is dropped.
int Read_Saved_View(SceneRead *read, bool load);
int Read_Camera(SceneRead *read, Camera *camera, bool load, bool *camera_object_read);
int Read_Layers(SceneRead *read);
// The layer records (name, number, shown flag) while the tokens are strings,
// each number shifted by read->layer_offset, which the caller has set.
int Read_Layer_Records(SceneRead *read);
int Read_Ambient(SceneRead *read, bool load);
// The ambient light read: kept when loading; returns the next token.
int Keep_Ambient(SceneRead *read, float red, float green, float blue, bool load);
int Read_Declarations(SceneRead *read, bool merge);
int Read_Includes(SceneRead *read);
int Skip_Options(SceneRead *read);

// ---- objects (scene_objects.cc) ----
int Read_Base_Objects(SceneRead *read);
int Read_Instances(SceneRead *read);
// Reads records while the tokens are strings (count < 0) or up to count
// records, each put at the head of *where. Returns the token after them.
int Read_Instance_List(SceneRead *read, InstanceList *where, int count);
// The record whose name string was just read; NULL when it was malformed
// (the message printed, the partly made instance freed).
ObjectInstance *Read_Instance(SceneRead *read, const char *name);
int Read_Attributes(SceneRead *read, Attributes *record, Attributes *map_to);
// Replaces the instance's features by the list read (0 on failure).
int Read_Features(SceneRead *read, ObjectInstance *instance);
// After "Wireframe": the wireframe (no edge table) and its full flag.
// Returns the token after it; *wireframe is NULL when the read failed.
int Read_Wireframe(SceneRead *read, Wireframe **wireframe, bool *full);
int Read_Aggregate_Window(SceneRead *read);
int Read_CSG_Window(SceneRead *read);
// The root of the tree read; NULL when the read failed (nothing is left over).
CSGNode *Read_CSG_Tree(SceneRead *read, CSGNode *parent);

// ---- fix-up (read_references.cc) ----
// Notes a reference point of owner whose object is the identity; the fix-up
// fills it in. The spec must stay where it is until then.
void Note_Reference(SceneRead *read, ObjectInstance *owner, ReferenceSpec *spec, long identity);
// Resolves the object references of every instance read (and of the camera
// object when include_camera is set): references to identities not in the
// map become absolute points; every instance's dependents are made again
// from the references that name it. Empties read->instances.
void Resolve_Read_Instances(SceneRead *read, bool include_camera);
// Turns every unresolved reference of the instance into an absolute point
// (before a partly read instance is freed).
void Forget_Unresolved_References(SceneRead *read, ObjectInstance *instance);

// ---- header-less statement files (statement_reader.cc) ----
// Reads statements from the scanner; first_token has been read already.
// True when the statements ran to the end of the input; false when one of
// them failed and ended the read (a stray token reported and skipped does
// not).
bool Read_Headerless_Scene(SceneRead *read, FILE *stream, bool merge, int first_token);

#endif
