// Private definitions of the ConstraintPt widget class: class and instance records.
#ifndef KIVO_WIDGETS_CONSTRAINTPTP_H
#define KIVO_WIDGETS_CONSTRAINTPTP_H

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <X11/CompositeP.h>

#include "widgets/ConstraintPt.h"

typedef struct {
    XtPointer extension;
} ConstraintPtClassPart;

typedef struct _ConstraintPtClassRec {
    CoreClassPart core_class;
    CompositeClassPart composite_class;
    ConstraintPtClassPart constraint_pt_class;
} ConstraintPtClassRec;

extern ConstraintPtClassRec constraintPtClassRec;

// Resources only, in the order of the resource list.
typedef struct {
    Pixel foreground;
    int hSpace;
    String label;  // owned copy
    Pixmap leftBitmap;
    XtCallbackList extraCallback;
    String extraLabel;  // owned copy when extraRequired
    Boolean extraRequired;
    Boolean extraState;
    XtCallbackList titleCallback;
    Boolean titleIsMenu;
    String titleLabel;     // owned copy
    String titleMenuName;  // not owned
    XtCallbackList toggleCallback;
    Boolean toggleRequired;
    Boolean toggleState;
} ConstraintPtPart;

typedef struct _ConstraintPtRec {
    CorePart core;
    CompositePart composite;
    ConstraintPtPart constraint_pt;
} ConstraintPtRec;

// Preferred size over the managed children.
void ConstraintPt_Preferred_Size(ConstraintPtWidget row, int *width, int *height);
// The children side by side from x 0 at their own widths; with ask_parent the
// row asks its parent for the preferred size.
void ConstraintPt_Layout(ConstraintPtWidget row, Boolean ask_parent);

#endif
