// SimpleWire: a button showing a picture of a base object, its wireframe seen
// from a fixed oblique viewpoint and scaled to fill the widget, with the
// object's name in a corner. A button release over it calls the "callback"
// list with 1 as call data, a digit key with that digit (10 for the key 0);
// the call data is the count cast to XtPointer. An insensitive picture is
// drawn stippled.
//
// Resources (besides Core's):
//   Name        Class      RepType     Default
//   basePtr     Value      Pointer     NULL (BaseObject *, not owned)
//   foreground  Color      Pixel       XtDefaultForeground
//   font        Font       FontStruct  XtDefaultFont
//   callback    Callback   Callback    NULL
#ifndef KIVO_WIDGETS_SIMPLEWIRE_H
#define KIVO_WIDGETS_SIMPLEWIRE_H

#include <X11/Intrinsic.h>

#include "objects/viewport.h"
#include "objects/wireframe.h"

// Typed as String so that C++ callers can put them in argument lists.
#define XtNbasePtr ((char *)"basePtr")

typedef struct _SimpleWireClassRec *SimpleWireWidgetClass;
typedef struct _SimpleWireRec *SimpleWireWidget;

extern WidgetClass simpleWireWidgetClass;

// The magnification of a picture: 50 when every vertex in front of the
// projection plane lies on the view axis, else the largest whole number that
// keeps them 5 pixels inside the width and height. mx and my are the largest
// |x| and |y| of the view coordinates of those vertices.
int SimpleWire_Scale(double mx, double my, int width, int height);
// mx and my of SimpleWire_Scale: over the vertices whose view z is not negative.
void SimpleWire_Extent(const ViewVertex *vertices, int count, double *mx, double *my);

// The pictures are drawn with the views' front-edge drawer, which stands
// above the widgets: the application gives it at start-up. Until then a
// picture shows only its name.
typedef void (*SimpleWireDrawer)(Display *display, Drawable drawable, GC gc, Wireframe *wireframe,
                                 ViewVertex *vertices, Vector *world_vertices, Vector *face_normals,
                                 Viewport *viewport);
void SimpleWire_Set_Drawer(SimpleWireDrawer drawer);

#endif
