// Weak stand-ins; the real definitions, wherever they live, take their place.
#include "seams/shell.h"

#define WEAK __attribute__((weak))

WEAK void Rename_Object(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Defaults_Action(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Copy_Action(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Ambient_Action(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Light_Action(Widget, XEvent *, String *, Cardinal *) {}
WEAK void csg_tree_notify(Widget, XEvent *, String *, Cardinal *) {}
WEAK void menu_notify(Widget, XEvent *, String *, Cardinal *) {}
WEAK void csg_motion(Widget, XEvent *, String *, Cardinal *) {}
WEAK void csg_complete(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Renderman_File_Action(Widget, XEvent *, String *, Cardinal *) {}
WEAK void New_Layer_Action(Widget, XEvent *, String *, Cardinal *) {}

WEAK void Create_Constraint_Popups(void) {}

WEAK void Load_Defaults(char *) {}

// Until the readers exist a scene file is only opened and closed again, so
// the search for the named file already behaves as it will.
WEAK FILE *Open_Scene_File(char **name) {
    if (!name || !*name) return NULL;
    return fopen(*name, "r");
}

WEAK void Load_Scene_File(FILE *file, int) {
    if (file) fclose(file);
}

WEAK void Save_File(Widget, XtPointer, XtPointer) {}

// Until the writer exists nothing is written; the stream is closed and its
// state reported as the writer would.
WEAK int Write_Scene_No_Pending(FILE *file) {
    if (!file) return 0;
    int failed = ferror(file);
    if (fclose(file) != 0) failed = 1;
    return failed ? 0 : 1;
}

WEAK void Close_CSG_Window(void) {}
WEAK void Close_Aggregate_Window(void) {}
WEAK void Close_Edit_Shell(void) {}
