// ConstraintPt: one row of an add-constraint dialog: a title naming what the
// row stands for, a label showing its value, a check-mark toggle that
// selects the row and, optionally, an extra toggle with a text of its own.
// The row draws nothing itself.
//
// Children, in creation order: "title" (MenuButton or Label), "label"
// (Label), "toggle" (check-mark Toggle, with toggleRequired; its radioData
// is the row), "extra" (Toggle, with extraRequired).
//
// Resources (besides Core's and Composite's):
//   Name            Class     RepType   Default
//   foreground      Color     Pixel     XtDefaultForeground  check toggle's foreground
//   hSpace          HSpace    Int       4       gap between the children
//   label           String    String    "0 0 0"
//   leftBitmap      Bitmap    Bitmap    None    left bitmap of a menu-button title
//   extraCallback   Callback  Callback  NULL    extra toggle changed; call data its state
//   extraLabel      String    String    "Extra"
//   extraRequired   Boolean   Boolean   False
//   extraState      Boolean   Boolean   False
//   titleCallback   Callback  Callback  NULL    menu-button title pressed (before the menu)
//   titleIsMenu     Boolean   Boolean   False
//   titleLabel      String    String    "Constraints"
//   titleMenuName   String    String    NULL    (not copied)
//   toggleCallback  Callback  Callback  NULL    check toggle changed; call data its state
//   toggleRequired  Boolean   Boolean   True
//   toggleState     Boolean   Boolean   False
// titleLabel, label and extraLabel are copied by the row; toggleState and
// extraState follow the toggles. All callbacks get the row as widget.
#ifndef KIVO_WIDGETS_CONSTRAINTPT_H
#define KIVO_WIDGETS_CONSTRAINTPT_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

// Typed as String so that C++ callers can put them in argument lists.
#define XtNextraCallback ((char *)"extraCallback")
#define XtNextraLabel ((char *)"extraLabel")
#define XtNextraRequired ((char *)"extraRequired")
#define XtNextraState ((char *)"extraState")
#define XtNtitleMenuName ((char *)"titleMenuName")
#define XtNtoggleCallback ((char *)"toggleCallback")
#define XtNtoggleRequired ((char *)"toggleRequired")
#define XtNtoggleState ((char *)"toggleState")
#ifndef XtNtitleCallback
#define XtNtitleCallback ((char *)"titleCallback")
#endif
#ifndef XtNtitleIsMenu
#define XtNtitleIsMenu ((char *)"titleIsMenu")
#endif
#ifndef XtNtitleLabel
#define XtNtitleLabel ((char *)"titleLabel")
#endif
// Spelt as the Athena headers spell it, so that both may be included.
#ifndef XtNleftBitmap
#define XtNleftBitmap "leftBitmap"
#endif
// foreground, hSpace and label: XtNforeground, XtNhSpace, XtNlabel.

typedef struct _ConstraintPtClassRec *ConstraintPtWidgetClass;
typedef struct _ConstraintPtRec *ConstraintPtWidget;

extern WidgetClass constraintPtWidgetClass;

// The widths with which the rows of a dialog are lined up into columns.
typedef struct ColumnWidths {
    int height;  // the row's preferred height
    int title;   // the title column
    int label;   // the label column
    int toggle;  // the check toggle column (0 without one)
    int extra;   // the extra toggle column (0 without one)
    int total;   // the row's preferred width
} ColumnWidths;

// Puts the row's check toggle into the radio group of other's check toggle.
void ConstraintPt_Join_Radio_Group(Widget row, Widget other);
// The row's preferred size and its children's own widths (borders excluded).
void ConstraintPt_Get_Widths(Widget row, ColumnWidths *widths);
// Lays the row out on these column widths (the four column fields are used).
void ConstraintPt_Set_Widths(Widget row, const ColumnWidths *widths);

#endif
