// Weak stand-ins for the constraint editor; its own definitions take their
// place at link time.
#include "seams/edit.h"

// Stands in for the constraint editor so that the program links and runs with no edit session
// open: queries answer NULL or 0 and actions do nothing. Evaluate_Reference is the one function
// that computes a result. The two weak variables, dependents_list and point_selection, start
// zeroed, and no function here changes them. Several bodies are repeated in deps.cc, camera.cc and
// dense.cc; the linker keeps one of each, so the copies must stay alike or behaviour would depend
// on link order.
#define WEAK __attribute__((weak))

// --- edit sessions and the edit window ---------------------------------------

// Without edit sessions there is nothing to open.
WEAK void Edit_Instance(WindowInfo *, InstanceList) {}
WEAK void Edit_Build_Lists(EditInfo *) {}
// Callers must test for NULL before using the session.
WEAK EditInfo *Current_Edit(void) { return NULL; }
// Agrees with Current_Edit: with no session, no instance can be in one.
WEAK int Is_Being_Edited(ObjectInstance *) { return 0; }

// These have the parameter list of X Toolkit action procedures, with String and Cardinal written
// as their underlying types.
WEAK void Edit_Button_Down(Widget, XEvent *, char **, unsigned int *) {}
WEAK void Edit_Motion(Widget, XEvent *, char **, unsigned int *) {}
WEAK void Edit_Button_Up(Widget, XEvent *, char **, unsigned int *) {}
WEAK void Set_Edit_Shell_Sensitive(unsigned char, int) {}
WEAK void Close_Edit_Shell(void) {}

WEAK void Create_Constraint_Popups(void) {}

// --- dependent objects --------------------------------------------------------

WEAK InstanceList dependents_list;

// Without the editor nothing depends on anything: nothing moves.
WEAK int Maintain_Dependencies(ObjectInstance *, WindowInfo *, unsigned char) { return 0; }

// Leaves dependents_list alone; Maintain_Dependencies above never puts anything in it.
WEAK void Free_Dependencies(void) {}

// --- drag and update methods of the object types ------------------------------

WEAK void Generic_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
// The update methods answer 0, in line with Maintain_Dependencies reporting that nothing moved.
WEAK int Generic_Update_Callback(ObjectInstance *) { return 0; }
WEAK void Control_Points_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Control_Points_Update_Callback(ObjectInstance *) { return 0; }
WEAK void Torus_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Torus_Update_Callback(ObjectInstance *) { return 0; }
WEAK void Light_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Light_Update_Callback(ObjectInstance *) { return 0; }
WEAK void Dirlight_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Dirlight_Update_Callback(ObjectInstance *) { return 0; }

// --- slots of the feature-class table -------------------------------------------

// Until the handles exist nothing is hit and nothing can be dragged.
WEAK unsigned char Point_Handle_Hit(int, int, int, EditInfo *) { return 0; }
WEAK unsigned char Axis_Handle_Hit(int, int, int, EditInfo *) { return 0; }
WEAK unsigned char Point_Feature_Free_Test(int, EditInfo *) { return 0; }
WEAK unsigned char Axis_Feature_Free_Test(int, EditInfo *) { return 0; }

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

// The output record is not touched, so a caller that reads it afterwards sees its own earlier
// contents.
WEAK void Constraint_Combine(ObjectInstance *, Constraint *, int, ResolvedConstraint *) {}
WEAK void Resolve_Axis_Constraints(ObjectInstance *, Constraint *, int, ResolvedConstraint *) {}

WEAK unsigned char Origin_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Axis_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Scale_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Radius_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }
WEAK unsigned char Control_Constraints_Changed(EditInfo *, int, unsigned char) { return 0; }

// --- handle and constraint-shape geometry ---------------------------------------

WEAK void Update_Point_Handle(int, FeatureClass *, EditInfo *) {}
WEAK void Update_Major_Axis_Handle(int, FeatureClass *, EditInfo *) {}
WEAK void Update_Minor_Axis_Handle(int, FeatureClass *, EditInfo *) {}
// The constraint-shape updaters take the edit first and the index second, the reverse of the
// handle updaters above.
WEAK void Update_Constraint_Shape(EditInfo *, int) {}
WEAK void Update_Axis_Constraint_Shape(EditInfo *, int) {}

// --- point selection -------------------------------------------------------------

WEAK SelectPointRequest point_selection;

// Does not touch point_selection, so a request stored there stays as it was and no picking begins.
WEAK void Start_Select_Point(void) {}
WEAK void End_Select_Point(void) {}
WEAK void Highlight_Object(Widget, XEvent *, char **, unsigned int *) {}
WEAK void Highlight_Closest(Widget, XEvent *, char **, unsigned int *) {}
WEAK void Select_Point(Widget, XEvent *, char **, unsigned int *) {}
// The reference itself is neither changed nor freed.
WEAK void Unselect_Point(ReferenceSpec *) {}

// Absolute, offset and object-frame references; the others need the editor.
WEAK Vector Evaluate_Reference(ReferenceSpec *spec, Vector origin) {
    // With no reference the origin itself is the answer, as for an offset of zero.
    if (!spec) return origin;
    switch (spec->kind) {
    case ABSOLUTE: return spec->value;
    // With origin (10, 0, 0) and value (1, 2, 3) this gives (11, 2, 3), while ABSOLUTE gives (1,
    // 2, 3) and ignores the origin.
    case OFFSET: return VAdd(origin, spec->value);
    case REFERENCE:
        // The value is in the object's own frame, so the point follows the instance: under a
        // transform that only shifts by (5, 0, 0), (1, 2, 3) becomes (6, 2, 3).
        if (spec->target.instance)
            return TPoint(spec->target.instance->transform, spec->value);
        // Without an instance there is no frame to apply, and the value is returned unchanged.
        return spec->value;
    // Other kinds fall back to the stored value, so a point is returned for any kind.
    default: return spec->value;
    }
}

WEAK void Highlight_Pointer_Position(Window) {}
WEAK void Draw_Selection_Markers(Window) {}
// The viewport is neither read nor changed.
WEAK void Reproject_Selected_Points(Viewport *, int16_t, int16_t, double) {}
