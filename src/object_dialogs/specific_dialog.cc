// Target-specific object texts, the declarations table and their dialogs.
#include "object_dialogs/specific_dialog.h"

#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>
#include <X11/Xutil.h>

#include "object_dialogs/attributes_dialog.h"
#include "objects/scene.h"
#include "object_dialogs/lod_dialog.h"
#include "files/scene_writer.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/allocation.h"
#include "objects/targets.h"
#include "objects/window_info.h"

// ---- object texts ----

void Set_Target_Text(InstanceList list, const char *text, int transform, int open) {
    // The target number indexes target_text below, so a target that is not a renderer is turned
    // away before any object is touched.
    if (!Is_Renderer_Target(current_scene.target_renderer)) return;
    if (!text) text = "";
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *obj = e->instance;
        // Objects without surface attributes are skipped, so a mixed selection is accepted and the
        // rest still get the text.
        if (!Has_Surface_Attributes(obj)) continue;
        Attributes record;
        // Cleared for each object, so that the fields not set below reach Modify_Attributes as
        // zeros and not as stack garbage.
        memset(&record, 0, sizeof(record));
        record.defined = 1;
        record.use_target_text = 1;
        // Duplicated inside the loop so that no two objects share a string: three objects given
        // "T" end up with three separate allocations.
        record.target_text[current_scene.target_renderer] = Strdup_Or_Exit(text);
        record.transform_texture = transform ? 1 : 0;
        record.open = open ? 1 : 0;
        // Takes over the copy and marks the scene changed.
        Modify_Attributes(obj, &record, ModTargetText);
        free(record.target_text[current_scene.target_renderer]);
    }
}

// ---- the dialogs ----

