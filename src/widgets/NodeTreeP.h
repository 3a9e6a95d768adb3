// Private definitions of the NodeTree widget class: class, instance and
// constraint records.
#ifndef KIVO_WIDGETS_NODETREEP_H
#define KIVO_WIDGETS_NODETREEP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/CompositeP.h>
#include <X11/ConstrainP.h>

#include "widgets/NodeTree.h"

typedef struct {
    XtPointer extension;
} NodeTreeClassPart;

typedef struct _NodeTreeClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintClassPart constraint_class;
    NodeTreeClassPart node_tree_class;
} NodeTreeClassRec;

extern NodeTreeClassRec nodeTreeClassRec;

typedef struct {
    // resources
    Pixel foreground;
    Widget horizontal_bar;  // not owned
    Widget vertical_bar;    // not owned
    // private
    GC gc;
    long origin_x, origin_y;  // the canvas point at the window's top-left
    long canvas_width, canvas_height;
    long shown_width, shown_height;  // the window's size when it was last shown
} NodeTreePart;

typedef struct _NodeTreeRec {
    CorePart core;
    CompositePart composite;
    ConstraintPart constraint;
    NodeTreePart node_tree;
} NodeTreeRec;

// Per child, all on the canvas.
typedef struct {
    long x, y;  // outer top-left corner
    long line_x, line_y;
    Boolean placed;  // in the last layout pass
    Boolean line;
} NodeTreeConstraintsPart;

typedef struct _NodeTreeConstraintsRec {
    NodeTreeConstraintsPart node_tree;
} NodeTreeConstraintsRec, *NodeTreeConstraints;

#endif
