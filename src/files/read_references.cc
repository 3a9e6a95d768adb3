// The references between the objects of a read: a reference point may name
// an object further on in the file, so it is noted while the records are read
// (the point holds no object meanwhile) and resolved once the whole file is
// read; the dependents lists are then made from the references themselves,
// so they always agree with them. Also the discarding of partly read objects,
// which must take their pending references with them.
#include "files/scene_reader.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "files/scene_reader_shared.h"
#include "objects/features.h"
#include "objects/camera_object.h"
#include "objects/dependencies.h"
#include "objects/instances.h"

// ---- reference points ----

// Forgets the pending references of an owner (its features are going away
// or moving to another record).
void Drop_References_Of(ObjectInstance *owner, ObjectInstance *new_owner) {
    size_t kept = 0;
    for (size_t i = 0; i < scene_read->num_pending; i++) {
        if (scene_read->pending[i].owner == owner) {
            if (!new_owner) continue;
            scene_read->pending[i].owner = new_owner;
        }
        scene_read->pending[kept++] = scene_read->pending[i];
    }
    scene_read->num_pending = kept;
}

// Takes a partly read (or no longer wanted) instance out of the read and frees it.
void Discard_Read_Instance(ObjectInstance *instance) {
    if (!instance) return;
    Forget_Read_Instance(instance);
    Unmap_Object(instance);
    Forget_Unresolved_References(instance);
    Free_Instance(instance);
}

void Discard_Tree(CSGNode *node) {
    if (!node) return;
    Discard_Tree(node->left);
    Discard_Tree(node->right);
    if (node->op == LEAF) Discard_Read_Instance(node->instance);
    free(node);
}

void Discard_List(InstanceList *list) {
    while (*list) {
        InstanceList node = *list;
        *list = node->next;
        ObjectInstance *instance = Delete_Element(node);
        Discard_Read_Instance(instance);
    }
}

void Free_Feature_Array(Feature *features, int count) {
    for (int i = 0; i < count; i++) Free_Feature(features + i);
    free(features);
}

void Forget_Pending_References(void) {
    free(scene_read->pending);
    scene_read->pending = NULL;
    scene_read->num_pending = scene_read->max_pending = 0;
}

void Note_Reference(ObjectInstance *owner, ReferenceSpec *spec, long identity) {
    Ensure_Room(&scene_read->pending, &scene_read->max_pending, scene_read->num_pending);
    scene_read->pending[scene_read->num_pending].owner = owner;
    scene_read->pending[scene_read->num_pending].spec = spec;
    scene_read->pending[scene_read->num_pending].identity = identity;
    scene_read->num_pending++;
}

// ---- fix-up ----

void Forget_Unresolved_References(ObjectInstance *instance) {
    for (size_t i = 0; i < scene_read->num_pending; i++) {
        if (scene_read->pending[i].owner != instance) continue;
        scene_read->pending[i].spec->kind = ABSOLUTE;
        scene_read->pending[i].spec->target.instance = NULL;
    }
    Drop_References_Of(instance, NULL);
}

namespace {

void Add_Dependencies_Of(ObjectInstance *instance) {
    for (int f = 0; f < instance->num_features; f++) {
        Feature *feature = instance->features + f;
        for (int c = 0; c < feature->num_constraints; c++) {
            Constraint *constraint = feature->constraints + c;
            for (int s = 0; s < constraint->num_specs; s++) {
                ReferenceSpec *spec = constraint->specs + s;
                if (Names_Object(spec->kind) && spec->target.instance)
                    Add_Dependency(spec->target.instance, instance);
            }
        }
    }
}

// Whether a reference of this kind can name the object: control points
// belong to triangles and Bezier patches, parameter points to patches.
bool Fits_Reference(int kind, ObjectInstance *target) {
    int type = target->base ? (int)target->base->type : -1;
    if (kind == VERTEX) return type == triangle_obj || type == bezier_obj;
    if (kind == PARAMETER) return type == bezier_obj;
    return true;
}

}  // namespace

void Resolve_Read_Instances(bool include_camera) {
    // The objects holding a resolved reference. A reference that names an
    // object only ever comes from a pending one (the others are absolute or
    // name their own object, which makes no dependency), and a pending
    // reference's owner is the object whose features hold it: only the
    // owners of references to other objects need their features walked for
    // dependencies (a cone's axis names the cone itself).
    std::vector<ObjectInstance *> referrers;
    for (size_t i = 0; i < scene_read->num_pending; i++) {
        PendingReference *p = scene_read->pending + i;
        ObjectInstance *target = (ObjectInstance *)Lookup_Identity(p->identity, ID_INSTANCE);
        if (target && Fits_Reference(p->spec->kind, target)) {
            p->spec->target.instance = target;
            if (target != p->owner) referrers.push_back(p->owner);
        } else {
            fprintf(stderr, "Unknown object %ld in a reference of %s: made an absolute point\n",
                    p->identity, p->owner->name ? p->owner->name : "an object");
            p->spec->kind = ABSOLUTE;
            p->spec->target.instance = NULL;
        }
    }
    scene_read->num_pending = 0;
    std::sort(referrers.begin(), referrers.end());
    referrers.erase(std::unique(referrers.begin(), referrers.end()), referrers.end());
    auto refers = [&referrers](ObjectInstance *instance) {
        return std::binary_search(referrers.begin(), referrers.end(), instance);
    };
    // In the order of the list, so that each dependents list keeps its order.
    ReadInstances &read = scene_read->instances;
    if (!referrers.empty()) {
        for (size_t i = 0; i < read.count; i++) {
            ObjectInstance *instance = read.items[read.newest_first ? read.count - 1 - i : i];
            if (refers(instance)) Add_Dependencies_Of(instance);
        }
    }
    if (include_camera && refers(&camera_object)) Add_Dependencies_Of(&camera_object);
    read.count = 0;
}
