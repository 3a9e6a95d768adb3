// Helpers the ConstraintBox and ConstraintPt widget classes share: label
// copies they own, and sizes the toolkit accepts.
#ifndef KIVO_WIDGETS_CONSTRAINT_WIDGETS_H
#define KIVO_WIDGETS_CONSTRAINT_WIDGETS_H

#include <X11/Intrinsic.h>

// A copy from XtMalloc (free with XtFree); NULL for NULL.
String Copy_Widget_Label(const char *label);
// The toolkit refuses zero or negative sizes: those become 1.
Dimension Positive_Dimension(int value);
// Asks the parent for that size, taking the compromise it offers.
void Ask_Parent_Resize(Widget w, int width, int height);

#endif
