// The program's entry point: start up, then run the toolkit's loop for ever.
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <vector>

#include "app/startup.h"

namespace {

// The display the toolkit is going to open: the one its -display option
// names (read as the toolkit reads it, shortenings included), else NULL for
// the DISPLAY variable's.
const char *Display_Asked_For(int argc, char **argv, XrmDatabase *db) {
    static XrmOptionDescRec options[] = {
        {(char *)"-display", (char *)".display", XrmoptionSepArg, NULL},
    };
    std::vector<char *> copy(argv, argv + argc);
    copy.push_back(NULL);
    int count = argc;
    XrmInitialize();
    XrmParseCommand(db, options, 1, "kivo", &count, copy.data());
    char *type = NULL;
    XrmValue value = {0, NULL};
    if (*db && XrmGetResource(*db, "kivo.display", "Kivo.Display", &type, &value) && value.addr)
        return value.addr;
    return NULL;
}

// Whether the display can be opened. What Xlib says about a refusal goes
// nowhere: the program says it in one line of its own.
bool Display_Opens(const char *name) {
    fflush(stderr);
    int saved = dup(STDERR_FILENO), quiet = open("/dev/null", O_WRONLY);
    if (saved >= 0 && quiet >= 0) dup2(quiet, STDERR_FILENO);
    Display *display = XOpenDisplay(name);
    if (saved >= 0 && quiet >= 0) dup2(saved, STDERR_FILENO);
    if (quiet >= 0) close(quiet);
    if (saved >= 0) close(saved);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    // Without a display the toolkit would end the program with its own
    // message; this one says what is needed.
    XrmDatabase db = NULL;
    const char *name = Display_Asked_For(argc, argv, &db);
    bool opens = Display_Opens(name);
    if (!opens) {
        const char *shown = XDisplayName(name);
        if (!shown || !*shown)
            fprintf(stderr,
                    "kivo: needs an X display and DISPLAY is not set (without an X server, run "
                    "it under xvfb-run -a)\n");
        else
            fprintf(stderr,
                    "kivo: cannot open the X display \"%s\" (kivo needs an X server; without "
                    "one, run it under xvfb-run -a)\n",
                    shown);
    }
    if (db) XrmDestroyDatabase(db);
    if (!opens) return 1;
    Start_Up(&argc, argv);
    XtAppMainLoop(app_context);
    return 0;
}
