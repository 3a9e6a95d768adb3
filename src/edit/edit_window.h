// The edit window "editShell": a column of commands (Finish, Suspend, Undo,
// Redo, Maintain) and one ConstraintBox per feature index 0-20, placed in a
// grid whose shape comes from the editOrientation, editRows and editColumns
// resources, and the drag feedback that drags write into the edited
// object's window.
#ifndef KIVO_EDIT_EDIT_WINDOW_H
#define KIVO_EDIT_EDIT_WINDOW_H

#include <stdint.h>

#include "objects/constraint_types.h"
#include "edit/features.h"  // Widget
#include "objects/geometry.h"

// Sensitivity bits of Set_Edit_Shell_Sensitive: the commands, then box f at
// bit EDIT_BOX_BIT(f).
enum EditShellMask {
    EDIT_FINISH_BIT = 0x1,
    EDIT_SUSPEND_BIT = 0x2,
    EDIT_UNDO_MASK_BIT = 0x4,
    EDIT_REDO_BIT = 0x8,
    EDIT_MAINTAIN_BIT = 0x10,
    EDIT_ALL_BITS = -1
};
#define EDIT_BOX_BIT(f) (1 << (5 + (f)))
#define EDIT_COMMAND_COUNT 5

enum DragFeedbackKind {
    FEEDBACK_NONE = 0,
    FEEDBACK_TRANSLATION = 1,
    FEEDBACK_SCALE = 2,
    FEEDBACK_ROTATION = 3,
    FEEDBACK_RADIUS = 4,
    FEEDBACK_DISPLACEMENT = 5
};

// NULL before the first showing and after the window manager closed it.
extern Widget edit_shell;
extern Widget edit_form;
// Finish, Suspend, Undo, Redo, Maintain: also their sensitivity bits.
extern Widget edit_commands[EDIT_COMMAND_COUNT];
// The box of feature index f at position f.
extern Widget constraint_boxes[MAX_FEATURES];
// Cells per grid line, fixed by the first layout pass; 0 before it.
extern int edit_cells_per_line;

// Builds and realizes the window with all 21 boxes, and registers
// WM_DELETE_WINDOW as its only protocol.
void Create_Edit_Shell(void);
// Lines the realized cells up as a grid.
void Layout_Edit_Shell(void);
// Writes the drag feedback of the kind into the text entry of the window of
// the edit the edit window shows; kinds outside 0-5 do nothing.
void Edit_Drag_Feedback(int kind, Vector v, double value);

// One feature's box, named and titled for its feature index.
Widget Create_Constraint_Box(Widget parent, const char *name, int feature);

// Forgets the edit window (not its widgets) and the layout's line sizes, for
// tests that build the toolkit again.
void Edit_Window_Reset(void);

// ---- the window ---------------------------------------------------------------------

// The edit window's commands (mask bits 0-4) and constraint boxes (bits 5-25).
void Set_Edit_Shell_Sensitive(unsigned char state, int mask);
// The edit window's close from the window manager.
void Close_Edit_Shell(void);

#endif
