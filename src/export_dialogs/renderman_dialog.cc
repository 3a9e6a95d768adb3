// The RenderMan back end's "Image Filename" dialog: the name of the picture
// the renderer is to write, asked before anything goes into the RIB file.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>

#include "dialogs/resources.h"
#include "export/renderman.h"
#include "export_dialogs/renderman_dialog.h"
#include "dialogs/dialog_utils.h"
#include "objects/window_info.h"

// Asks for an image file name in a modal popup that is built on first use and then kept. Asking
// fills in a default name, pops the shell up and runs a nested event loop until the done flag is
// set. The buttons and the Return action only set flags; the asking function pops the shell down
// and reads the text. If the shell is destroyed, the pointers are cleared, so a later call builds
// a new one.
static Widget RenderMan_File_Shell = NULL;
static Widget RenderMan_File_Dialog = NULL;
static int RenderMan_File_Done = 0;
static int RenderMan_File_Cancelled = 0;

static void Forget_RenderMan_File_Dialog(Widget, XtPointer, XtPointer) {
    RenderMan_File_Shell = NULL;
    RenderMan_File_Dialog = NULL;
    // A loop still waiting must not wait for ever.
    RenderMan_File_Cancelled = !RenderMan_File_Done || RenderMan_File_Cancelled;
    // Set after the line above has read it: destroyed while waiting, done is 0 and the answer
    // becomes cancelled; an answer already given as "Done" stays 0.
    RenderMan_File_Done = 1;
}

void RenderMan_File_Button(Widget, void *client_data, void *) {
    RenderMan_File_Cancelled = client_data == NULL;
    RenderMan_File_Done = 1;
}

void Renderman_File_Action(Widget widget, XEvent *, char **, unsigned int *) {
    RenderMan_File_Button(widget, (void *)1, NULL);
}

static Widget Build_RenderMan_File_Dialog(Widget *dialog_out) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return NULL;
    Widget shell =
        XtVaCreatePopupShell("rendermanFileShell", transientShellWidgetClass, parent, XtNtitle,
                             "Image Filename", XtNallowShellResize, True, NULL);
    XtAddCallback(shell, XtNdestroyCallback, Forget_RenderMan_File_Dialog, NULL);
    Widget dialog = XtVaCreateManagedWidget("rendermanFileDialog", dialogWidgetClass, shell,
                                            XtNlabel, "Output Image Filename", XtNvalue, "", NULL);
    XawDialogAddButton(dialog, "Done", (XtCallbackProc)RenderMan_File_Button, (XtPointer)1);
    XawDialogAddButton(dialog, "Cancel", (XtCallbackProc)RenderMan_File_Button, (XtPointer)0);
    Widget value = XtNameToWidget(dialog, "value");
    if (value)
        XtOverrideTranslations(value,
                               XtParseTranslationTable(":<Key>Return: Renderman_File_Action()"));
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    // Creates the windows and settles the size without showing anything; XtPopup maps the shell
    // later.
    XtRealizeWidget(shell);
    *dialog_out = dialog;
    return shell;
}

const char *Ask_RenderMan_Image_Name(const char *rib_name) {
    if (!RenderMan_File_Shell)
        RenderMan_File_Shell = Build_RenderMan_File_Dialog(&RenderMan_File_Dialog);
    if (!RenderMan_File_Shell) return NULL;

    char default_name[1024];
    RenderMan_Default_Image_Name(rib_name, default_name, sizeof default_name);
    // Replaces whatever was typed at the previous asking, since the same widget is used again.
    XtVaSetValues(RenderMan_File_Dialog, XtNvalue, default_name, NULL);
    Place_At_Pointer(RenderMan_File_Shell, 0);
    XtPopup(RenderMan_File_Shell, XtGrabExclusive);

    // The last answer left this at 1, which would end the loop at once. Clicks arrive only through
    // event dispatch, so clearing after the popup loses none.
    RenderMan_File_Done = 0;
    RenderMan_File_Cancelled = 0;
    Run_Modal_Loop(XtWidgetToApplicationContext(RenderMan_File_Shell), &RenderMan_File_Done, 0);
    if (!RenderMan_File_Shell) return NULL;  // the dialog went with the main shell
    XtPopdown(RenderMan_File_Shell);
    if (RenderMan_File_Cancelled) return NULL;
    return XawDialogGetValueString(RenderMan_File_Dialog);
}

Widget RenderMan_File_Shell_Widget(void) { return RenderMan_File_Shell; }

// Static, so the pointer handed over at registration stays valid.
static const RenderManExportHooks renderman_dialog_hooks = {Ask_RenderMan_Image_Name};

void Register_RenderMan_Dialog_Hooks(void) { Set_RenderMan_Export_Hooks(&renderman_dialog_hooks); }
