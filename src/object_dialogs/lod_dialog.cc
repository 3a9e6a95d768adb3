// Level-of-detail records of objects and the "LOD" dialog.
#include "object_dialogs/lod_dialog.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>

#include "object_dialogs/attributes_dialog.h"
#include "objects/scene.h"
#include "objects/density.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

// ---- the records ----

void Set_LOD(InstanceList list, const float *values, int count) {
    // A count below one is refused here, so this function cannot leave a record empty; taking
    // records away is left to Clear_LOD.
    if (!values || count < 1) return;
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *obj = e->instance;
        if (!obj) continue;
        LOD *lod = obj->lod;
        // An object that already holds exactly these values is skipped, so storing them again does
        // not mark the scene as changed. The comparison is bytewise: 0.0 and -0.0 count as
        // different.
        if (lod && lod->count == count && lod->levels &&
            memcmp(lod->levels, values, sizeof(float) * (size_t)count) == 0)
            continue;
        // Both members of a new record are set at once because the next test reads them and the
        // allocation is handed the old pointer.
        if (!lod) {
            lod = obj->lod = New(LOD, 1);
            lod->count = 0;
            lod->levels = NULL;
        }
        // Each object gets its own array and the values are copied into it, so the caller keeps
        // ownership of its array and may free it afterwards.
        if (lod->count != count || !lod->levels) lod->levels = More(lod->levels, float, count);
        lod->count = count;
        memcpy(lod->levels, values, sizeof(float) * (size_t)count);
        // The values are saved with the scene: Quit and Load must ask first.
        current_scene.scene_changed = 1;
    }
}

void Clear_LOD(InstanceList list) {
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *obj = e->instance;
        if (!obj || !obj->lod) continue;
        // The array goes before the record that points to it. Clearing obj->lod afterwards makes a
        // second visit to the same object harmless and lets Set_LOD start afresh.
        free(obj->lod->levels);
        free(obj->lod);
        obj->lod = NULL;
        current_scene.scene_changed = 1;
    }
}

// ---- the dialog ----

