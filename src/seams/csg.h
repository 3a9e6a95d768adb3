// The entry points of CSG evaluation that the rest of the program calls.
// Each has a weak stand-in in csg.cc that the real definition replaces, so a
// real definition must keep exactly the signature declared here. Headless:
// the toolkit types are only named.
#ifndef KIVO_SEAMS_CSG_H
#define KIVO_SEAMS_CSG_H

#include "csg/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

// Same types as Xlib's and the toolkit's, so that headless callers need not
// include them; String, Cardinal and XtPointer are spelt char *, unsigned int
// and void *.
typedef union _XEvent XEvent;
typedef struct _WidgetRec *Widget;

// --- wireframes of compound objects -----------------------------------------

// Evaluates the tree into one wireframe at the density level (a progress
// dialog only with dialog set).
Wireframe *Generate_CSG_Wireframe(CSGNode *root, int level, int dialog);
// The leaves' wireframes put together without Boolean evaluation.
Wireframe *Full_CSG_Wireframe(CSGNode *root, int level);

#endif
