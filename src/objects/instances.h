// Object instances: creation with the base's features, the generic features,
// copying (with the retargeting of references inside a copied group),
// transforming, masked attribute changes and freeing.
#ifndef KIVO_OBJECTS_INSTANCES_H
#define KIVO_OBJECTS_INSTANCES_H

#include "objects/attributes.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"

// The editor's drag and update methods for each family of object types,
// registered at start-up; a method left NULL (or no table, headless) leaves
// the instance without one.
struct InstanceMethodHooks {
    DragMethod generic_drag;  // generic objects, user-defined bases, spot and area lights
    UpdateMethod generic_update;
    DragMethod control_points_drag;  // triangles and Bezier patches
    UpdateMethod control_points_update;
    DragMethod torus_drag;
    UpdateMethod torus_update;
    DragMethod light_drag;  // point lights
    UpdateMethod light_update;
    DragMethod dirlight_drag;
    UpdateMethod dirlight_update;
};
void Set_Instance_Method_Hooks(const InstanceMethodHooks *hooks);  // NULL: none
// The registered table, or one whose methods are all NULL.
const InstanceMethodHooks *Instance_Method_Hooks(void);

// A new instance of the base on the scene's layer 0 with the identity
// transformation, counted in the scene's Instance_Counters; its features come
// from the base's create method.
ObjectInstance *Create_Instance(Scene *scene, BaseObject *base, const char *name);
// For a reader that reads the features next and replaces them: the same
// instance, except that the features are not built, only counted (cleared
// records the read replaces with Free_Features), for every base whose type
// has a prepare method (object_types.h) and keeps its type's create method;
// other bases get theirs from their create method as above. The former
// have no vertex arrays yet: Set_Instance_Dense_Wireframe or the first
// Transform_Instance makes them.
ObjectInstance *Create_Instance_Without_Features(Scene *scene, BaseObject *base, const char *name);
// The part of a create method a read of the features leaves standing:
// attributes from the defaults, count cleared feature records and the
// generic methods.
void Prepare_Features(ObjectInstance *instance, int count);
// prepare method of the generic bases: Prepare_Features with their four.
void Prepare_Generic_Features(ObjectInstance *instance);
// create_features of the generic bases: attributes from the defaults, origin,
// major and minor axes and the type's scaling feature, generic methods.
void Create_Generic_Features(ObjectInstance *instance);
// destroy_features of the generic bases: frees the attributes' texts and record.
void Generic_Destroy_Attributes(ObjectInstance *instance);

// A duplicate in the open scene named "<source>_<count>"; references to the source itself name
// the copy, and the copy depends on every other object its constraints name.
ObjectInstance *Copy_Instance(ObjectInstance *source);
// Copies every instance of the list (in list order) as one group: a copy's
// references to another member of the group are redirected to that member's
// copy, references to outside objects are kept. Returns the new list of copies,
// each put first (reverse order). The caller owns the list and the copies.
InstanceList Copy_Instance_Group(InstanceList sources);

// 1 when the instance has the new transformation (replacing, or composed with,
// the old one) and recomputed world data; 0 (nothing changed) when singular.
int Transform_Instance(ObjectInstance *instance, Transformation transform, int replace);
// The world normal of the instance's face: the one it holds, else a Bezier
// patch's from the face's placed corners and any other's from its
// wireframe's through the inverse transpose, of unit length ((1, 0, 0) when
// that is zero).
Vector Instance_Face_Normal(const ObjectInstance *instance, int face);
// Copies the groups of template named by mask into the instance's attributes
// (defined and use_target_text always); marks the scene changed. With
// ModTargetText the instance takes over template's text of the current target.
void Modify_Attributes(ObjectInstance *instance, Attributes *template_attributes, int mask);
// Frees *field, stores a private copy of text there, marks the scene changed.
char *Replace_String(char **field, const char *text);
// Whether instances of the base hold their world face normals: those
// without a base and triangles. The others leave face_normals NULL;
// Instance_Face_Normal gives their normals.
bool Instance_Keeps_Face_Normals(const BaseObject *base);
// The instance's world vertices, view vertices (zeroed) and, where its base
// keeps them, face normals for these counts, in one block that
// world_vertices heads; the block it had is freed first. The counts are the
// caller's to set; the instance's base decides the normals.
void Allocate_Instance_Arrays(ObjectInstance *instance, int num_vertices, int num_faces);
// Frees that block and clears the three pointers.
void Free_Instance_Arrays(ObjectInstance *instance);
// Frees every feature's constraints and the feature array (no dependency bookkeeping).
void Free_Features(ObjectInstance *instance);
// Detaches the instance from its base, references, dependents and its layer
// in the open scene (one of another record leaves its layer first:
// Layer_Leave), and frees it with everything it owns. The caller has taken
// it off its lists.
void Free_Instance(ObjectInstance *instance);
// New list of the DISPLAYED instances of the list, each put first.
InstanceList Displayed_Instances(InstanceList list);

// "%s_%d" of any length, in a new string (strlen + 2 bytes) owned by the caller.
char *Numbered_Name(const char *stem, int number);
// A default name from a pattern such as "Cube_%d": the first "%d" is replaced
// by the number (the pattern is never used as a format); a pattern without
// one gives "<pattern>_<n>".
char *Default_Object_Name(const char *pattern, int number);

#endif
