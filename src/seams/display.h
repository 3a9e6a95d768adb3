// The display step of display-free code: the scene clear ends by flushing the
// display connection, which the model cannot do without Xlib. The weak
// stand-in in display.cc does nothing; a definition elsewhere (in the drawing
// code, which has the display) replaces it and must keep this signature.
#ifndef KIVO_SEAMS_DISPLAY_H
#define KIVO_SEAMS_DISPLAY_H

// Sends what is queued for the display.
void Flush_Display(void);

#endif
