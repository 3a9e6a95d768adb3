// NodeTree: the CSG window's tree area. Its children (the node buttons) are
// placed by the program on a virtual canvas of any size, with a line from
// each child up to the point its parent gives; the window shows the part of
// the canvas at the scroll origin, and only the children in sight are
// mapped, so no window ever lies outside the server's 16-bit coordinates.
// Two Athena Scrollbars given as resources scroll the origin: the middle
// button (jump) puts the top of the thumb where it is pressed, the left and
// right buttons step forwards and backwards.
//
// Resources (besides Core's):
//   Name                 Class       RepType  Default
//   foreground           Foreground  Pixel    XtDefaultForeground (the lines)
//   horizontalScrollbar  Widget      Widget   NULL
//   verticalScrollbar    Widget      Widget   NULL
//
// A layout is one pass: NodeTreeBeginLayout, NodeTreePlace for each child
// to be shown, NodeTreeEndLayout with the canvas size. A child not placed in
// the last pass stays unmapped. The children's own size requests are granted
// and take effect at once; their positions belong to the layout.
#ifndef KIVO_WIDGETS_NODETREE_H
#define KIVO_WIDGETS_NODETREE_H

#include <X11/Intrinsic.h>

#define XtNhorizontalScrollbar ((char *)"horizontalScrollbar")
#define XtNverticalScrollbar ((char *)"verticalScrollbar")

typedef struct _NodeTreeClassRec *NodeTreeWidgetClass;
typedef struct _NodeTreeRec *NodeTreeWidget;

extern WidgetClass nodeTreeWidgetClass;

void NodeTreeBeginLayout(Widget tree);
// The child's outer top-left corner on the canvas; with line, a line is
// drawn from (line_x, line_y) on the canvas to the middle of its top edge.
void NodeTreePlace(Widget child, long x, long y, Boolean line, long line_x, long line_y);
// Ends the pass: the canvas is width x height; the origin is kept (clamped
// to the canvas), children in sight are moved and mapped, the others
// unmapped, the scroll bars' thumbs set and the lines drawn again.
void NodeTreeEndLayout(Widget tree, long width, long height);

// Where the child was placed on the canvas by the last pass (its last place
// when it was not placed in it); 0 for a widget that is no child.
long NodeTreeChildX(Widget child);
long NodeTreeChildY(Widget child);
Boolean NodeTreeChildPlaced(Widget child);

// The canvas point shown at the window's top-left corner, and moving it
// (clamped to the canvas).
void NodeTreeGetOrigin(Widget tree, long *x, long *y);
void NodeTreeScrollTo(Widget tree, long x, long y);
void NodeTreeGetCanvas(Widget tree, long *width, long *height);

#endif
