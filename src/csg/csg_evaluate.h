// Wireframes of CSG trees: the Boolean evaluation (silent by recursion, or
// one step at a time on an explicit stack under a progress dialog that can
// cancel it, registered from above) and the unevaluated concatenation of the
// leaves.
#ifndef KIVO_CSG_CSG_EVALUATE_H
#define KIVO_CSG_CSG_EVALUATE_H

#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

// Evaluates the tree into one wireframe at the density level (a progress
// dialog only with dialog set).
Wireframe *Generate_CSG_Wireframe(CSGNode *root, int level, int dialog);
// The leaves' wireframes put together without Boolean evaluation.
Wireframe *Full_CSG_Wireframe(CSGNode *root, int level);

struct CSGWorkItem {
    CSGNode *node;
    int level;
    CSGPolyhedron *left;
    CSGPolyhedron *right;
    CSGWorkItem *next;
};

extern CSGWorkItem *csg_work_stack;
extern char csg_cancel_requested;
extern int csg_completed_nodes;
// Set by a step that failed (an operand that could not be converted or
// combined); the run then ends without a result.
extern char csg_work_failed;

// A new polyhedron of the subtree, or NULL for a NULL node or when a leaf
// cannot be converted or a combination fails.
CSGPolyhedron *Evaluate_CSG_Node(CSGNode *node, int level);

void Push_CSG_Work(CSGNode *node, CSGPolyhedron *left, CSGPolyhedron *right, int level);
void Pop_CSG_Work(void);
void Clear_CSG_Work(void);
// One leaf converted or one pair combined; the final polyhedron when the
// evaluation has finished, else NULL (with csg_work_failed set and the stack
// cleared when it failed).
CSGPolyhedron *CSG_Work_Step(void);

// The run of the stack that a dialog evaluation uses, registered by the
// progress dialog's code; without it (or headless) the steps run
// uninterrupted. Either gives the final polyhedron, or NULL when the run
// failed or was cancelled.
struct CSGEvaluateHooks {
    CSGPolyhedron *(*run_progress)(void);
};
void Set_CSG_Evaluate_Hooks(const CSGEvaluateHooks *hooks);  // NULL: none
// The text the dialog's label shows for the count.
void CSG_Progress_Label_Text(char *buffer, int size, int count);

void Append_Leaf_Wireframes(CSGNode *node, Wireframe *wireframe, int level, HashTable hash);

#endif
