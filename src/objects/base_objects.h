// Base objects (shapes shared by any number of instances) and the
// program-wide base-object table: the built-in bases first, one per
// built-in type in type order (NUM_BUILTIN_BASES of them, whatever the
// numbers of the user types), then the user-defined CSG, wireframe and
// aggregate bases.
#ifndef KIVO_OBJECTS_BASE_OBJECTS_H
#define KIVO_OBJECTS_BASE_OBJECTS_H

#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"

struct CSGNode;

// Growing arrays of bases and of a base's instances grow by this step.
#define BASE_TABLE_STEP 5
#define BASE_INSTANCES_STEP 5

// The table is a scene's: the base_objects, num_base_objects and
// max_base_objects of the Scene record each function is given (objects/scene.h).

// Creates the table with the built-in bases (count and capacity
// NUM_BUILTIN_BASES).
void Init_Base_Objects(Scene *scene);
// The table's base of a built-in type (at Built_In_Base_Index); NULL for a
// user type or another number.
BaseObject *Built_In_Base(const Scene *scene, int type);
// A new built-in base of a built-in type, not entered in the table; NULL for other types.
BaseObject *Create_Base_Object(ObjectType type);
// First base in table order with exactly this name, or NULL.
BaseObject *Find_Base_Object(const Scene *scene, const char *name);
// Appends the instance to the base's instances (growing by 5) and sets its base.
void Add_Instance_To_Base(ObjectInstance *instance, BaseObject *base);
// Takes the instance out of its base's instances, keeping the others' order.
// The instance's base field is left as it was.
void Remove_Instance_From_Base(ObjectInstance *instance);

// Appends a base to the table, growing it by 5 when full.
void Add_Base_To_Table(Scene *scene, BaseObject *base);
// Takes the base out of the table, moving the later entries down; 0 when absent.
int Remove_Base_From_Table(Scene *scene, BaseObject *base);
// Index of the base in the table, or -1.
int Base_Table_Index(const Scene *scene, BaseObject *base);
// Position of the base among the table's bases of its own type (its picture's
// position in its chooser), or -1 when it is not in the table.
int Base_Type_Position(const Scene *scene, BaseObject *base);
// Frees the wireframes of every level, both arrays, the instance array, the
// name and the record. The base's tree or aggregate data is the caller's.
void Free_Base_Wireframes_And_Record(BaseObject *base);

// What CSG and aggregate bases need of the CSG layer (csg/), which sits above
// the objects: freeing a tree (with its leaf instances) or an aggregate's
// members, and making their wireframes. Connect_Model_Layers fills it; with
// an entry NULL nothing is freed, no wireframe made and no light found.
struct CompoundBaseHooks {
    void (*free_csg_tree)(CSGNode *root, int free_instances);
    void (*free_aggregate_data)(AggregateData *data);
    Wireframe *(*generate_csg_wireframe)(CSGNode *root, int level, int dialog);
    Wireframe *(*full_csg_wireframe)(CSGNode *root, int level);
    Wireframe *(*combine_wireframes)(InstanceList list, int level_offset, int flags);
    int (*aggregate_has_lights)(BaseObject *base, char collect);
};
void Set_Compound_Base_Hooks(const CompoundBaseHooks *hooks);
// The hooks set, or a record of NULLs: never NULL itself.
const CompoundBaseHooks *Compound_Base_Hooks(void);
// Frees a CSG base's tree (with its leaf instances) or an aggregate base's
// member data; a NULL tree, or a base of another type, owns nothing.
void Free_Base_Tree(int type, void *tree);

// Frees every base (user bases with their trees and members, then the
// built-ins), zeroes the base counters and the per-type name counters, and
// makes the twelve built-in bases again. Instances held in windows must have
// been freed first.
void Base_Objects_Reset(Scene *scene);

#endif
