// Private definitions of the ConstraintBox widget class: class and instance records.
#ifndef KIVO_WIDGETS_CONSTRAINTBOXP_H
#define KIVO_WIDGETS_CONSTRAINTBOXP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/CompositeP.h>

#include "widgets/ConstraintBox.h"

typedef struct {
    XtPointer extension;
} ConstraintBoxClassPart;

typedef struct _ConstraintBoxClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintBoxClassPart constraint_box_class;
} ConstraintBoxClassRec;

extern ConstraintBoxClassRec constraintBoxClassRec;

typedef struct {
    // resources
    int hSpace;
    int vSpace;
    XtCallbackList newCallback;
    Boolean newIsMenu;
    String newLabel;  // owned copy
    String newMenu;   // not owned
    XtCallbackList modifyCallback;
    String modifyLabel;  // owned copy
    XtCallbackList stateCallback;
    XtCallbackList titleCallback;
    Boolean titleIsMenu;
    Boolean titleIsCommand;
    String titleLabel;  // owned copy
    String titleMenu;   // not owned
    Pixmap leftBitmap;
    Pixel foreground;
    // private: the frame around the toggle column, and its GC
    short frame_left;
    short frame_top;
    short frame_right;
    short frame_bottom;
    GC gc;
} ConstraintBoxPart;

typedef struct _ConstraintBoxRec {
    CorePart core;
    CompositePart composite;
    ConstraintBoxPart constraint_box;
} ConstraintBoxRec;

// The preferred size over the managed children; *widest (when not NULL) gets
// the largest child width.
void ConstraintBox_Preferred_Size(ConstraintBoxWidget box, int *width, int *height, int *widest);
// Places the children (all but except) and the frame; with ask_parent the
// box asks its parent for the preferred size and lays out on that width.
void ConstraintBox_Layout(ConstraintBoxWidget box, Widget except, Boolean ask_parent);

#endif
