// Weak stand-ins; the real definitions of later work take their place.
#include "seams/deps.h"

#include "objects/containers.h"
#include "view/window_info.h"

#define WEAK __attribute__((weak))

// The scene language's quoting, so that the layer section is already right.
WEAK int Write_Quoted_String(FILE *file, const char *text) {
    // The first failed write ends the call with -1, and what went out before it stays in the
    // stream.
    if (fputc('"', file) == EOF) return -1;
    // A NULL text is written like an empty one, as a bare pair of quotes.
    for (const char *c = text ? text : ""; *c; c++) {
        // The backslash goes out just before the quote it escapes: a"b is written as "a\"b".
        if (*c == '"' && fputc('\\', file) == EOF) return -1;
        // fputc returns the character as an unsigned char, so a 0xFF byte gives 255 and is not
        // mistaken for EOF.
        if (fputc(*c, file) == EOF) return -1;
    }
    return fputc('"', file) == EOF ? -1 : 0;
}

// dense.cc holds the same weak body; the linker keeps one of them.
WEAK void Redraw_View(WindowInfo *, InstanceList, int) {}
// Until the Edit menus exist, keep the list part: unlink and free the node.
WEAK void Remove_Edit_Instance(WindowInfo *window, InstanceList node) {
    if (window == NULL || node == NULL) return;
    // The head moves on while the node can still be read. With A, B, C, removing A makes B the
    // head, while removing B leaves edit_list at A.
    if (window->edit_list == node) window->edit_list = node->next;
    // This comes last because the node is gone afterwards.
    Delete_Element(node);
}

// The class record is left exactly as the caller passed it.
WEAK void Origin_GC_Init(FeatureClass *) {}
WEAK void Major_Axis_GC_Init(FeatureClass *) {}
WEAK void Minor_Axis_GC_Init(FeatureClass *) {}
WEAK void Scaling_GC_Init(FeatureClass *) {}
WEAK void Radius_GC_Init(FeatureClass *) {}
WEAK void Control_GC_Init(FeatureClass *) {}

WEAK void Draw_Point_Handle(int, Feature *, WindowInfo *, int, EditInfo *) {}
WEAK void Draw_Axis_Handle(int, Feature *, WindowInfo *, int, EditInfo *) {}
WEAK void Draw_Minor_Axis_Handle(int, Feature *, WindowInfo *, int, EditInfo *) {}
WEAK void Draw_Control_Handle(int, Feature *, WindowInfo *, int, EditInfo *) {}
WEAK void Draw_Feature_Constraint(int, Feature *, WindowInfo *, int, EditInfo *, int) {}
WEAK void Draw_Axis_Constraint(int, Feature *, WindowInfo *, int, EditInfo *, int) {}

// Until the handles exist nothing is hit and nothing can be dragged.
WEAK unsigned char Point_Handle_Hit(int, int, int, EditInfo *) { return 0; }
WEAK unsigned char Axis_Handle_Hit(int, int, int, EditInfo *) { return 0; }
WEAK unsigned char Point_Feature_Free_Test(int, EditInfo *) { return 0; }
WEAK unsigned char Axis_Feature_Free_Test(int, EditInfo *) { return 0; }

// All fifteen drag functions share one signature, so a single function pointer type fits them.
WEAK void Origin_Drag_Start(XEvent *, int, EditInfo *) {}
WEAK void Origin_Drag_Motion(XEvent *, int, EditInfo *) {}
WEAK void Origin_Drag_End(XEvent *, int, EditInfo *) {}
WEAK void Rotate_Drag_Start(XEvent *, int, EditInfo *) {}
WEAK void Rotate_Drag_Motion(XEvent *, int, EditInfo *) {}
WEAK void Rotate_Drag_End(XEvent *, int, EditInfo *) {}
WEAK void Scale_Drag_Start(XEvent *, int, EditInfo *) {}
WEAK void Scale_Drag_Motion(XEvent *, int, EditInfo *) {}
WEAK void Scale_Drag_End(XEvent *, int, EditInfo *) {}
WEAK void Radius_Drag_Start(XEvent *, int, EditInfo *) {}
WEAK void Radius_Drag_Motion(XEvent *, int, EditInfo *) {}
WEAK void Radius_Drag_End(XEvent *, int, EditInfo *) {}
WEAK void Control_Drag_Start(XEvent *, int, EditInfo *) {}
WEAK void Control_Drag_Motion(XEvent *, int, EditInfo *) {}
WEAK void Control_Drag_End(XEvent *, int, EditInfo *) {}

// Neither function writes its last argument, so the caller's record keeps what it held before the
// call.
WEAK void Constraint_Combine(ObjectInstance *, Constraint *, int, ResolvedConstraint *) {}
WEAK void Resolve_Axis_Constraints(ObjectInstance *, Constraint *, int, ResolvedConstraint *) {}

WEAK unsigned char Origin_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Axis_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Scale_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Radius_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Control_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
