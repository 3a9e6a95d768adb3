/*
 * Copies labels into toolkit memory and requests sizes of at least 1 from a parent.
 */
#include "widgets/constraint_widgets.h"

#include <string.h>

String Copy_Widget_Label(const char *label) {
    if (!label) return NULL;
    size_t size = strlen(label) + 1;
    String copy = XtMalloc((Cardinal)size);
    memcpy(copy, label, size);
    return copy;
}

Dimension Positive_Dimension(int value) { return (Dimension)(value > 0 ? value : 1); }

void Ask_Parent_Resize(Widget w, int width, int height) {
    Dimension reply_w = 0, reply_h = 0;
    if (XtMakeResizeRequest(w, Positive_Dimension(width), Positive_Dimension(height), &reply_w,
                            &reply_h) == XtGeometryAlmost)
        XtMakeResizeRequest(w, reply_w, reply_h, NULL, NULL);
}
