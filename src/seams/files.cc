// Weak stand-ins for the scene files; their own definitions take their place
// at link time.
#include "seams/files.h"

#define WEAK __attribute__((weak))

// --- writing scenes ---------------------------------------------------------

// Until the writer exists the stream is only closed, as the writer would do.
WEAK void Write_Scene(FILE *file) {
    if (file) fclose(file);
}

// Until the writer exists nothing is written; the stream is closed and its
// state reported as the writer would.
WEAK int Write_Scene_No_Pending(FILE *file) {
    if (!file) return 0;
    int failed = ferror(file);
    if (fclose(file) != 0) failed = 1;
    return failed ? 0 : 1;
}

// The scene language's quoting, so that the layer section is already right.
WEAK int Write_Quoted_String(FILE *file, const char *text) {
    if (fputc('"', file) == EOF) return -1;
    for (const char *c = text ? text : ""; *c; c++) {
        if (*c == '"' && fputc('\\', file) == EOF) return -1;
        if (fputc(*c, file) == EOF) return -1;
    }
    return fputc('"', file) == EOF ? -1 : 0;
}

// --- reading scenes ------------------------------------------------------------

// Until the readers exist a scene file is only opened and closed again, so
// the search for the named file already behaves as it will.
WEAK FILE *Open_Scene_File(char **name) {
    if (!name || !*name) return NULL;
    return fopen(*name, "r");
}

WEAK void Load_Scene_File(FILE *file, int) {
    if (file) fclose(file);
}

// --- the File menu, saving and autosave ----------------------------------------

WEAK void Load_Callback(Widget, void *, void *) {}
WEAK void Merge_Callback(Widget, void *, void *) {}
WEAK void Save_File(Widget, void *, void *) {}
WEAK void Start_Autosave(void) {}
WEAK void Stop_Autosave(void) {}

// --- the defaults file -------------------------------------------------------------

WEAK void Load_Defaults(char *) {}
WEAK void Save_Defaults_As(Preferences *) {}
WEAK void Defaults_Action(Widget, XEvent *, char **, unsigned int *) {}

// --- wireframe (OFF) files and base-object files -----------------------------------

WEAK void Load_OFF_Callback(Widget, void *, void *) {}
WEAK void Delete_Wireframe_Callback(Widget, void *, void *) {}
WEAK void Set_Wireframe_Base_Menus_Sensitive(int) {}
WEAK void Export_Base_File(BaseObject *, const char *) {}
WEAK void Export_OFF_Base(BaseObject *, const char *) {}
