// Sizing of the text fields of the CSG and aggregate windows' dialogs.
#ifndef KIVO_CSG_CSG_TEXT_H
#define KIVO_CSG_CSG_TEXT_H

typedef struct _WidgetRec *Widget;

// The height a text widget needs to show that many lines of its font: the
// font's ascent and descent per line plus the widget's top and bottom
// margins.
int Text_Field_Height(Widget text, int lines);
// Gives the text widget at least that height; returns the height it has.
int Fit_Text_Height(Widget text, int lines);

#endif
