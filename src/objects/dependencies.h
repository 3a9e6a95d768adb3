// Links between objects whose constraints name other objects: every instance
// keeps the list of the instances that refer to it, with a count of their
// references. Also cuts such links by turning references into plain points,
// and walks the dependents transitively in update order.
#ifndef KIVO_OBJECTS_DEPENDENCIES_H
#define KIVO_OBJECTS_DEPENDENCIES_H

#include <stdint.h>

#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/objects.h"

// Numbers the dependents walks; grows by 2 per new walk, 0 at start-up.
extern uint32_t dependency_generation;

// Per-point function of For_Each_Spec: (reference point, a, b, c, d).
typedef void (*SpecFunction)(ReferenceSpec *spec, void *a, void *b, void *c, void *d);
// Per-point function of For_Each_Instance_Spec: (point, instance, a, b, origin flag).
typedef void (*InstanceSpecFunction)(ReferenceSpec *spec, ObjectInstance *instance, void *a,
                                     void *b, int origin);
// Chooses the targets whose references a conversion cuts: non-zero to convert.
typedef bool (*DependencyPredicate)(ObjectInstance *target, void *data);

// Calls fn(spec i, a, b, c, d) for each reference point of the constraint, in order.
void For_Each_Spec(Constraint *constraint, void *a, void *b, void *c, void *d, SpecFunction fn);

// One more reference of referrer to target (nothing when they are the same).
void Add_Dependency(ObjectInstance *target, ObjectInstance *referrer);
// One reference less of referrer to the point's target, for object-naming
// points only. The extra arguments let it serve as a For_Each_Spec function.
void Remove_Dependency(ReferenceSpec *spec, void *referrer, void *unused_b = NULL,
                       void *unused_c = NULL, void *unused_d = NULL);

// Turns an object-naming point whose target satisfies the predicate into an
// ABSOLUTE (origin flag set) or OFFSET point at its present position.
void Convert_Reference(ReferenceSpec *spec, ObjectInstance *referrer, DependencyPredicate predicate,
                       void *data, int origin);
// fn(point, instance, a, b, origin flag) for every point of every constraint of
// every feature; the origin flag is 1 for feature 0's constraints.
void For_Each_Instance_Spec(ObjectInstance *instance, void *a, void *b, InstanceSpecFunction fn);
void Convert_References(ObjectInstance *instance, DependencyPredicate predicate, void *data);
void Convert_References_To(ObjectInstance *instance, ObjectInstance *target);
void Remove_All_References(ObjectInstance *instance);
bool Same_Instance(ObjectInstance *target, void *data);
bool Any_Instance(ObjectInstance *target, void *data);

// Removes constraint number index of a feature's array, with its links.
void Remove_Feature_Constraint(ObjectInstance *instance, Constraint **constraints, int *count,
                               int index);

// The transitive walk over root's dependents; with collect, each instance is put
// at the head of *list after everything that depends on it. 1 when an excluded
// instance was met or a continued walk finds root visited, else 0.
bool Collect_Dependents(ObjectInstance *root, ObjectInstance **exclude, int num_exclude,
                        unsigned char collect, InstanceList *list, unsigned char new_walk,
                        unsigned char mark);

// Back to the start-up state (generation 0), for tests.
void Dependencies_Reset(void);

#endif
