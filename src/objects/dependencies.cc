/*
 * Keeps two records of an object reference in step: the reference point in the referrer's
 * constraint and the counted entry in the target's dependents array. Converting or removing a
 * reference first takes it off the target's count, then rewrites or frees the point. The same
 * arrays, followed from target to referrer, drive a recursive walk that lists what depends on an
 * instance. Visit marks are compared with a shared generation number, so they need no clearing
 * between walks.
 */
#include "objects/dependencies.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/bezier.h"
#include "objects/object_types.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"

uint32_t dependency_generation = 0;

void Dependencies_Reset(void) { dependency_generation = 0; }

void For_Each_Spec(Constraint *constraint, void *a, void *b, void *c, void *d, SpecFunction fn) {
    if (!constraint || !fn) return;
    for (int i = 0; i < constraint->num_specs; i++) fn(constraint->specs + i, a, b, c, d);
}

static bool Names_Object(const ReferenceSpec *spec) {
    return spec->kind == REFERENCE || spec->kind == VERTEX || spec->kind == PARAMETER;
}

void Add_Dependency(ObjectInstance *target, ObjectInstance *referrer) {
    if (!target || !referrer || target == referrer) return;

    // An entry whose 8-bit count is full is followed by a second one for the
    // same referrer, so that no reference ever goes uncounted (an uncounted one
    // would be left dangling when the target is freed).
    for (int i = 0; i < target->num_dependents; i++) {
        // After 256 references from one referrer its entries read 255 and 1; the search passes the
        // full one and counts the next reference in the second.
        if (target->dependents[i].instance == referrer && target->dependents[i].count < UINT8_MAX) {
            target->dependents[i].count++;
            return;
        }
    }

    if (target->num_dependents == INT16_MAX) {
        fprintf(stderr, "Internal error: too many dependents of %s\n",
                target->name ? target->name : "an object");
        Emergency_Save(0);
    }
    int n = target->num_dependents + 1;
    target->dependents =
        target->dependents ? More(target->dependents, Dependent, n) : New(Dependent, n);
    target->dependents[n - 1].instance = referrer;
    target->dependents[n - 1].count = 1;
    target->num_dependents = (int16_t)n;
}

void Remove_Dependency(ReferenceSpec *spec, void *referrer_data, void *, void *, void *) {
    if (!spec || !Names_Object(spec)) return;
    ObjectInstance *target = spec->target.instance;
    ObjectInstance *referrer = (ObjectInstance *)referrer_data;
    if (!target || target == referrer) return;

    // The first entry found is used even if the referrer has a second, since only their sum
    // matters: 255 and 1 become 254 and 1.
    int i = 0;
    while (i < target->num_dependents && target->dependents[i].instance != referrer) i++;
    if (i == target->num_dependents) return;

    if (target->dependents[i].count > 1) {
        target->dependents[i].count--;
        return;
    }
    // n is already the new count, so n - i entries lie behind the removed one: with 5 entries and
    // i = 2, n is 4 and two move down.
    int n = target->num_dependents - 1;
    memmove(target->dependents + i, target->dependents + i + 1,
            (size_t)(n - i) * sizeof(Dependent));
    target->num_dependents = (int16_t)n;
    if (n == 0) {
        free(target->dependents);
        target->dependents = NULL;
    } else {
        target->dependents = More(target->dependents, Dependent, n);
    }
}

// The world position an object-naming point stands for now.
static Vector Reference_World_Point(const ReferenceSpec *spec) {
    ObjectInstance *target = spec->target.instance;
    switch (spec->kind) {
        case REFERENCE:
            return Instance_Point_To_World(target, spec->value);
        case VERTEX: {
            SpeciesPatch *patch = Instance_Control_Points(target);
            int k = (int)spec->value.x;  // truncation toward zero picks the control point
            if (patch && patch->control_points && k >= 0 && k < patch->count)
                return TPoint(target->transform, patch->control_points[k]);
            // Reached when the target has no control points or the index lies outside them.
            return target->transform.displacement;
        }
        default:  // PARAMETER
            return Bezier_Evaluate(target, spec->value.x, spec->value.y);
    }
}

static Vector Instance_Centre(const ObjectInstance *instance) {
    if (instance->world_vertices && instance->num_vertices > 0)
        return instance->world_vertices[instance->num_vertices - 1];
    return instance->transform.displacement;
}

void Convert_Reference(ReferenceSpec *spec, ObjectInstance *referrer, DependencyPredicate predicate,
                       void *data, int origin) {
    if (!spec || !Names_Object(spec)) return;
    ObjectInstance *target = spec->target.instance;
    if (!target || (predicate && !predicate(target, data))) return;

    // Has to run while the point still has its old kind and target, because Remove_Dependency
    // finds the entry through both.
    Remove_Dependency(spec, referrer);
    Vector p = Reference_World_Point(spec);
    if (origin) {
        spec->kind = ABSOLUTE;
        spec->value = p;
    } else {
        spec->kind = OFFSET;
        // Stored relative to the referrer's centre: a point at (5, 0, 0) with the centre at (2, 0,
        // 0) becomes (3, 0, 0).
        spec->value = VSub(p, Instance_Centre(referrer));
    }
    spec->target.instance = NULL;
}

