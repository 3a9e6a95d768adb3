// Private definitions of the SimpleWire widget class: class and instance records.
#ifndef KIVO_WIDGETS_SIMPLEWIREP_H
#define KIVO_WIDGETS_SIMPLEWIREP_H

#include <stdint.h>

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>

#include "objects/objects.h"
#include "objects/wireframe.h"
#include "widgets/SimpleWire.h"

typedef struct {
    XtPointer extension;
} SimpleWireClassPart;

typedef struct _SimpleWireClassRec {
    CoreClassPart core_class;
    SimpleWireClassPart simple_wire_class;
} SimpleWireClassRec;

extern SimpleWireClassRec simpleWireClassRec;

typedef struct {
    // resources
    BaseObject *base;  // not owned
    Pixel foreground;
    XFontStruct *font;
    XtCallbackList callback;
    // private
    GC normal_gc;          // foreground, Core's background, font
    GC insensitive_gc;     // the same, stippled
    int32_t scale;         // magnification of the last picture
    Wireframe *wireframe;  // the base's level-0 display wireframe; not owned
    Pixmap pixmap;         // the picture; None until the first resize
} SimpleWirePart;

typedef struct _SimpleWireRec {
    CorePart core;
    SimpleWirePart simple_wire;
} SimpleWireRec;

#endif
