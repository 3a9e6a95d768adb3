// Point selection: whoever needs a point from the user fills in the one
// program-wide request (point_selection), starts the
// selection and puts the window into point-picking mode. The vertex of the
// candidate objects nearest the pointer is highlighted with a square; a
// button release on it hands a ReferenceSpec to the request's callback,
// whose answer decides whether the point stays marked. A point may also be
// typed at the window's "Point:" prompt.
#ifndef KIVO_VIEW_POINT_SELECT_H
#define KIVO_VIEW_POINT_SELECT_H

#include <X11/Intrinsic.h>
#include <stdint.h>

#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/viewport.h"

struct WindowInfo;

// The one program-wide request that a requester fills in before
// Start_Select_Point.
enum SelectPointResult {
    PICK_KEEP = 1,      // add the point to the selected points and mark it
    PICK_UNSELECT = 2,  // remove the selected point equal to it
    PICK_DONE = 3       // nothing more: the callback took the point
};
typedef int (*SelectPointCallback)(ReferenceSpec *spec);
struct SelectPointRequest {
    WindowInfo *window;
    InstanceList candidates;
    unsigned char reference_objects;
    unsigned char allow_typed;
    unsigned char allow_offset;
    Vector origin;
    SelectPointCallback callback;
};
extern SelectPointRequest point_selection;

// At most this many points are kept marked at a time.
#define MAX_SELECTED_POINTS 6

// Button kinds of Select_Point_At: what a release of that button makes.
enum PickButtonKind {
    PICK_ABSOLUTE_BUTTON = 0,  // button 3 (and 4, 5)
    PICK_OFFSET_BUTTON = 1,    // button 2
    PICK_OBJECT_BUTTON = 2     // button 1
};

struct SelectedPoint {
    ReferenceSpec spec;
    int16_t x, y;  // screen position of its marker
};

// The selected points, in order of selection, and their count.
extern SelectedPoint selected_points[MAX_SELECTED_POINTS];
extern int selected_count;
// The highlighted vertex: its node of point_selection.candidates (NULL for
// none) and its index.
extern InstanceList highlight_node;
extern int highlight_vertex;

// The spec a release of the button kind makes of vertex `index` of the
// object, offsets taken from origin. Headless.
ReferenceSpec Pick_Spec(ObjectInstance *object, int index, int button_kind, Vector origin);

// Highlights the visible vertex of the displayed candidates nearest (x, y);
// the first in list and index order on a tie. No square is drawn.
void Find_Closest_Vertex(int16_t x, int16_t y);
// The release handling at (x, y).
void Select_Point_At(int x, int y, int button_kind);
// In object-reference mode, moves the highlight to another (not dependent,
// displayed) object's vertex drawn at the same place; throttled, only every
// fourth call proceeds. True when the highlight moved.
unsigned char Cycle_Coincident_Point(unsigned char throttled);

// Two 11-pixel lines crossing at each vertex.
void Draw_Crosses(Display *display, Drawable drawable, GC gc, ScreenVertex *vertices, int count);

// The Apply callback while the "Point:" prompt is shown, and the Point Type
// dialog with its two buttons.
void Typed_Point_Apply(Widget widget, void *client_data, void *call_data);
void Create_Point_Type_Dialog(void);
void Typed_Point_Absolute(Widget widget, void *client_data, void *call_data);
void Typed_Point_Offset(Widget widget, void *client_data, void *call_data);
// The dialog's shell, NULL until first needed.
extern Widget point_type_shell;

// Forgets the selection state and what was made on the display (contexts,
// cursor, dialog), for tests that build the toolkit again.
void Point_Select_Reset(void);

// Enters point selection in the picking window, offering the candidates'
// vertices (and a typed point when allowed).
void Start_Select_Point(void);
// Leaves point selection.
void End_Select_Point(void);
// The point-picking actions of a view.
void Highlight_Object(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Highlight_Closest(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Select_Point(Widget widget, XEvent *event, char **params, unsigned int *num_params);
// Takes a point off the selected points and erases its marker.
void Unselect_Point(ReferenceSpec *spec);

// Point selection's markers in a view.
void Highlight_Pointer_Position(Window window);
void Draw_Selection_Markers(Window window);
void Reproject_Selected_Points(Viewport *viewport, int16_t width, int16_t height,
                               double magnification);

#endif
