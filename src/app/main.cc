// The program's entry point: start up, then run the toolkit's loop for ever.
#include <X11/Intrinsic.h>

#include "app/startup.h"

int main(int argc, char **argv) {
    Start_Up(&argc, argv);
    XtAppMainLoop(app_context);
    return 0;
}
