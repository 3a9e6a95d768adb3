// CSG trees become bases: "Complete" turns a whole tree of the CSG window
// into a new CSG base, "Evaluate" does so for a subtree and puts an
// instance of the new base back in its place, and "Preview" renders a
// subtree through the export preview.
#ifndef KIVO_CSG_WINDOWS_CSG_COMPLETE_H
#define KIVO_CSG_WINDOWS_CSG_COMPLETE_H

#include "csg/csg_evaluate.h"
#include "objects/csg_types.h"
#include "objects/objects.h"
#include "objects/window_info.h"

// The node menus' "Complete" (client data 0: the tree of the remembered
// node button) and "Evaluate" (client data 1: the remembered node itself).
void Complete_Callback(Widget widget, void *client_data, void *call_data);
// Completes the (sub)tree at node under a watch cursor; for an Evaluate
// the new base's instance takes the subtree's place.
void Complete_With_Watch_Cursor(CSGNode *node, const char *name);
// Evaluates the (sub)tree, lets the user pick the reference point and makes
// the base, which takes over the tree. With whole the tree leaves the
// window, else the subtree is broken off its tree. NULL, with nothing
// changed, when the evaluation or the pick was cancelled or no leaf is off
// the construction layer.
BaseObject *Complete_CSG_Tree(CSGNode *node, const char *name, char whole);
// Gives the new base to the instances of the old one that were marked when
// its tree was opened again for modification.
void Replace_Edited_Base(BaseObject *old_base, BaseObject *new_base);
// The links between leaves of the subtree at node and objects outside the
// tree become plain points, both ways; links among the tree's leaves stay.
void Cut_Tree_Outside_Links(CSGNode *node, CSGNode *tree);
// True when no leaf of the tree (a CSGNode*) holds the instance.
bool Not_In_Tree(ObjectInstance *instance, void *tree);

// A new instance of the evaluated base takes the evaluated subtree's place
// (a tree of its own when no evaluation is pending).
void Insert_Evaluated_Instance(ObjectInstance *instance);

// The node menus' "Preview": the subtree alone, seen through the CSG
// window's view.
void Preview_Tree_Callback(Widget widget, void *client_data, void *call_data);

// The proposed name of the next CSG base ("CSG_%d" with the type's counter).
void Proposed_CSG_Name(char *buffer, int size);

// What Evaluate noted of the subtree's place, for tests: whether it was its
// parent's left operand, the other operand and the parent's operation.
struct EvaluatedPlace {
    char pending;
    char was_left;
    CSGNode *sibling;
    int op;
};
EvaluatedPlace Evaluated_Place(void);
// Notes the node's place as Evaluate does before detaching it.
void Note_Evaluated_Place(CSGNode *node);
// The preview's window record and instance (valid after a Preview).
WindowInfo *CSG_Preview_Window(void);
ObjectInstance *CSG_Preview_Instance(void);
void CSG_Complete_Reset(void);

#endif