namespace {

// Dense levels never go past MAX_DENSITY_LEVEL, so neither do the fields.
#define LOD_MAX_FIELDS MAX_DENSITY_LEVEL

// The single dialog's state. A null shell means there is no dialog, and only the first count
// entries of the arrays are in use. The buffers live here because the text widgets go on using
// them after Create_LOD_Dialog returns.
struct LODDialog {
    Widget shell;
    int count;
    Widget fields[LOD_MAX_FIELDS];
    // What each field was filled with: a field whose text holds no number
    // yields it again.
    float shown[LOD_MAX_FIELDS];
    // The fields edit these in place; their "length" keeps the text within
    // LOD_FIELD_LENGTH - 1 characters.
    char buffers[LOD_MAX_FIELDS][LOD_FIELD_LENGTH];
};

LODDialog lod_dialog;

// Xt may put off a destruction until the running callback has returned, so this can run well after
// Close_Dialog. The shell arrives as client data to tell which dialog has ended.
void Forget_Dialog(Widget, XtPointer shell, XtPointer) {
    // A dialog built while the old one waits for its destruction must stay.
    if ((Widget)shell == lod_dialog.shell) memset(&lod_dialog, 0, sizeof(lod_dialog));
}

Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

// The selection is looked up at each use and not remembered, so Done and Clear act on what is
// selected when they are pressed. Without a window the list is NULL and the loops over it do
// nothing.
InstanceList Selection(void) {
    WindowInfo *window = Attributes_Window();
    return window ? window->selected : NULL;
}

// All four edges are chained to the form's top left, so a label keeps its place and size when the
// form is resized.
Widget Make_Label(const char *text, Widget form, Widget above) {
    return XtVaCreateManagedWidget("lodLabel", labelWidgetClass, form, XtNlabel, text,
                                   XtNborderWidth, 0, XtNfromVert, above, XtNtop, XtChainTop,
                                   XtNbottom, XtChainTop, XtNleft, XtChainLeft, XtNright,
                                   XtChainLeft, NULL);
}

Widget Make_Button(const char *name, const char *text, Widget form, Widget above, Widget left,
                   XtCallbackProc callback) {
    Widget button =
        XtVaCreateManagedWidget(name, commandWidgetClass, form, XtNlabel, text, XtNfromVert, above,
                                XtNfromHoriz, left, XtNtop, XtChainTop, XtNbottom, XtChainTop,
                                XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
    XtAddCallback(button, XtNcallback, callback, NULL);
    return button;
}

// The value with "%0.3g", or the given text in its place.
void Set_Field(int i, float value, const char *shown_as = NULL) {
    char text[LOD_FIELD_LENGTH];
    if (shown_as)
        snprintf(text, sizeof(text), "%s", shown_as);
    else
        snprintf(text, sizeof(text), "%0.3g", (double)value);
    // The unrounded value is kept: 0.12345 is displayed as "0.123", but Read_Field returns 0.12345
    // if that text is replaced by something that is not a number.
    lod_dialog.shown[i] = value;
    Widget w = lod_dialog.fields[i];
    XawTextBlock block;
    block.firstPos = 0;
    block.length = (int)strlen(text);
    block.ptr = text;
    block.format = XawFmt8Bit;
    XawTextReplace(w, 0, XawTextLastPosition(w), &block);
    XawTextSetInsertionPoint(w, block.length);
}

// The field's value, or what it was filled with when its text does not
// begin with a number.
float Read_Field(int i) {
    String text = NULL;
    XtVaGetValues(lod_dialog.fields[i], XtNstring, &text, NULL);
    if (!text) return lod_dialog.shown[i];
    char copy[LOD_FIELD_LENGTH];
    snprintf(copy, sizeof(copy), "%s", text);
    float value;
    // Only the start of the text has to be a number: "0.5abc" gives 0.5. An empty text fails the
    // scan, while "inf" and "nan" pass it and are caught by isfinite.
    if (sscanf(copy, "%g", &value) != 1 || !isfinite(value)) return lod_dialog.shown[i];
    return value;
}

void Close_Dialog(void) {
    Widget shell = lod_dialog.shell;
    if (!shell) return;
    XtPopdown(shell);
    // The shell may still be recorded in lod_dialog when this returns, since Forget_Dialog clears
    // it only once the destruction takes place.
    XtDestroyWidget(shell);
}

}  // namespace

Widget LOD_Shell(void) { return lod_dialog.shell; }
int LOD_Field_Count(void) { return lod_dialog.shell ? lod_dialog.count : 0; }
Widget LOD_Field(int i) {
    if (!lod_dialog.shell || i < 0 || i >= lod_dialog.count) return NULL;
    return lod_dialog.fields[i];
}
void LOD_Dialog_Reset(void) { memset(&lod_dialog, 0, sizeof(lod_dialog)); }

void Create_LOD_Dialog(int n) {
    // The count is held between 1 and the size of the arrays, because the loop below indexes them
    // with it.
    if (n < 1) n = 1;
    if (n > LOD_MAX_FIELDS) n = LOD_MAX_FIELDS;
    Close_Dialog();
    Widget parent = Parent_Shell();
    if (!parent) return;
    memset(&lod_dialog, 0, sizeof(lod_dialog));
    Widget shell = XtVaCreatePopupShell("lodShell", transientShellWidgetClass, parent, XtNtitle,
                                        "LOD", XtNallowShellResize, True, NULL);
    lod_dialog.shell = shell;
    lod_dialog.count = n;
    XtAddCallback(shell, XtNdestroyCallback, Forget_Dialog, (XtPointer)shell);
    Widget form = XtVaCreateManagedWidget("lodForm", formWidgetClass, shell, NULL);

    Widget above = Make_Label("Density 0", form, NULL);
    // Return would otherwise insert a newline into these one-line fields; now it only rings the
    // bell.
    XtTranslations no_return = XtParseTranslationTable(":<Key>Return: no-op(RingBell)");
    for (int i = 0; i < n; i++) {
        // The buffer must hold a terminated string before the widget is created, as the widget
        // takes it as its initial text. The length passed is one less than the array, leaving room
        // for the terminator.
        lod_dialog.buffers[i][0] = '\0';
        Widget field = XtVaCreateManagedWidget(
            "lodText", asciiTextWidgetClass, form, XtNeditType, XawtextEdit, XtNuseStringInPlace,
            True, XtNstring, lod_dialog.buffers[i], XtNlength, LOD_FIELD_LENGTH - 1, XtNresize,
            XawtextResizeWidth, XtNfromVert, above, XtNtop, XtChainTop, XtNbottom, XtChainTop,
            XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
        Fit_Text_Field_Height(field, 0);
        XtOverrideTranslations(field, no_return);
        lod_dialog.fields[i] = field;
        char text[32];
        // Each field sits between two labels: with n = 2 the column reads Density 0, field,
        // Density 1, field, Density 2. The last label then anchors the row of buttons.
        snprintf(text, sizeof(text), "Density %d", i + 1);
        above = Make_Label(text, form, field);
    }
    Widget done = Make_Button("lodDone", "Done", form, above, NULL, LOD_Done_Callback);
    Widget clear = Make_Button("lodClear", "Clear", form, above, done, LOD_Clear_Callback);
    Make_Button("lodCancel", "Cancel", form, above, clear, LOD_Cancel_Callback);
    XtRealizeWidget(shell);
}

void Fill_LOD_Dialog(LOD *template_lod) {
    if (!lod_dialog.shell) return;
    int have = template_lod && template_lod->levels ? template_lod->count : 0;
    for (int i = 0; i < lod_dialog.count; i++) {
        // A template shorter than the dialog repeats its last value: levels 0.5 and 0.2 fill four
        // fields with 0.5, 0.2, 0.2, 0.2. With no levels the default is used, which also avoids an
        // index of -1.
        if (have < 1)
            Set_Field(i, LOD_DEFAULT_VALUE, LOD_DEFAULT_TEXT);
        else
            Set_Field(i, template_lod->levels[i < have ? i : have - 1]);
    }
}

void LOD_Callback(Widget, XtPointer, XtPointer) {
    InstanceList selection = Selection();
    int n = 0;
    LOD *template_lod = NULL;
    for (InstanceList e = selection; e; e = e->next) {
        ObjectInstance *obj = e->instance;
        if (!obj) continue;
        // The highest dense level in the selection decides the number of fields, so one dialog
        // covers every selected object; an object without a base counts as level 0.
        int level = obj->base ? Instance_Dense_Level(obj) : 0;
        if (level > n) n = level;
        // Strictly more: the first of equals wins.
        if (obj->lod && (!template_lod || obj->lod->count > template_lod->count))
            template_lod = obj->lod;
    }
    if (n == 0) {
        Popup_Error("No Dense Wireframes for LOD", NULL, "Error");
        return;
    }
    Create_LOD_Dialog(n);
    if (!lod_dialog.shell) return;
    Fill_LOD_Dialog(template_lod);
    Place_At_Pointer(lod_dialog.shell, 1);
    XtPopup(lod_dialog.shell, XtGrabExclusive);
}

void LOD_Done_Callback(Widget, XtPointer, XtPointer) {
    if (!lod_dialog.shell) return;
    XtPopdown(lod_dialog.shell);
    int n = lod_dialog.count;
    float *values = New(float, n);
    // The fields are read while their widgets still exist, before Close_Dialog. All n values then
    // go to every selected object, even one whose own dense level is lower.
    for (int i = 0; i < n; i++) values[i] = Read_Field(i);
    Set_LOD(Selection(), values, n);
    free(values);
    Close_Dialog();
}

void LOD_Clear_Callback(Widget, XtPointer, XtPointer) {
    // Without an open dialog this returns early, so the records are cleared only from a dialog on
    // screen.
    if (!lod_dialog.shell) return;
    Close_Dialog();
    Clear_LOD(Selection());
}

void LOD_Cancel_Callback(Widget, XtPointer, XtPointer) { Close_Dialog(); }