namespace {

// Widgets that later code reads or changes; the other buttons are reachable through the shell. A
// NULL shell means the dialog is not built, and the other fields must not be used then.
struct SpecificDialog {
    Widget shell;
    Widget text;
    Widget transform_toggle;
    Widget open_toggle;
    Widget lod_button;
};

struct DeclarationsDialog {
    Widget shell;
    Widget text;
};

SpecificDialog specific;
DeclarationsDialog declarations;

// Runs when the shell is destroyed, for instance along with its parent. Clearing the record makes
// the next popup build a new dialog instead of using widget pointers that no longer exist.
void Forget_Specific(Widget, XtPointer, XtPointer) { memset(&specific, 0, sizeof(specific)); }
void Forget_Declarations(Widget, XtPointer, XtPointer) {
    memset(&declarations, 0, sizeof(declarations));
}

// Can still yield NULL when neither source has a shell; both Create functions then return with
// their record empty, and the popup functions give up quietly.
Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

// A widget below the text, kept at the Form's bottom left when it grows.
Widget Make_Lower(const char *name, WidgetClass cls, const char *label, Widget form, Widget above,
                  Widget left) {
    // Chaining both top and bottom to the form's bottom keeps the height fixed while the widget
    // moves down with the edge. A NULL left is the value of XtNfromHoriz, not the end of the
    // argument list, and puts the widget at the left margin.
    return XtVaCreateManagedWidget(
        name, cls, form, XtNlabel, label, XtNfromVert, above, XtNfromHoriz, left, XtNtop,
        XtChainBottom, XtNbottom, XtChainBottom, XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
}

// Sizes computed from fonts and spacing can come out zero or negative. Dimension is an unsigned
// short, so without the limits a height of -12 would turn into 65524, and X does not accept a
// window of size zero.
Widget Make_Text(const char *name, Widget form, Widget above, int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // Chained to all four sides, the text takes up the space gained when the form grows, while the
    // widgets made by Make_Lower keep their size.
    return XtVaCreateManagedWidget(
        name, asciiTextWidgetClass, form, XtNeditType, XawtextEdit, XtNscrollVertical,
        XawtextScrollWhenNeeded, XtNresize, XawtextResizeWidth, XtNstring, "", XtNwidth,
        (Dimension)width, XtNheight, (Dimension)height, XtNfromVert, above, XtNtop, XtChainTop,
        XtNbottom, XtChainBottom, XtNleft, XtChainLeft, XtNright, XtChainRight, NULL);
}

// Builds the dialog once and leaves it popped down. Widgets are created from top to bottom and
// left to right because each one names its upper and left neighbours, which must already exist.
void Create_Specific_Dialog(void) {
    Widget parent = Parent_Shell();
    if (!parent) return;
    specific.shell =
        XtVaCreatePopupShell("specAttributesShell", transientShellWidgetClass, parent, XtNtitle,
                             "Specific Attributes", XtNallowShellResize, True, NULL);
    XtAddCallback(specific.shell, XtNdestroyCallback, Forget_Specific, NULL);

    // Starting values, passed by address so that Shell_Geometry_Size can replace them with a size
    // set for the shell.
    int width = 400, height = 300;
    Shell_Geometry_Size(specific.shell, &width, &height);

    Widget form =
        XtVaCreateManagedWidget("specAttributesForm", formWidgetClass, specific.shell, NULL);
    Widget label =
        XtVaCreateManagedWidget("specAttributesLabel", labelWidgetClass, form, XtNlabel,
                                "Texture String:", XtNborderWidth, 0, XtNtop, XtChainTop, XtNbottom,
                                XtChainTop, XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
    // Holds a usable spacing before the form is asked for its own; the form's value then takes its
    // place in the size computed below.
    int distance = 4;
    Dimension label_height = 0;
    XtVaGetValues(form, XtNdefaultDistance, &distance, NULL);
    XtVaGetValues(label, XtNheight, &label_height, NULL);
    // What is left of the shell after four rows of label height (the label and three rows of
    // buttons) and six gaps around and between the five rows. With 400 by 300, a distance of 4 and
    // a label height of 20, the text gets 400-8-2 = 390 by 300-80-24-8 = 188.
    specific.text = Make_Text("specAttributesText", form, label, width - 2 * distance - 2,
                              height - 4 * (int)label_height - 6 * distance - 8);

    specific.transform_toggle = Make_Lower("specAttributesTransformToggle", toggleWidgetClass,
                                           "Transform Texture", form, specific.text, NULL);
    specific.open_toggle = Make_Lower("specAttributesOpenToggle", toggleWidgetClass, "Open", form,
                                      specific.text, specific.transform_toggle);
    Widget declare = Make_Lower("specAttributesDeclareButton", commandWidgetClass, "Declarations",
                                form, specific.transform_toggle, NULL);
    XtAddCallback(declare, XtNcallback, Declarations_Callback, NULL);
    // Kept in the record because Specific_Attributes_Popup sets its sensitivity again at each
    // opening.
    specific.lod_button = Make_Lower("specAttributesLODButton", commandWidgetClass, "LOD", form,
                                     specific.transform_toggle, declare);
    XtAddCallback(specific.lod_button, XtNcallback, LOD_Callback, NULL);
    Widget done =
        Make_Lower("specAttributesDoneButton", commandWidgetClass, "Done", form, declare, NULL);
    XtAddCallback(done, XtNcallback, Specific_Done_Callback, NULL);
    Widget simple = Make_Lower("specAttributesSimpleButton", commandWidgetClass, "Simplified", form,
                               declare, done);
    XtAddCallback(simple, XtNcallback, Specific_Simplified_Callback, NULL);
    Widget cancel = Make_Lower("specAttributesCancelButton", commandWidgetClass, "Cancel", form,
                               declare, simple);
    // The shell travels as client data, so Cancel just takes the dialog down: nothing is stored,
    // and the next opening fills the fields afresh.
    XtAddCallback(cancel, XtNcallback, Popdown_Callback, (XtPointer)specific.shell);

    // Realizing without popping up gives the shell its final size and window before
    // Place_At_Pointer has to position it.
    XtRealizeWidget(specific.shell);
}

// Same scheme as Create_Specific_Dialog, but with a top-level shell instead of a transient one,
// and with a text sized from its label rather than from the shell.
void Create_Declarations_Dialog(void) {
    Widget parent = Parent_Shell();
    if (!parent) return;
    declarations.shell =
        XtVaCreatePopupShell("povDeclareShell", topLevelShellWidgetClass, parent, XtNtitle,
                             "Declarations", XtNallowShellResize, True, NULL);
    XtAddCallback(declarations.shell, XtNdestroyCallback, Forget_Declarations, NULL);
    Widget form =
        XtVaCreateManagedWidget("povDeclareForm", formWidgetClass, declarations.shell, NULL);
    Widget label =
        XtVaCreateManagedWidget("povDeclareExistingLabel", labelWidgetClass, form, XtNlabel,
                                "Declarations:", XtNborderWidth, 0, XtNtop, XtChainTop, XtNbottom,
                                XtChainTop, XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
    Dimension label_height = 0, label_width = 0;
    XtVaGetValues(label, XtNheight, &label_height, XtNwidth, &label_width, NULL);
    // Scales with the label's font: a label of 80 by 20 gives a text of 240 by 200.
    declarations.text = Make_Text("povDeclareExistingText", form, label, 3 * (int)label_width,
                                  10 * (int)label_height);
    Widget done = Make_Lower("povDeclareDoneButton", commandWidgetClass, "Done", form,
                             declarations.text, NULL);
    XtAddCallback(done, XtNcallback, Declarations_Done_Callback, NULL);
    Widget cancel = Make_Lower("povDeclareCancelButton", commandWidgetClass, "Cancel", form,
                               declarations.text, done);
    XtAddCallback(cancel, XtNcallback, Popdown_Callback, (XtPointer)declarations.shell);
    XtRealizeWidget(declarations.shell);
}

// A private copy of a text widget's whole text.
char *Text_Of(Widget text) {
    // The string obtained from the widget belongs to the widget and may change with the next edit,
    // so it is copied at once. The caller frees the copy; an absent string becomes an empty one,
    // never NULL.
    String value = NULL;
    XtVaGetValues(text, XtNstring, &value, NULL);
    return Strdup_Or_Exit(value ? value : "");
}

// XtVaGetValues writes a value of the resource's own size through the pointer, so the variable has
// to be a Boolean; an int could be filled in only partly.
int Toggle_State(Widget toggle) {
    Boolean state = False;
    XtVaGetValues(toggle, XtNstate, &state, NULL);
    return state ? 1 : 0;
}

// The dialog's text and toggles onto the current window's selection.
void Store_Specific(void) {
    // Asks for the window at the time of storing; without one the input is dropped.
    WindowInfo *window = Attributes_Window();
    if (!window) return;
    char *text = Text_Of(specific.text);
    Set_Target_Text(window->selected, text, Toggle_State(specific.transform_toggle),
                    Toggle_State(specific.open_toggle));
    // Set_Target_Text made a copy for each object, so this one is still ours to free.
    free(text);
}

}  // namespace

Widget Specific_Shell(void) { return specific.shell; }
Widget Declarations_Shell(void) { return declarations.shell; }

// The pointers are set to NULL after freeing so that a second reset frees nothing twice. The
// widgets themselves are not destroyed here, their records are just cleared.
void Specific_Dialog_Reset(void) {
    for (int target = 0; target < LastTarget; target++) {
        free(current_scene.Declarations[target]);
        current_scene.Declarations[target] = NULL;
    }
    memset(&specific, 0, sizeof(specific));
    memset(&declarations, 0, sizeof(declarations));
}

// Does nothing until the dialog is built, so it can be called at any time.
void Fill_Specific_Dialog(const char *text, int transform, int open) {
    if (!specific.shell) return;
    XtVaSetValues(specific.text, XtNstring, text ? text : "", NULL);
    XtVaSetValues(specific.transform_toggle, XtNstate, transform ? True : False, NULL);
    XtVaSetValues(specific.open_toggle, XtNstate, open ? True : False, NULL);
}

// Shows one object's values for the whole selection: the first with surface attributes fills the
// fields, and Done later writes those fields to all such objects, replacing texts that differed.
void Specific_Attributes_Popup(void) {
    WindowInfo *window = Attributes_Window();
    if (!window || !Is_Renderer_Target(current_scene.target_renderer)) return;
    if (!specific.shell) Create_Specific_Dialog();
    if (!specific.shell) return;

    ObjectInstance *first = NULL;
    for (InstanceList e = window->selected; e && !first; e = e->next)
        if (Has_Surface_Attributes(e->instance)) first = e->instance;

    // Set at each opening because both the target and the window can have changed since the dialog
    // was built.
    XtSetSensitive(specific.lod_button,
                   current_scene.target_renderer == VRML && window == &main_window);
    if (first)
        Fill_Specific_Dialog(first->attributes->target_text[current_scene.target_renderer],
                             first->attributes->transform_texture, first->attributes->open);
    else
        Fill_Specific_Dialog(NULL, 0, 0);

    Place_At_Pointer(specific.shell, 0);
    // The exclusive grab keeps input from the other windows while this is up. Declarations pops up
    // with a nonexclusive grab, so it joins this dialog and both stay usable.
    XtPopup(specific.shell, XtGrabExclusive);
}

// Popping down only unmaps the shell, so the text and toggles can still be read by Store_Specific
// afterwards.
void Specific_Done_Callback(Widget, XtPointer, XtPointer) {
    if (!specific.shell) return;
    XtPopdown(specific.shell);
    Store_Specific();
    Chain_Light_Dialogs();
}

// Storing must come first: Set_Target_Text switches use_target_text on, and the loop then switches
// it off. In the opposite order the objects would keep using their texts.
void Specific_Simplified_Callback(Widget, XtPointer, XtPointer) {
    if (!specific.shell) return;
    XtPopdown(specific.shell);
    Store_Specific();
    WindowInfo *window = Attributes_Window();
    if (!window) return;
    // Back to the generated surface; the texts stay for later.
    for (InstanceList e = window->selected; e; e = e->next)
        if (Has_Surface_Attributes(e->instance)) e->instance->attributes->use_target_text = 0;
    Attributes_Callback(NULL, NULL, NULL);
}

// Refills the text from the table at each opening, so edits dropped by Cancel do not reappear.
void Declarations_Callback(Widget, XtPointer, XtPointer) {
    if (!Is_Renderer_Target(current_scene.target_renderer)) return;
    if (!declarations.shell) Create_Declarations_Dialog();
    if (!declarations.shell) return;
    const char *entry = current_scene.Declarations[current_scene.target_renderer];
    XtVaSetValues(declarations.text, XtNstring, entry ? entry : "", NULL);
    Place_At_Pointer(declarations.shell, 1);
    XtPopup(declarations.shell, XtGrabNonexclusive);
}

// The dialog goes down in any case, but a target that is not a renderer has no entry to store
// into, so the text is then left unread.
void Declarations_Done_Callback(Widget, XtPointer, XtPointer) {
    if (!declarations.shell) return;
    XtPopdown(declarations.shell);
    if (!Is_Renderer_Target(current_scene.target_renderer)) return;
    char *text = Text_Of(declarations.text);
    // Compared before Set_Declarations replaces the entry. A missing entry equals an empty text,
    // so pressing Done on an untouched empty dialog does not mark the scene changed.
    const char *old = current_scene.Declarations[current_scene.target_renderer];
    // The declarations are saved with the scene: an edit must not be lost
    // to a Quit or Load that does not ask.
    if (strcmp(old ? old : "", text) != 0) current_scene.scene_changed = 1;
    Set_Declarations(&current_scene, current_scene.target_renderer, text, 0);
    free(text);
}
