// Base-object files: the exported base and every compound base it is built
// from, each written once and before every base that uses it.
#include "files/base_file.h"

#include <stdlib.h>
#include <string.h>

#include <utility>
#include <vector>

#include "files/declarations_writer.h"
#include "files/save_stream.h"
#include "files/scene_writer.h"
#include "objects/hooks.h"
#include "objects/base_objects.h"
#include "objects/messages.h"
#include "objects/object_types.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

#define DEPENDENCY_CHILDREN_STEP 3

static int Is_Compound(const BaseObject *base) { return base && Is_User_Type(base->type); }

// The compound bases a base is built from, in order: a CSG tree's leaves
// left to right, an aggregate's members in list order. The tree is walked
// with a stack of its own, as trees may be far deeper than recursion allows.
static void Direct_Dependencies(int type, const void *tree, std::vector<BaseObject *> *out) {
    if (!tree) return;
    if (type == csg_obj) {
        std::vector<const CSGNode *> pending;
        pending.push_back((const CSGNode *)tree);
        while (!pending.empty()) {
            const CSGNode *node = pending.back();
            pending.pop_back();
            if (node->op == LEAF) {
                if (node->instance && Is_Compound(node->instance->base))
                    out->push_back(node->instance->base);
                continue;
            }
            if (node->right) pending.push_back(node->right);
            if (node->left) pending.push_back(node->left);
        }
    } else if (type == aggregate_obj) {
        for (InstanceList m = ((const AggregateData *)tree)->members; m; m = m->next)
            if (m->instance && Is_Compound(m->instance->base)) out->push_back(m->instance->base);
    }
}

namespace {
// A base still to enter, and the entry that depends on it.
struct PendingBase {
    BaseObject *base;
    DependencyNode *parent;
};
}  // namespace

// Depth first, each base's dependencies in order, with a stack of its own
// (bases built from bases may nest deeper than recursion allows): the
// entries and child links come out as a recursive walk would make them.
static void Collect_From(std::vector<PendingBase> *pending, DependencyNode *table, int capacity,
                         int *count) {
    std::vector<BaseObject *> direct;
    while (!pending->empty()) {
        PendingBase next = pending->back();
        pending->pop_back();
        BaseObject *base = next.base;
        if (!base) continue;
        bool known = false;
        for (int i = 0; i < *count && !known; i++) known = table[i].base == base;
        if (known) continue;
        // The table has one entry per base of the base-object table; a base
        // that is not in it (which cannot happen for a consistent scene) is
        // skipped.
        if (*count >= capacity) continue;

        DependencyNode *entry = &table[(*count)++];
        entry->base = base;
        entry->children = NULL;
        entry->num_children = 0;
        entry->max_children = 0;
        entry->order = 0;
        if (DependencyNode *parent = next.parent) {
            if (parent->num_children == parent->max_children) {
                parent->max_children += DEPENDENCY_CHILDREN_STEP;
                parent->children = More(parent->children, DependencyNode *, parent->max_children);
            }
            parent->children[parent->num_children++] = entry;
        }
        direct.clear();
        Direct_Dependencies(base->type, base->tree, &direct);
        for (size_t i = direct.size(); i-- > 0;) pending->push_back({direct[i], entry});
    }
}

void Collect_Base_Dependencies(BaseObject *base, DependencyNode *parent, DependencyNode *table,
                               int capacity, int *count) {
    std::vector<PendingBase> pending;
    pending.push_back({base, parent});
    Collect_From(&pending, table, capacity, count);
}

void Collect_Tree_Bases(const CSGNode *node, DependencyNode *parent, DependencyNode *table,
                        int capacity, int *count) {
    std::vector<BaseObject *> direct;
    Direct_Dependencies(csg_obj, node, &direct);
    std::vector<PendingBase> pending;
    for (size_t i = direct.size(); i-- > 0;) pending.push_back({direct[i], parent});
    Collect_From(&pending, table, capacity, count);
}

void Number_Post_Order(DependencyNode *node, int *counter) {
    // Each child's subtree before the node, with a stack of (node, next child).
    std::vector<std::pair<DependencyNode *, int>> stack;
    stack.push_back({node, 0});
    while (!stack.empty()) {
        std::pair<DependencyNode *, int> &top = stack.back();
        if (top.second < top.first->num_children) {
            DependencyNode *child = top.first->children[top.second++];
            stack.push_back({child, 0});
            continue;
        }
        top.first->order = (*counter)++;
        stack.pop_back();
    }
}

int Compare_Dependency_Order(const void *a, const void *b) {
    int x = ((const DependencyNode *)a)->order, y = ((const DependencyNode *)b)->order;
    return x < y ? -1 : x > y ? 1 : 0;
}

int Write_Base_File_Objects(FILE *file, const Scene *scene, BaseObject *base) {
    int capacity = scene->num_base_objects > 0 ? scene->num_base_objects : 1;
    DependencyNode *table = New(DependencyNode, capacity);
    int count = 0, counter = 0;

    fprintf(file, "BaseObjects\n");
    for (int i = 0; i < NUM_BUILTIN_BASES; i++)
        fprintf(file, "%ld\n",
                Object_Identity(i < scene->num_base_objects ? scene->base_objects[i] : NULL));

    Collect_Base_Dependencies(base, NULL, table, scene->num_base_objects, &count);
    if (count > 0) {
        // Numbered before sorting: the child links point into the table.
        Number_Post_Order(&table[0], &counter);
        for (int i = 0; i < count; i++) free(table[i].children);
        qsort(table, (size_t)count, sizeof(DependencyNode), Compare_Dependency_Order);
        for (int i = 0; i < count; i++) Write_Base_Object(file, table[i].base);
    }
    free(table);
    return fprintf(file, "\n");
}

void Set_Base_File_Hooks(const BaseFileHooks *hooks) { model_hooks.base_file = hooks; }

void Export_Base_File(const Scene *scene, BaseObject *base, const char *file_name) {
    if (!base) return;
    save_state.saving_in_progress = 1;

    char *name = NULL;
    if (file_name) {
        name = Strdup_Or_Exit(file_name);
    } else {
        const char *base_name = base->name ? base->name : "";
        size_t length = strlen(base_name);
        char *leaf = (char *)Alloc_Or_Exit(length + 7);
        memcpy(leaf, base_name, length);
        memcpy(leaf + length, ".base", 6);
        leaf[length + 6] = '\0';
        if (model_hooks.base_file && model_hooks.base_file->choose_name)
            name = model_hooks.base_file->choose_name(leaf);
        free(leaf);
    }

    FILE *file = name ? Open_Save_File(&name) : NULL;
    if (file) {
        int ok = Write_Scene_Header(file, scene) >= 0 && !ferror(file) &&
                 Write_Declarations(file, scene) >= 0 && !ferror(file) &&
                 Write_Base_File_Objects(file, scene, base) >= 0 && !ferror(file);
        // A failure that only shows at the close is a failed export too;
        // either way an existing file keeps its old contents.
        if (!ok) {
            Discard_Save_File(file);
            Popup_Error("Write Failed!", main_window.shell, "Error");
        } else if (!Close_Save_File(file)) {
            Popup_Error("Write Failed!", main_window.shell, "Error");
        }
    } else if (name) {
        Report_Save_Open_Failure();
    }
    free(name);
    save_state.saving_in_progress = 0;
}
