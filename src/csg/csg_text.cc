// Sizing of text fields from their font.
#include "csg/csg_text.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Text.h>

// Works out from a text widget's font and margins how tall it must be for a number of lines, and
// grows a widget that is shorter but never shrinks one.
int Text_Field_Height(Widget text, int lines) {
    if (!text) return 0;
    if (lines < 1) lines = 1;
    XFontStruct *font = NULL;
    Position top = 0, bottom = 0;
    XtVaGetValues(text, XtNfont, &font, XtNtopMargin, &top, XtNbottomMargin, &bottom, NULL);
    // Without a font a line counts as 13 pixels, so three lines need 39 plus the margins.
    int line = font ? font->ascent + font->descent : 13;
    return lines * line + (int)top + (int)bottom;
}

int Fit_Text_Height(Widget text, int lines) {
    if (!text) return 0;
    int wanted = Text_Field_Height(text, lines);
    Dimension height = 0;
    XtVaGetValues(text, XtNheight, &height, NULL);
    if ((int)height >= wanted) return height;
    XtVaSetValues(text, XtNheight, (Dimension)wanted, NULL);
    return wanted;
}
