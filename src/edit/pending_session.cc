// Weak stand-ins for what the edit window calls of code that is not there
// yet: the ConstraintBox class, the add-constraint menu and the
// feature-placing picks. Each does the least; the real definition, with
// exactly this signature, replaces it.
#include <X11/Intrinsic.h>

#define WEAK __attribute__((weak))

// NULL until the widget class is linked in: the edit window then makes
// plain stand-in boxes.
WEAK WidgetClass constraintBoxWidgetClass = NULL;
WEAK void ConstraintBox_Set_Toggles(Widget, int, const char *const *, const Boolean *) {}

WEAK void Add_Constraint_Menu_Callback(Widget, void *, void *) {}
WEAK void Origin_Select_Point_Callback(Widget, void *, void *) {}
WEAK void Scale_Select_Point_Callback(Widget, void *, void *) {}
WEAK void Radius_Select_Point_Callback(Widget, void *, void *) {}
WEAK void Axis_Select_Point_Callback(Widget, void *, void *) {}
WEAK void Axis_Select_Direction_Callback(Widget, void *, void *) {}