// For_Each_Spec passes on only pointers, so the instance, the callback and the integer origin flag
// travel together in this struct, which Visit_Instance_Spec unpacks.
struct InstanceSpecVisit {
    ObjectInstance *instance;
    void *a;
    void *b;
    InstanceSpecFunction fn;
    int origin;
};

static void Visit_Instance_Spec(ReferenceSpec *spec, void *visit_data, void *, void *, void *) {
    InstanceSpecVisit *visit = (InstanceSpecVisit *)visit_data;
    visit->fn(spec, visit->instance, visit->a, visit->b, visit->origin);
}

void For_Each_Instance_Spec(ObjectInstance *instance, void *a, void *b, InstanceSpecFunction fn) {
    if (!instance || !fn || !instance->features) return;
    InstanceSpecVisit visit = {instance, a, b, fn, 0};
    for (int f = 0; f < instance->num_features; f++) {
        Feature *feature = instance->features + f;
        visit.origin = (f == ORIGIN_FEATURE);
        for (int c = 0; c < feature->num_constraints; c++)
            For_Each_Spec(feature->constraints + c, &visit, NULL, NULL, NULL, Visit_Instance_Spec);
    }
}

struct ConvertRequest {
    DependencyPredicate predicate;
    void *data;
};

static void Convert_One(ReferenceSpec *spec, ObjectInstance *instance, void *request_data, void *,
                        int origin) {
    ConvertRequest *request = (ConvertRequest *)request_data;
    Convert_Reference(spec, instance, request->predicate, request->data, origin);
}

void Convert_References(ObjectInstance *instance, DependencyPredicate predicate, void *data) {
    ConvertRequest request = {predicate, data};
    For_Each_Instance_Spec(instance, &request, NULL, Convert_One);
}

bool Same_Instance(ObjectInstance *target, void *data) { return target == (ObjectInstance *)data; }

bool Any_Instance(ObjectInstance *, void *) { return 1; }

void Convert_References_To(ObjectInstance *instance, ObjectInstance *target) {
    Convert_References(instance, Same_Instance, target);
}

void Remove_All_References(ObjectInstance *instance) {
    Convert_References(instance, Any_Instance, NULL);
}

void Remove_Feature_Constraint(ObjectInstance *instance, Constraint **constraints, int *count,
                               int index) {
    if (!constraints || !*constraints || !count || index < 0 || index >= *count) return;
    Constraint *c = *constraints + index;
    // The links go first, while the specs still exist to name their targets.
    For_Each_Spec(c, instance, NULL, NULL, NULL, Remove_Dependency);
    Free_Constraint_Specs(c);
    Free_Constraint_Name(c);

    if (*count == 1) {
        free(*constraints);
        *constraints = NULL;
        *count = 0;
        return;
    }
    // Later constraints move down whole, keeping their order and the specs and names they point
    // to: with 4 constraints and index 1, two move.
    memmove(c, c + 1, (size_t)(*count - index - 1) * sizeof(Constraint));
    (*count)--;
}

// The recursive step: 1 ends the whole walk (an excluded instance was reached).
static unsigned char Visit_Dependents(ObjectInstance *instance, ObjectInstance **exclude,
                                      int num_exclude, unsigned char collect, InstanceList *list,
                                      unsigned char mark, uint32_t generation) {
    // During a walk a mark below generation means unvisited, generation means entered and
    // generation + 1 finished. Marking on entry stops the recursion on cyclic references. The next
    // new walk adds 2, which puts the marks left by this one below its generation again.
    instance->visit_mark = generation;
    for (int i = 0; i < instance->num_dependents; i++) {
        ObjectInstance *dependent = instance->dependents[i].instance;
        // Only dependents are compared, so root may itself be excluded without ending the walk,
        // unless a cycle leads back to it. Instances collected before the stop remain in the list.
        for (int e = 0; e < num_exclude; e++)
            if (exclude[e] == dependent) return 1;
        if (dependent->visit_mark < generation &&
            Visit_Dependents(dependent, exclude, num_exclude, collect, list, mark, generation))
            return 1;
    }
    if (collect) {
        if (mark) instance->flags |= DEPENDS_ON_EDIT;
        // Inserted after the recursion, when the dependents are already in the list. If B depends
        // on A, and C on both, a walk from A inserts C, B, A, and the list reads A, B, C.
        Insert_Element(list, instance);
    }
    instance->visit_mark = generation + 1;
    return 0;
}

bool Collect_Dependents(ObjectInstance *root, ObjectInstance **exclude, int num_exclude,
                        unsigned char collect, InstanceList *list, unsigned char new_walk,
                        unsigned char mark) {
    if (!root) return 0;
    // A continued walk keeps the generation, so several roots can fill one list without repeats; a
    // root that an earlier one already reached gives 1.
    if (new_walk)
        dependency_generation += 2;
    else if (root->visit_mark >= dependency_generation)
        return 1;

    unsigned char result =
        Visit_Dependents(root, exclude, num_exclude, collect, list, mark, dependency_generation);
    // Visit_Dependents flags root along with its dependents, so the flag is taken off root again
    // here.
    if (mark) root->flags &= ~(unsigned int)DEPENDS_ON_EDIT;
    return result;
}
