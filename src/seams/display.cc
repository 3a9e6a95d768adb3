// Weak stand-in for the display step of display-free code.
#include "seams/display.h"

__attribute__((weak)) void Flush_Display(void) {}
