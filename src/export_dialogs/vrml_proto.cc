// The small "Options" dialog of a base's VRML prototype export: whether the
// mesh is solid and has normals. The export itself is in vrml_base.cc.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include "dialogs/file_select.h"
#include "dialogs/resources.h"
#include "export/vrml.h"
#include "export_dialogs/vrml_proto.h"
#include "dialogs/dialog_utils.h"
#include "objects/window_info.h"

// Asks two yes/no questions in a modal popup and hands the answers back as 0 or 1. The first
// asking builds the shell, and later ones show it again with the toggles as the user left them.
// Asking waits in a nested event loop on the done flag, which the export button or the destruction
// of the shell sets, and only then reads the toggles.
static Widget vrml_options_shell = NULL;
static Widget vrml_solid_toggle = NULL;
static Widget vrml_normal_toggle = NULL;
static int vrml_options_done = 0;

void VRML_Options_Done(Widget, void *, void *) { vrml_options_done = 1; }

static void Forget_VRML_Options_Dialog(Widget, XtPointer, XtPointer) {
    vrml_options_shell = NULL;
    vrml_solid_toggle = NULL;
    vrml_normal_toggle = NULL;
    vrml_options_done = 1;  // a loop still waiting must not wait for ever
}

// Does not look for an existing dialog; Ask_VRML_Options calls it only while the shell pointer is
// NULL.
void Create_VRML_Options_Dialog(void) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    Widget shell = XtVaCreatePopupShell("Options", transientShellWidgetClass, parent, NULL);
    XtAddCallback(shell, XtNdestroyCallback, Forget_VRML_Options_Dialog, NULL);
    Widget form = XtVaCreateManagedWidget("vrmlBaseForm", formWidgetClass, shell, NULL);
    Widget widgets[4];
    widgets[0] =
        XtVaCreateManagedWidget("vrmlLabel", labelWidgetClass, form, XtNlabel, "Options", XtNtop,
                                XawChainTop, XtNbottom, XawChainTop, XtNborderWidth, 0, NULL);
    // All four edges are chained to the top left, so the toggle keeps its place and size when the
    // form is resized.
    widgets[1] =
        XtVaCreateManagedWidget("solidToggle", toggleWidgetClass, form, XtNlabel, "Solid TRUE",
                                XtNfromVert, widgets[0], XtNleft, XawChainLeft, XtNright,
                                XawChainLeft, XtNtop, XawChainTop, XtNbottom, XawChainTop, NULL);
    widgets[2] =
        XtVaCreateManagedWidget("normalToggle", toggleWidgetClass, form, XtNlabel, "Set Normals",
                                XtNfromVert, widgets[1], XtNleft, XawChainLeft, XtNright,
                                XawChainLeft, XtNtop, XawChainTop, XtNbottom, XawChainTop, NULL);
    widgets[3] =
        XtVaCreateManagedWidget("exportButton", commandWidgetClass, form, XtNlabel, "Do Export",
                                XtNfromVert, widgets[2], XtNleft, XawChainLeft, XtNright,
                                XawChainLeft, XtNtop, XawChainTop, XtNbottom, XawChainTop, NULL);
    XtAddCallback(widgets[3], XtNcallback, (XtCallbackProc)VRML_Options_Done, NULL);
    Equalise_Widths(widgets, 4);
    XtRealizeWidget(shell);
    // The statics are filled only once the whole tree exists; without a parent they stay NULL,
    // which the caller tests.
    vrml_options_shell = shell;
    vrml_solid_toggle = widgets[1];
    vrml_normal_toggle = widgets[2];
}

// Both answers are cleared first, so each early return, with no dialog or with one destroyed
// during the wait, leaves 0 and 0.
void Ask_VRML_Options(unsigned char *solid, unsigned char *normals) {
    *solid = 0;
    *normals = 0;
    if (!vrml_options_shell) Create_VRML_Options_Dialog();
    if (!vrml_options_shell) return;
    Place_At_Pointer(vrml_options_shell, 0);
    XtPopup(vrml_options_shell, XtGrabExclusive);
    // Still 1 from the previous asking; left so, the loop would end before the user could choose.
    vrml_options_done = 0;
    Run_Modal_Loop(XtWidgetToApplicationContext(vrml_options_shell), &vrml_options_done, 0);
    if (!vrml_options_shell) return;  // the dialog went with the main shell
    XtPopdown(vrml_options_shell);
    // XtVaGetValues writes through the pointer in the resource's own size, so this must be a
    // Boolean and not the caller's unsigned char. With "Solid TRUE" on and "Set Normals" off, the
    // answers are 1 and 0.
    Boolean state = False;
    XtVaGetValues(vrml_solid_toggle, XtNstate, &state, NULL);
    *solid = state ? 1 : 0;
    state = False;
    XtVaGetValues(vrml_normal_toggle, XtNstate, &state, NULL);
    *normals = state ? 1 : 0;
}

// Filled by position: the file chooser first, the options question second.
static const VRMLBaseExportHooks vrml_proto_hooks = {Choose_Open_File, Ask_VRML_Options};

void Register_VRML_Proto_Hooks(void) { Set_VRML_Base_Export_Hooks(&vrml_proto_hooks); }
