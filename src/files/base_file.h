// Base-object files: one CSG or aggregate base object and every compound
// base it is built from, dependencies first, as a scene file holding only
// the header, the declarations and a BaseObjects section; read back by Merge.
#ifndef KIVO_FILES_BASE_FILE_H
#define KIVO_FILES_BASE_FILE_H

#include <stdio.h>

#include "objects/csg_types.h"
#include "objects/objects.h"
#include "objects/scene.h"

struct DependencyNode {
    BaseObject *base;
    DependencyNode **children;
    int num_children;
    int max_children;
    int order;  // post-order number
};

// How an export without a name asks for one: given the leaf "<base
// name>.base", a heap string with the chosen name, or NULL for none. NULL
// hook: such an export writes nothing.
struct BaseFileHooks {
    char *(*choose_name)(const char *leaf);
};
// The table is kept, not copied; NULL: none.
void Set_Base_File_Hooks(const BaseFileHooks *hooks);

// With file_name NULL the name is asked (the Save question "Save to:",
// proposing "<scene directory or cwd>/<base name>.base"; see file_menus/save.h).
void Export_Base_File(const Scene *scene, BaseObject *base, const char *file_name);
// The BaseObjects section of the file; the result of its final line.
int Write_Base_File_Objects(FILE *file, const Scene *scene, BaseObject *base);

// table has room for capacity entries; bases past it are left out.
void Collect_Base_Dependencies(BaseObject *base, DependencyNode *parent, DependencyNode *table,
                               int capacity, int *count);
void Collect_Tree_Bases(const CSGNode *node, DependencyNode *parent, DependencyNode *table,
                        int capacity, int *count);
void Number_Post_Order(DependencyNode *node, int *counter);
// qsort order: ascending order numbers (two DependencyNode pointers).
int Compare_Dependency_Order(const void *a, const void *b);

#endif
