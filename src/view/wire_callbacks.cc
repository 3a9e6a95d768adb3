// The Object menus' "Dense Wire" and "Thin Wire" entries.
#include "objects/density.h"
#include "view/view_menus.h"

void Dense_Wire_Callback(Widget, XtPointer client_data, XtPointer) {
    if (client_data) Dense_Wire_Selection((WindowInfo *)client_data);
}

void Thin_Wire_Callback(Widget, XtPointer client_data, XtPointer) {
    if (client_data) Thin_Wire_Selection((WindowInfo *)client_data);
}
