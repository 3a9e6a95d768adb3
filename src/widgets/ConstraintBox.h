// ConstraintBox: the constraints of one feature in the edit window. From top
// to bottom a title, a framed column of toggles (one per constraint, set =
// active), a "new" button (normally a menu button popping up the menu of
// constraint kinds) and a "modify" button. The box draws only the frame; the
// Athena children draw the rest.
//
// Children, always in this order: "title" (Label, Command or MenuButton),
// the "toggle" children (Athena Toggles, in no radio group; toggle i is
// child i + 1), "new" (MenuButton or Command), "modify" (Command).
//
// Resources (besides Core's and Composite's):
//   Name            Class     RepType   Default
//   hSpace          HSpace    Int       4     margin left and right of the column
//   vSpace          VSpace    Int       4     spacing above, between, below children
//   leftBitmap      Bitmap    Bitmap    None  left bitmap of the menu-button children
//   newCallback     Callback  Callback  NULL  "new" activated (on the press when a menu)
//   newIsMenu       Boolean   Boolean   True  "new" is a MenuButton popping up newMenu
//   newLabel        String    String    "New"
//   newMenu         String    String    "newMenu"  (not copied)
//   modifyCallback  Callback  Callback  NULL  "modify" activated
//   modifyLabel     String    String    "Modify"
//   stateCallback   Callback  Callback  NULL  a toggle flipped; call data ConstraintBoxState *
//   titleCallback   Callback  Callback  NULL  a Command title activated
//   titleIsMenu     Boolean   Boolean   False title is a MenuButton popping up titleMenu
//   titleIsCommand  Boolean   Boolean   False title is a Command (when not a menu)
//   titleLabel      String    String    "Constraints"
//   titleMenu       String    String    NULL  (not copied)
//   foreground      Color     Pixel     XtDefaultForeground  colour of the frame
// The three labels are copied by the box. All callbacks get the box as widget.
#ifndef KIVO_WIDGETS_CONSTRAINTBOX_H
#define KIVO_WIDGETS_CONSTRAINTBOX_H

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

// Typed as String so that C++ callers can put them in argument lists.
#define XtNnewCallback ((char *)"newCallback")
#define XtNnewIsMenu ((char *)"newIsMenu")
#define XtNnewLabel ((char *)"newLabel")
#define XtNnewMenu ((char *)"newMenu")
#define XtNmodifyCallback ((char *)"modifyCallback")
#define XtNmodifyLabel ((char *)"modifyLabel")
#define XtNstateCallback ((char *)"stateCallback")
#define XtNtitleCallback ((char *)"titleCallback")
#define XtNtitleIsMenu ((char *)"titleIsMenu")
#define XtNtitleIsCommand ((char *)"titleIsCommand")
#define XtNtitleLabel ((char *)"titleLabel")
#define XtNtitleMenu ((char *)"titleMenu")
// Spelt as the Athena headers spell it, so that both may be included.
#ifndef XtNleftBitmap
#define XtNleftBitmap "leftBitmap"
#endif
// hSpace, vSpace and foreground: XtNhSpace, XtNvSpace, XtNforeground.

typedef struct _ConstraintBoxClassRec *ConstraintBoxWidgetClass;
typedef struct _ConstraintBoxRec *ConstraintBoxWidget;

extern WidgetClass constraintBoxWidgetClass;

// Call data of stateCallback: which toggle (counted from 0) and its new state.
typedef struct ConstraintBoxState {
    int index;
    Boolean state;
} ConstraintBoxState;

// Toggle indexes count from 0. An index out of range prints
// "Warning: Index out of range: %d\n" on stderr and changes nothing.

// Makes the box hold exactly count toggles (new ones at the end, surplus ones
// destroyed from the last), then gives toggle i labels[i] and states[i].
// A negative count changes nothing.
void ConstraintBox_Set_Toggles(Widget box, int count, const char *const *labels,
                               const Boolean *states);
// A new toggle that becomes toggle index (0 .. count; -1 appends).
void ConstraintBox_Insert_Toggle(Widget box, const char *label, Boolean state, int index);
// Destroys toggle index.
void ConstraintBox_Remove_Toggle(Widget box, int index);
// Sets toggle index; with notify, stateCallback hears of it.
void ConstraintBox_Set_State(Widget box, int index, Boolean state, Boolean notify);
// Relabels toggle index (never the title).
void ConstraintBox_Set_Label(Widget box, int index, const char *label);

#endif
