// View: the widget in which each editing window shows its 3-D view. It draws
// nothing itself; the window's drawing code renders into a pixmap and the
// widget calls its exposeCallback list whenever it is exposed. It can also
// keep a desired size (maintainSize), which it takes on creation, restores
// when the desired size changes and asks its parent for.
//
// Resources (besides Core's):
//   Name            Class        RepType    Default
//   exposeCallback  Callback     Callback   NULL
//   desiredWidth    Width        Dimension  0 (no desired width)
//   desiredHeight   Height       Dimension  0 (no desired height)
//   maintainSize    Boolean      Boolean    False
//   foreground      Foreground   Pixel      XtDefaultForeground
//   background      Background   Pixel      XtDefaultBackground
// The view's own "background" is looked up under the same name as Core's, so
// both hold the same value when it comes from the resource database.
#ifndef KIVO_WIDGETS_VIEW_H
#define KIVO_WIDGETS_VIEW_H

#include <X11/Intrinsic.h>

// Typed as String so that C++ callers can put them in argument lists.
#define XtNexposeCallback ((char *)"exposeCallback")
#define XtNdesiredWidth ((char *)"desiredWidth")
#define XtNdesiredHeight ((char *)"desiredHeight")
#define XtNmaintainSize ((char *)"maintainSize")

typedef struct _ViewClassRec *ViewWidgetClass;
typedef struct _ViewRec *ViewWidget;

extern WidgetClass viewWidgetClass;

#endif
