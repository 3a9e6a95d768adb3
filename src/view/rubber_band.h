// Rubber-band selection in a view: a rectangle dragged with the pointer
// selects (or deselects) every displayed object with a drawn edge crossing it.
#ifndef KIVO_VIEW_RUBBER_BAND_H
#define KIVO_VIEW_RUBBER_BAND_H

#include <X11/Intrinsic.h>
#include <stdint.h>

#include "objects/containers.h"
#include "objects/wireframe.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

// A screen point in signed 16-bit pixels.
struct ScreenPoint {
    int16_t x, y;
};

void Rubber_Band_Start(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Rubber_Band_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
// Parameters "add" (the default), "delete" and "edit" (also into the Edit menu).
void Rubber_Band_Finish(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// A new list of the DISPLAYED objects of list crossing the box lo..hi, whose
// SELECTED flags are set (select 1) or cleared (select 0).
InstanceList Select_In_Box(InstanceList list, ScreenPoint lo, ScreenPoint hi, unsigned char select);
// 1 when an edge of a face with both ends visible crosses the box.
int Wireframe_Crosses_Box(Wireframe *wireframe, ScreenVertex *vertices, ScreenPoint lo,
                          ScreenPoint hi);
// 1 when the segment p-q meets the closed box lo..hi.
int Segment_Crosses_Box(ScreenPoint p, ScreenPoint q, ScreenPoint lo, ScreenPoint hi);

// 1 while a band is being dragged.
int Rubber_Band_Active(void);
// Drops the band state and its GC (for tests that open a new display).
void Rubber_Band_Reset(void);

#endif
