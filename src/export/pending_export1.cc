// Weak stand-ins for what the dispatcher and the POV-Ray and Rayshade back
// ends call before it exists: the other back ends and two CSG tree
// operations. The real definitions replace them at link time.
#include <string.h>

#include "export/export.h"
#include "objects/utils.h"

#define WEAK __attribute__((weak))

// Until those back ends exist nothing is written and the export fails.
WEAK int Export_Radiance(FILE *, const char *, ExportScene *, int) { return 0; }
WEAK int Export_RenderMan(FILE *, const char *, ExportScene *, int) { return 0; }
WEAK int Export_VRML(FILE *, ExportScene *) { return 0; }

static CSGNode *Copy_Node_Alone(const CSGNode *node) {
    CSGNode *copy = New(CSGNode, 1);
    memset(copy, 0, sizeof(*copy));
    copy->op = node->op;
    copy->bounds = node->bounds;
    copy->instance = node->instance;
    copy->parent = node->parent;
    return copy;
}

WEAK CSGNode *Prune_Excluded_Leaves(CSGNode *node) {
    if (!node) return NULL;
    if (node->op == LEAF) {
        if (node->instance && node->instance->layer == 1) return NULL;
        return Copy_Node_Alone(node);
    }
    CSGNode *left = Prune_Excluded_Leaves(node->left);
    CSGNode *right = Prune_Excluded_Leaves(node->right);
    if (left && right) {
        CSGNode *copy = Copy_Node_Alone(node);
        copy->instance = NULL;
        copy->left = left;
        copy->right = right;
        return copy;
    }
    return left ? left : right;
}

WEAK int Count_CSG_Leaves(CSGNode *tree) {
    if (!tree) return 0;
    if (tree->op == LEAF) return 1;
    return Count_CSG_Leaves(tree->left) + Count_CSG_Leaves(tree->right);
}
