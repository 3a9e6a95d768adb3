// One CSG or aggregate base as a VRML prototype file, with the small
// "Options" dialog that asks whether the mesh is solid and has normals.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "app/file_select.h"
#include "objects/preferences.h"
#include "app/startup.h"
#include "export/identifiers.h"
#include "export/vrml.h"
#include "files/replace_file.h"
#include "objects/density.h"
#include "objects/dialog_utils.h"
#include "objects/utils.h"
#include "objects/window_info.h"

// Writes one base as a VRML PROTO, to a file named by the caller or picked in the file selector.
// Export_VRML_Base opens the file first, then asks for the options, writes the prototype and
// closes the file with the outcome of the write. The options dialog is built on demand and reused;
// its widgets are kept in the statics here. Ask_VRML_Options runs its own event loop until
// vrml_options_done is set, either by the button or by the destruction of the shell.
static Widget vrml_options_shell = NULL;
static Widget vrml_solid_toggle = NULL;
static Widget vrml_normal_toggle = NULL;
// Ends the wait in Ask_VRML_Options, which clears it again before each wait.
static unsigned char vrml_options_done = 0;

// The working directory counts only when directory is NULL. The result is a new string that the
// caller frees.
char *VRML_Base_Proposed_Name(const char *directory, const char *working_directory,
                              const char *base_name) {
    const char *dir = directory ? directory : (working_directory ? working_directory : "");
    const char *name = base_name ? base_name : "";
    // One byte is for the slash and one for the terminator: "/tmp" and "ball" need 4 + 1 + 4 + 4 +
    // 1 = 14.
    size_t size = strlen(dir) + 1 + strlen(name) + strlen(".wrl") + 1;
    char *result = New(char, size);
    snprintf(result, size, "%s/%s.wrl", dir, name);
    return result;
}

int Write_VRML_Prototype(FILE *file, BaseObject *base, int solid, int normals) {
    Write_VRML_Header(file, base->name, time(NULL));
    // The base's name made into a VRML identifier, not a keyword or a
    // built-in node's name.
    char *name = Identifier_Valid(ID_VRML, base->name);
    fprintf(file, "PROTO %s [] {\n", name);
    free(name);
    VRML_Reuse_Begin();
    Wireframe *w = Dense_Wireframe(base, 0, 1);
    // A base without a wireframe still gets its PROTO, with an empty body, and the reuse calls
    // stay paired around it.
    if (w) Define_VRML_Wireframe(file, w, &preferences.default_attributes, 0, solid, normals);
    VRML_Reuse_End();
    int outcome = fprintf(file, "}\n");
    // Earlier writes are not checked one by one: the stream's error flag stays set once a write
    // fails, so ferror here catches them, and the flush brings out errors still hidden by
    // buffering.
    return outcome >= 0 && fflush(file) == 0 && !ferror(file);
}

// With a file_name the selector is skipped and a failed open is reported here; without one, a NULL
// file from the selector ends the export with no further message.
void Export_VRML_Base(BaseObject *base, const char *file_name) {
    if (!base) return;
    FILE *file;
    if (file_name) {
        file = Replace_File_Open(file_name);
        if (!file) {
            Popup_Error(Error_String(errno), NULL, "Error");
            return;
        }
    } else {
        // Stays NULL when a scene directory is set; the free below accepts that.
        char *cwd = NULL;
        if (!preferences.scene_directory) cwd = getcwd(NULL, 0);
        char *proposed = VRML_Base_Proposed_Name(preferences.scene_directory, cwd, base->name);
        free(cwd);
        char *chosen = NULL;
        file = Choose_Open_File(proposed, "Export to:", "w", &chosen);
        free(proposed);
        free(chosen);
        if (!file) return;
    }
    unsigned char solid = 0, normals = 0;
    // Asked only once a file is open, so giving up in the selector never brings up the options.
    Ask_VRML_Options(&solid, &normals);
    int ok = Write_VRML_Prototype(file, base, solid, normals);
    if (!Replace_File_Close(file, ok)) Popup_Error("Write Failed!", NULL, "Error");
}

