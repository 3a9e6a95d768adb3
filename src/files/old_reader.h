// The reader of scene files written by the releases 0.8 to 0.9401: files that
// start with "Internal" but carry a version below 1.0099. Everything older is
// converted on the way into the current model; such files are never written.
// The reader of the current format hands the rest of the file over right
// after the "Version" item; the scanner is already reading the stream.
#pragma once

#include <cstdio>

#include "objects/objects.h"

struct Attributes;
struct Camera;
struct Constraint;
struct CSGNode;
struct ReferenceSpec;
struct SceneRead;
struct Wireframe;

// Every file below this version is read here.
#define OLDEST_CURRENT_VERSION 1.0099

// Reads the sections up to the end of input or "End", runs the fix-up and
// the end-of-read steps (camera object placed, identity map freed, scene
// marked unchanged). The caller sets the scene version back afterwards.
// Like the current reader, a malformed file fails the read (message on
// standard error) instead of ending the program; the scene is then marked
// changed. True when no error stopped the read.
bool Read_Old_Scene(SceneRead *read, FILE *stream, bool merge);

// ---- section readers: each is entered after its keyword and returns the
// token that follows its section ----
int Read_Old_Camera(SceneRead *read, Camera *camera, bool load, bool *camera_object_read);
int Read_Old_Declarations(SceneRead *read, bool merge);
int Read_Old_Ambient(SceneRead *read, bool load);
// One colour component of a file below 0.92: an integer of 0 to 4294967295
// scaled to 0 to 1.
int Read_Old_Colour_Integer(SceneRead *read, double *value);
int Read_Old_Base_Objects(SceneRead *read);
int Read_Old_Instances(SceneRead *read);
int Read_Old_CSG_Window(SceneRead *read);

// The root of the tree read; NULL when the read failed (a bad token, a leaf
// that gives no object, or nesting too deep), with nothing left over.
CSGNode *Read_Old_CSG_Tree(SceneRead *read, CSGNode *parent);
// After "Wireframe": the older record (no attribute records of its own,
// normals after the faces). A first-list wireframe comes back triangulated.
int Read_Old_Wireframe(SceneRead *read, Wireframe **wireframe, bool *full, bool second_list);
// count records, each "Attributes" and the keyword form, into records[i]
// (already made from the defaults); each identity maps to its own record.
int Read_Old_Attribute_Sets(SceneRead *read, Attributes **records, int count);

// ---- instance records ----
// One record, the name already read (a heap string, freed here). NULL when
// the record is malformed ("Malformed instance line %d\n"; the instance made
// so far is taken out of the read) or the read failed; reads no token
// beyond the record.
ObjectInstance *Read_Old_Instance(SceneRead *read, char *name);
// The keyword form, after "Attributes": sets only the fields it names. The
// identity (when present) maps to map_to.
int Read_Old_Attributes(SceneRead *read, Attributes *record, Attributes *map_to);
// The fixed form of lights, after "Attributes".
int Read_Old_Light_Attributes(SceneRead *read, Attributes *record, int base_type);
// After "Alias": 0 or a flag and up to six strings; *aliases gets the table
// (NULL for none). Returns the token after the item.
int Read_Old_Aliases(SceneRead *read, char ***aliases);

// ---- features and constraints ----
// The current feature list (after "Features"), its constraint lists read in
// the older forms. Each feature read replaces the instance's own of the same
// index when their classes agree (all of them, for a list written for the
// object's type); an instance without features takes the list as read.
// 0 when the read failed.
int Read_Old_Features(SceneRead *read, ObjectInstance *instance);
// One older constraint list for a feature's array and count (the count is
// the first item). The caller reads the next token.
void Read_Old_Constraints(SceneRead *read, Constraint **constraints, int *count);
// One record in the form the scene version selects.
void Read_Old_Constraint(SceneRead *read, Constraint *constraint);
// One spec of a record below 0.925.
void Read_Old_Reference_Spec(SceneRead *read, ReferenceSpec *spec);

// The fix-up after the last section, over the instances read (and the
// camera object when its part was read while loading).
void Resolve_Old_Read_Instances(SceneRead *read, bool include_camera_object);
void Resolve_Old_Instance(SceneRead *read, ObjectInstance *instance);

// The wireframe base "square" that stands in for the triangle and Bezier
// objects of files below 0.926; made (and noted for the choosers) on first need, reused
// while it stays in the base-object table.
BaseObject *Make_Square_Base(SceneRead *read);

// ---- shared by the older reader's own files ----
// The older feature block of an instance record (after its "Layer" item);
// returns the token after it, *malformed set when an item outside the
// constraint lists was wrong.
int Read_Old_Instance_Feature_Block(SceneRead *read, ObjectInstance *instance, bool *malformed);
// The camera object's block; its four features replace the camera object's
// when loading. Returns the token after it.
int Read_Old_Camera_Feature_Block(SceneRead *read, bool load);
// Hands the instance's references to the fix-up (after its record is kept),
// or turns them into absolute points (when it is given up).
void Old_Note_References(SceneRead *read, ObjectInstance *instance);
void Old_Neutralize_References(ObjectInstance *instance);
// An instance whose record failed: out of the read, freed when it ends.
void Old_Orphan_Instance(SceneRead *read, ObjectInstance *instance);
void Old_Free_Orphans(SceneRead *read);
// A tree given up: nodes freed, leaves orphaned.
void Old_Discard_Tree(SceneRead *read, CSGNode *node);

// ---- version tests (the program-wide scene version against a release) ----
// The boundary "above 0.94": 0.94 + 0.0001 as a double sum, one unit below
// the double nearest 0.9401, so that 0.9401 files count as above it.
bool Old_Version_Above_094(const SceneRead *read);
bool Old_Version_Is(const SceneRead *read, double release);
