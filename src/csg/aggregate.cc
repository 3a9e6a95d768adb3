// Aggregate base objects: combined wireframes, light queries, member data.
#include "csg/aggregate.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "objects/csg_types.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/merge.h"
#include "objects/allocation.h"

// The instance itself must not be null; one without a base counts as no light.
static int Is_Light_Instance(ObjectInstance *instance) {
    return instance->base && Obj_Is_Light(instance->base->type);
}

namespace {

// A base whose levels up to level must be built; expanded once what it is
// made from has been asked for.
struct LevelDemand {
    BaseObject *base;
    int level;
    // Tells the first visit, which pushes the parts, from the second, which builds the level.
    bool expanded;
};

// A level out of range goes to the nearer end, so an offset of -2 on level 1 gives 0, not -1.
int Clamped_Level(int level) {
    return level < 0 ? 0 : level > MAX_DENSITY_LEVEL ? MAX_DENSITY_LEVEL : level;
}

// Levels add up on the way down: a member at level 1 inside a base demanded at level 2 is demanded
// at 3. The sum is clamped only when the demand is taken up.
void Demand_Instance(std::vector<LevelDemand> *stack, ObjectInstance *instance, int level_offset) {
    if (!instance || !instance->base) return;
    stack->push_back({instance->base, Instance_Dense_Level(instance) + level_offset, false});
}

// What a compound base's level is made from: an aggregate's members, a CSG
// tree's leaves, each at its own level plus the base's level.
void Demand_Parts(std::vector<LevelDemand> *stack, BaseObject *base, int level) {
    if (!base->tree) return;
    if (base->type == aggregate_obj) {
        for (InstanceList m = ((AggregateData *)base->tree)->members; m; m = m->next)
            Demand_Instance(stack, m->instance, level);
    } else if (base->type == csg_obj) {
        // The tree is walked with a list of its own rather than by recursion, so a deep tree costs
        // heap and not call stack.
        std::vector<const CSGNode *> pending = {(const CSGNode *)base->tree};
        while (!pending.empty()) {
            const CSGNode *node = pending.back();
            pending.pop_back();
            if (node->op == LEAF) {
                Demand_Instance(stack, node->instance, level);
                continue;
            }
            if (node->right) pending.push_back(node->right);
            if (node->left) pending.push_back(node->left);
        }
    }
}

}  // namespace

void Prepare_Nested_Levels(InstanceList list, int level_offset) {
    std::vector<LevelDemand> stack;
    for (InstanceList node = list; node; node = node->next)
        Demand_Instance(&stack, node->instance, level_offset);
    while (!stack.empty()) {
        // A copy, because Demand_Parts pushes onto the same vector and may move its storage, which
        // would leave a reference dangling.
        LevelDemand demand = stack.back();
        demand.level = Clamped_Level(demand.level);
        // Besides types without density levels, this drops a base that several instances share,
        // once its max_level has reached the demand.
        if (!Is_Density_Type(demand.base->type) || demand.base->max_level >= demand.level) {
            stack.pop_back();
            continue;
        }
        if (demand.expanded) {
            // Its parts are built: this goes one base deep at most.
            stack.pop_back();
            // Called for the level it builds; the returned wireframe is not used. The demand is
            // already popped, so it is built at most once even if max_level stays low.
            Dense_Wireframe(demand.base, demand.level, 0);
            continue;
        }
        // The entry must be marked while it is still on top. It then stays below its parts and
        // surfaces again only when they are done.
        stack.back().expanded = true;
        Demand_Parts(&stack, demand.base, demand.level);
    }
}

Wireframe *Combine_Wireframes(InstanceList list, int level_offset, int flags) {
    Prepare_Nested_Levels(list, level_offset);
    HashTable attributes = Hash_Create();  // attribute copies shared by the whole combination
    // Drawn and triangulated together, 3, become 7 here, so the light test in the loop needs no
    // case of its own.
    if (flags & COMBINE_TRIANGULATED) flags |= COMBINE_NO_LIGHTS;
    unsigned char triangulated = (flags & COMBINE_TRIANGULATED) ? 1 : 0;

    Wireframe *result = New(Wireframe, 1);
    memset(result, 0, sizeof(*result));
    for (InstanceList node = list; node; node = node->next) {
        ObjectInstance *instance = node->instance;
        if (!instance || !instance->base || instance->layer == 1) continue;
        int light = Is_Light_Instance(instance);
        if (light && (flags & COMBINE_NO_LIGHTS)) continue;
        if (!light && (flags & COMBINE_NO_OBJECTS)) continue;
        Wireframe *source = Dense_Wireframe(
            instance->base, Instance_Dense_Level(instance) + level_offset, triangulated);
        if (source) Append_Wireframe(result, source, instance, attributes);
    }
    // The reference vertex counts in num_vertices but not in num_real_vertices: with 8 real
    // vertices num_vertices becomes 9 and the origin sits at index 8. An empty list still gives a
    // wireframe, holding that one vertex.
    result->num_vertices = result->num_real_vertices + 1;
    result->vertices = More(result->vertices, Vector, result->num_vertices);
    result->vertices[result->num_vertices - 1] = Vec(0, 0, 0);
    Hash_Free(attributes);
    return result;
}

// The caller releases the list with Free_List; the instances in it still belong to the aggregate.
InstanceList Aggregate_Light_Members(BaseObject *base, int type) {
    InstanceList found = NULL;
    if (!base || base->type != aggregate_obj || !base->tree) return NULL;
    for (InstanceList m = ((AggregateData *)base->tree)->members; m; m = m->next) {
        ObjectInstance *member = m->instance;
        if (!member || !member->base) continue;
        int member_type = member->base->type;
        if (type < 0 ? Obj_Is_Light(member_type) : member_type == type)
            Insert_Element(&found, member);
    }
    return found;
}

// Nested aggregates are not searched: a member's own members are that
// aggregate's business.
static int Aggregate_Has(BaseObject *base, int type) {
    InstanceList found = Aggregate_Light_Members(base, type);
    Free_List(found);
    // The list is already freed here, so found may only be tested against NULL, not followed.
    return found ? 1 : 0;
}

int Aggregate_Has_Lights(BaseObject *base, char) { return Aggregate_Has(base, -1); }
int Aggregate_Has_Point_Lights(BaseObject *base, char) { return Aggregate_Has(base, light_obj); }
int Aggregate_Has_Spotlights(BaseObject *base, char) { return Aggregate_Has(base, spotlight_obj); }
int Aggregate_Has_Arealights(BaseObject *base, char) { return Aggregate_Has(base, arealight_obj); }
int Aggregate_Has_Dirlights(BaseObject *base, char) { return Aggregate_Has(base, dirlight_obj); }

void Free_Aggregate_Data(AggregateData *data) {
    if (!data) return;
    while (data->members) {
        InstanceList node = data->members;
        // The head moves on before Delete_Element takes the node and hands back its instance, so
        // no node is read after it is given up.
        data->members = node->next;
        Free_Instance(Delete_Element(node));
    }
    // The caller's pointer is not cleared, so a base that still holds this record in tree must
    // drop it.
    free(data);
}