void VRML_Options_Done(Widget, void *, void *) { vrml_options_done = 1; }

// Runs when the shell is destroyed, for instance along with its parent. Clearing the pointers
// makes the next export build a new dialog instead of using dead widgets.
static void Forget_VRML_Options_Dialog(Widget, XtPointer, XtPointer) {
    vrml_options_shell = NULL;
    vrml_solid_toggle = NULL;
    vrml_normal_toggle = NULL;
    vrml_options_done = 1;  // a loop still waiting must not wait for ever
}

// Without a parent shell nothing is built and vrml_options_shell stays NULL, which the caller
// tests for.
void Create_VRML_Options_Dialog(void) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    Widget shell = XtVaCreatePopupShell("Options", transientShellWidgetClass, parent, NULL);
    XtAddCallback(shell, XtNdestroyCallback, Forget_VRML_Options_Dialog, NULL);
    Widget form = XtVaCreateManagedWidget("vrmlBaseForm", formWidgetClass, shell, NULL);
    Widget widgets[4];
    widgets[0] = XtVaCreateManagedWidget("vrmlLabel", labelWidgetClass, form, XtNlabel, "Options",
                                         XtNtop, XawChainTop, XtNbottom, XawChainTop,
                                         XtNborderWidth, 0, NULL);
    widgets[1] = XtVaCreateManagedWidget(
        "solidToggle", toggleWidgetClass, form, XtNlabel, "Solid TRUE", XtNfromVert, widgets[0],
        XtNleft, XawChainLeft, XtNright, XawChainLeft, XtNtop, XawChainTop, XtNbottom,
        XawChainTop, NULL);
    widgets[2] = XtVaCreateManagedWidget(
        "normalToggle", toggleWidgetClass, form, XtNlabel, "Set Normals", XtNfromVert, widgets[1],
        XtNleft, XawChainLeft, XtNright, XawChainLeft, XtNtop, XawChainTop, XtNbottom,
        XawChainTop, NULL);
    widgets[3] = XtVaCreateManagedWidget(
        "exportButton", commandWidgetClass, form, XtNlabel, "Do Export", XtNfromVert, widgets[2],
        XtNleft, XawChainLeft, XtNright, XawChainLeft, XtNtop, XawChainTop, XtNbottom,
        XawChainTop, NULL);
    XtAddCallback(widgets[3], XtNcallback, (XtCallbackProc)VRML_Options_Done, NULL);
    Equalise_Widths(widgets, 4);
    XtRealizeWidget(shell);
    vrml_options_shell = shell;
    vrml_solid_toggle = widgets[1];
    vrml_normal_toggle = widgets[2];
}

// Blocks until the dialog is finished. Both results stay 0 when no dialog can be built or when it
// is destroyed during the wait.
void Ask_VRML_Options(unsigned char *solid, unsigned char *normals) {
    *solid = 0;
    *normals = 0;
    if (!vrml_options_shell) Create_VRML_Options_Dialog();
    if (!vrml_options_shell) return;
    Place_At_Pointer(vrml_options_shell, 0);
    XtPopup(vrml_options_shell, XtGrabExclusive);
    // Without this, the 1 left by the previous export would end the loop at once.
    vrml_options_done = 0;
    // Fetched before the loop, because the shell may be destroyed by an event dispatched inside
    // it.
    XtAppContext app = XtWidgetToApplicationContext(vrml_options_shell);
    while (!vrml_options_done) {
        Check_Signals();
        XEvent event;
        XtAppNextEvent(app, &event);
        XtDispatchEvent(&event);
    }
    if (!vrml_options_shell) return;  // the dialog went with the main shell
    XtPopdown(vrml_options_shell);
    // Must be a Boolean, the type of XtNstate: XtVaGetValues stores a value of exactly that size
    // through the pointer.
    Boolean state = False;
    XtVaGetValues(vrml_solid_toggle, XtNstate, &state, NULL);
    *solid = state ? 1 : 0;
    state = False;
    XtVaGetValues(vrml_normal_toggle, XtNstate, &state, NULL);
    *normals = state ? 1 : 0;
}
