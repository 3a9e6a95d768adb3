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
#include "csg/csg_tree.h"
#include "objects/messages.h"
#include "objects/features.h"
#include "objects/object_types.h"
#include "objects/camera_object.h"
#include "objects/layers.h"
#include "objects/dependencies.h"
#include "objects/instances.h"

// ---- reference points ----

// Forgets the pending references of an owner (its features are going away
// or moving to another record).
void Drop_References_Of(SceneRead *read, ObjectInstance *owner, ObjectInstance *new_owner) {
    size_t kept = 0;
    for (size_t i = 0; i < read->num_pending; i++) {
        if (read->pending[i].owner == owner) {
            if (!new_owner) continue;
            read->pending[i].owner = new_owner;
        }
        read->pending[kept++] = read->pending[i];
    }
    read->num_pending = kept;
}

// Takes a partly read (or no longer wanted) instance out of the read and frees it.
void Discard_Read_Instance(SceneRead *read, ObjectInstance *instance) {
    if (!instance) return;
    Forget_Read_Instance(read, instance);
    Unmap_Object(read, instance);
    Forget_Unresolved_References(read, instance);
    // Off the read scene's layer here: Free_Instance knows only the open scene's.
    Layer_Leave(read->scene, instance);
    Free_Instance(instance);
}

static void Discard_Tree_Node(CSGNode *node, void *read) {
    if (node->op == LEAF) Discard_Read_Instance((SceneRead *)read, node->instance);
    free(node);
}

void Discard_Tree(SceneRead *read, CSGNode *node) {
    Walk_CSG_Tree_Bottom_Up(node, Discard_Tree_Node, read);
}

void Discard_List(SceneRead *read, InstanceList *list) {
    while (*list) {
        InstanceList node = *list;
        *list = node->next;
        ObjectInstance *instance = Delete_Element(node);
        Discard_Read_Instance(read, instance);
    }
}

void Free_Feature_Array(Feature *features, int count) {
    for (int i = 0; i < count; i++) Free_Feature(features + i);
    free(features);
}

void Forget_Pending_References(SceneRead *read) {
    free(read->pending);
    read->pending = NULL;
    read->num_pending = read->max_pending = 0;
}

void Note_Reference(SceneRead *read, ObjectInstance *owner, ReferenceSpec *spec, long identity) {
    Ensure_Room(&read->pending, &read->max_pending, read->num_pending);
    read->pending[read->num_pending].owner = owner;
    read->pending[read->num_pending].spec = spec;
    read->pending[read->num_pending].identity = identity;
    read->num_pending++;
}

// ---- fix-up ----

void Forget_Unresolved_References(SceneRead *read, ObjectInstance *instance) {
    for (size_t i = 0; i < read->num_pending; i++) {
        if (read->pending[i].owner != instance) continue;
        read->pending[i].spec->kind = ABSOLUTE;
        read->pending[i].spec->target.instance = NULL;
    }
    Drop_References_Of(read, instance, NULL);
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
// belong to the types that keep them, parameter points to those whose
// surface has parameters.
bool Fits_Reference(int kind, ObjectInstance *target) {
    const ObjectTypeRow *row = target->base ? Object_Type_Row(target->base->type) : NULL;
    if (kind == VERTEX) return row && row->type_data == CONTROL_POINTS;
    if (kind == PARAMETER) return row && row->parameter_points;
    return true;
}

}  // namespace

void Resolve_Read_Instances(SceneRead *read, bool include_camera) {
    // The objects holding a resolved reference. A reference that names an
    // object only ever comes from a pending one (the others are absolute or
    // name their own object, which makes no dependency), and a pending
    // reference's owner is the object whose features hold it: only the
    // owners of references to other objects need their features walked for
    // dependencies (a cone's axis names the cone itself).
    std::vector<ObjectInstance *> referrers;
    for (size_t i = 0; i < read->num_pending; i++) {
        PendingReference *p = read->pending + i;
        ObjectInstance *target = (ObjectInstance *)Lookup_Identity(read, p->identity, ID_INSTANCE);
        if (target && Fits_Reference(p->spec->kind, target)) {
            p->spec->target.instance = target;
            if (target != p->owner) referrers.push_back(p->owner);
        } else {
            Scene_Read_Report(read, "Unknown object %ld in a reference of %s: made an absolute point\n",
                    p->identity, p->owner->name ? Message_Name(p->owner->name).text : "an object");
            p->spec->kind = ABSOLUTE;
            p->spec->target.instance = NULL;
        }
    }
    read->num_pending = 0;
    std::sort(referrers.begin(), referrers.end());
    referrers.erase(std::unique(referrers.begin(), referrers.end()), referrers.end());
    auto refers = [&referrers](ObjectInstance *instance) {
        return std::binary_search(referrers.begin(), referrers.end(), instance);
    };
    // In the order of the list, so that each dependents list keeps its order.
    ReadInstances &made = read->instances;
    if (!referrers.empty()) {
        for (size_t i = 0; i < made.count; i++) {
            ObjectInstance *instance = made.items[made.newest_first ? made.count - 1 - i : i];
            if (refers(instance)) Add_Dependencies_Of(instance);
        }
    }
    if (include_camera && refers(Read_Camera_Object(read)))
        Add_Dependencies_Of(Read_Camera_Object(read));
    made.count = 0;
}
