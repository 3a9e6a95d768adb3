// Private definitions of the View widget class: class and instance records.
#ifndef KIVO_WIDGETS_VIEWP_H
#define KIVO_WIDGETS_VIEWP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>

#include "widgets/View.h"

typedef struct {
    XtPointer extension;
} ViewClassPart;

typedef struct _ViewClassRec {
    // Must stay first: the toolkit reads the Core part of the record through a WidgetClass
    // pointer.
    CoreClassPart core_class;
    ViewClassPart view_class;
} ViewClassRec;

extern ViewClassRec viewClassRec;

typedef struct {
    // resources
    XtCallbackList expose_callback;
    Dimension desired_width;
    Dimension desired_height;
    Boolean maintain_size;
    Pixel foreground;
    Pixel background;
} ViewPart;

typedef struct _ViewRec {
    // Must stay first, so that a ViewWidget cast to Widget finds the Core fields where the toolkit
    // expects them.
    CorePart core;
    ViewPart view;
} ViewRec;

#endif
