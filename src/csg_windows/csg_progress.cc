// The modal progress dialog of an interactive CSG evaluation: one step of
// the evaluation between two passes of event processing, so that the count
// advances and Cancel is seen; a Boolean operation itself is never cut short.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>

#include "csg/csg_evaluate.h"
#include "csg_windows/csg_progress.h"
#include "dialogs/dialog_utils.h"
#include "objects/window_info.h"

static Widget csg_progress_shell = NULL;
static Widget csg_progress_label = NULL;

void CSG_Cancel_Callback(Widget, XtPointer, XtPointer) { csg_cancel_requested = 1; }

// The dialog goes with the CSG window's shell when that is destroyed; a
// later window gets a new one.
static void Forget_Progress_Dialog(Widget, XtPointer, XtPointer) {
    csg_progress_shell = NULL;
    csg_progress_label = NULL;
}

void Create_CSG_Progress_Dialog(void) {
    csg_progress_shell =
        XtCreatePopupShell("CSG", transientShellWidgetClass, csg_window.shell, NULL, 0);
    XtAddCallback(csg_progress_shell, XtNdestroyCallback, Forget_Progress_Dialog, NULL);
    Widget dialog = XtVaCreateManagedWidget("csgGenDialog", dialogWidgetClass, csg_progress_shell,
                                            XtNlabel, "Generating wireframe...", NULL);
    XawDialogAddButton(dialog, "Cancel", CSG_Cancel_Callback, NULL);
    csg_progress_label = XtNameToWidget(dialog, "label");
    if (csg_progress_label) XtVaSetValues(csg_progress_label, XtNborderWidth, 0, NULL);
    XtRealizeWidget(csg_progress_shell);
}

static void Show_Count(void) {
    char text[64];
    CSG_Progress_Label_Text(text, sizeof(text), csg_completed_nodes);
    if (csg_progress_label) XtVaSetValues(csg_progress_label, XtNlabel, text, NULL);
}

static void Process_Pending(XtAppContext context, Display *display) {
    while (XPending(display)) {
        XEvent event;
        XtAppNextEvent(context, &event);
        XtDispatchEvent(&event);
    }
}

CSGPolyhedron *Run_CSG_Progress(void) {
    csg_completed_nodes = 0;
    csg_work_failed = 0;
    csg_cancel_requested = 0;
    if (!csg_window.shell || !main_window.shell) {
        // No display to show the dialog on: the same steps, uninterrupted.
        CSGPolyhedron *poly = NULL;
        while (csg_work_stack) poly = CSG_Work_Step();
        return poly;
    }
    XtAppContext context = XtWidgetToApplicationContext(main_window.shell);
    if (!csg_progress_shell) Create_CSG_Progress_Dialog();
    Show_Count();
    Place_At_Pointer(csg_progress_shell, 0);
    XtPopup(csg_progress_shell, XtGrabExclusive);
    Display *display = XtDisplay(csg_progress_shell);
    Process_Pending(context, display);
    csg_cancel_requested = 0;
    while (!csg_cancel_requested) {
        CSGPolyhedron *poly = CSG_Work_Step();
        Show_Count();
        Process_Pending(context, display);
        if (!csg_work_stack) {
            XtPopdown(csg_progress_shell);
            return poly;
        }
    }
    Clear_CSG_Work();
    XtPopdown(csg_progress_shell);
    return NULL;
}

void Register_CSG_Progress_Hooks(void) {
    static const CSGEvaluateHooks hooks = {Run_CSG_Progress};
    Set_CSG_Evaluate_Hooks(&hooks);
}
