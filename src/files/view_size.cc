// The one toolkit call the scene writer needs: a View widget's desired size.
#include <X11/Intrinsic.h>

#include "view/View.h"

void View_Desired_Size(Widget view, int *width, int *height) {
    *width = 0;
    *height = 0;
    if (!view) return;
    Dimension w = 0, h = 0;
    XtVaGetValues(view, XtNdesiredWidth, &w, XtNdesiredHeight, &h, NULL);
    *width = w;
    *height = h;
}
