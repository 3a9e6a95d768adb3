// The "Object Attributes" dialog.
#include "object_dialogs/attributes_dialog.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include "objects/scene.h"
#include "object_dialogs/light_dialogs.h"
#include "object_dialogs/specific_dialog.h"
#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "objects/attribute_fields.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/window_info.h"

namespace {

// The dialog's text fields, one per component of the table rows it
// shows, in table order.
constexpr int NUM_FIELDS = num_attribute_dialog_fields;

// Ties one text field to the table row it edits and to the component, 0 to 2, of that row.
struct FieldSlot {
    const AttributeField *row;
    int component;
};
struct FieldSlots {
    FieldSlot at[NUM_FIELDS];
};
// Walks the attribute table once and gives the next slot to every component that has a field name,
// so the order of the table is the order of the fields on screen. It runs at compile time: a table
// that names more components than NUM_FIELDS does not compile, while one that names fewer would
// leave slots with a null row at the end.
constexpr FieldSlots Dialog_Slots(void) {
    FieldSlots slots{};
    int n = 0;
    for (const AttributeField &f : attribute_fields)
        for (int c = 0; c < 3; c++)
            if (f.dialog[c].field_name) slots.at[n++] = {&f, c};
    return slots;
}
constexpr FieldSlots slots = Dialog_Slots();

// The widgets and the state of each field. One index i means the same field in fields, buffers,
// cut_pending and slots. All zero stands for "not built", which is why a memset is enough to
// forget the dialog.
struct AttributesDialog {
    Widget shell;
    Widget fields[NUM_FIELDS];
    Widget none_toggle;
    Widget target_button;
    // What each field shows and last held, ATTRIBUTES_FIELD_LENGTH characters
    // at most. The widgets keep their own copies: a text edited in place can
    // be pushed past its buffer by a replacement longer than the buffer.
    char buffers[NUM_FIELDS][ATTRIBUTES_FIELD_LENGTH + 1];
    // 1 while a Cut_Field call is queued for the field, so that several changes before it runs
    // queue only one.
    unsigned char cut_pending[NUM_FIELDS];
};

AttributesDialog dialog;
// Stays set between openings, so that Attributes_Callback with a NULL window works on the same
// window again.
WindowInfo *current_window = NULL;
// 1 while the fields show the default attributes; Done looks at it to choose between writing the
// defaults and writing the selection.
int editing_defaults = 0;
// Collected by Attributes_Callback and used later, when Done chains the light dialogs.
int light_flags = 0;

int Is_Light(ObjectInstance *instance) {
    return instance && instance->base && Obj_Is_Light(instance->base->type);
}

// Runs when the shell is destroyed, also when that happens through its parent. The cleared record
// makes the next opening build a new dialog, and lets a Cut_Field still queued see that its widget
// is gone.
void Forget_Dialog(Widget, XtPointer, XtPointer) { memset(&dialog, 0, sizeof(dialog)); }

// The shell that dialogs are made children of.
Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

// Both vertical edges are chained to the left and both horizontal ones to the top, so a label
// keeps its place and size when the form is resized. The fields and buttons do the same.
Widget Make_Label(const char *name, const char *text, Widget form, Widget above, Widget left) {
    return XtVaCreateManagedWidget(name, labelWidgetClass, form, XtNlabel, text, XtNborderWidth, 0,
                                   XtNfromVert, above, XtNfromHoriz, left, XtNtop, XtChainTop,
                                   XtNbottom, XtChainTop, XtNleft, XtChainLeft, XtNright,
                                   XtChainLeft, XtNresizable, True, NULL);
}

// A field's text is cut back to ATTRIBUTES_FIELD_LENGTH characters once the
// edit that lengthened it (a key or a paste) is over: the text widget moves
// its insertion point after telling of the change, so cutting at once would
// leave the insertion point beyond the end.
void Cut_Field(XtPointer client_data, XtIntervalId *) {
    // The timeout carries the widget and not an index, so the search below also proves that the
    // widget still belongs to the dialog before it is touched.
    Widget text = (Widget)client_data;
    int field = 0;
    while (field < NUM_FIELDS && dialog.fields[field] != text) field++;
    if (field == NUM_FIELDS) return;  // the dialog has gone
    // From here on Bound_Field may queue another cut for this field.
    dialog.cut_pending[field] = 0;
    Trim_Text_Field(text, ATTRIBUTES_FIELD_LENGTH);
}

// Called by the text source at each change of the text. The widget argument is then the source, so
// the text widget itself comes as client data.
void Bound_Field(Widget, XtPointer client_data, XtPointer) {
    Widget text = (Widget)client_data;
    for (int field = 0; field < NUM_FIELDS; field++) {
        if (dialog.fields[field] != text) continue;
        // With a limit of 10, pasting 25 characters into a field that holds 8 gives a last
        // position of 33 and queues one cut; an edit that ends at 10 or less queues none.
        if (dialog.cut_pending[field] || XawTextLastPosition(text) <= ATTRIBUTES_FIELD_LENGTH)
            return;
        dialog.cut_pending[field] = 1;
        // A delay of 0 still means a later turn of the event loop, after the text widget has
        // finished the edit now under way.
        XtAppAddTimeOut(XtWidgetToApplicationContext(text), 0, Cut_Field, (XtPointer)text);
    }
}

Widget Make_Field(const char *name, int field, Widget form, Widget above, Widget left,
                  Dimension height, XtTranslations translations) {
    dialog.buffers[field][0] = '\0';
    Widget text = XtVaCreateManagedWidget(
        name, asciiTextWidgetClass, form, XtNeditType, XawtextEdit, XtNstring, "", XtNheight,
        height, XtNfromVert, above, XtNfromHoriz, left, XtNtop, XtChainTop, XtNbottom, XtChainTop,
        XtNleft, XtChainLeft, XtNright, XtChainLeft, XtNresizable, True, NULL);
    // The height passed in is that of the dialog's title, so that fields and labels of a row line
    // up.
    Fit_Text_Field_Height(text, height);
    // Return would otherwise add a second line to a field that shows only one.
    XtOverrideTranslations(text, translations);
    // Changes are reported by the text source and not by the text widget, so the callback has to
    // be added there.
    XtAddCallback(XawTextGetSource(text), XtNcallback, Bound_Field, (XtPointer)text);
    // Wide enough for a full field.
    XFontStruct *font = NULL;
    XtVaGetValues(text, XtNfont, &font, NULL);
    if (font) {
        // XTextWidth reads ATTRIBUTES_FIELD_LENGTH characters of this string, so the string must
        // have at least that many; raising the limit means lengthening it too. In a font with
        // digits 7 pixels wide the field becomes 10 * 7 + 12 = 82 pixels.
        int width = XTextWidth(font, "0000000000", ATTRIBUTES_FIELD_LENGTH) + 12;
        XtVaSetValues(text, XtNwidth, (Dimension)width, NULL);
    }
    return text;
}

Widget Make_Button(const char *name, const char *text, WidgetClass cls, Widget form, Widget above,
                   Widget left) {
    return XtVaCreateManagedWidget(name, cls, form, XtNlabel, text, XtNfromVert, above,
                                   XtNfromHoriz, left, XtNtop, XtChainTop, XtNbottom, XtChainTop,
                                   XtNleft, XtChainLeft, XtNright, XtChainLeft, XtNresizable, True,
                                   NULL);
}

// Builds the shell once, without showing it. With no parent shell dialog.shell stays NULL, and
// callers test for that before they go on.
void Create_Attributes_Dialog(void) {
    Widget parent = Parent_Shell();
    if (!parent) return;
    memset(&dialog, 0, sizeof(dialog));
    dialog.shell = XtCreatePopupShell("Attributes", transientShellWidgetClass, parent, NULL, 0);
    XtAddCallback(dialog.shell, XtNdestroyCallback, Forget_Dialog, NULL);
    Widget form = XtVaCreateManagedWidget("attributesForm", formWidgetClass, dialog.shell, NULL);

    Widget title = Make_Label("attributesLabel", "Object Attributes", form, NULL, NULL);
    Dimension height = 0;
    XtVaGetValues(title, XtNheight, &height, NULL);
    XtTranslations no_return = XtParseTranslationTable(":<Key>Return: no-op(RingBell)");

    // Each field's row and label come from its table row; a field that
    // follows another stays on that field's row.
    Widget row_labels[NUM_FIELDS];
    // Counts the row labels really made; there are fewer of them than fields when a row holds
    // several fields.
    int rows = 0;
    Widget above = title;
    Widget row_first = NULL;  // the first field of the row being built
    Widget w = NULL;
    // Within a row w is the widget last made, and the next one is placed to its right. A table row
    // with three named components gives its row label and then three fields from left to right,
    // each with its own label before it if it has one.
    for (int i = 0; i < NUM_FIELDS; i++) {
        const AttributeField *f = slots.at[i].row;
        const AttributeDialogEntry &entry = f->dialog[slots.at[i].component];
        // Only the first component of a table row that does not follow another starts a new line;
        // anything else goes on to the right of w.
        if (slots.at[i].component == 0 && !f->follows) {
            // Each row hangs below the first field of the row above, the tallest widget there.
            if (row_first) above = row_first;
            row_first = NULL;
            w = row_labels[rows++] =
                Make_Label(f->row_label_name, f->row_label_text, form, above, NULL);
        }
        if (entry.label_name) w = Make_Label(entry.label_name, entry.label_text, form, above, w);
        w = dialog.fields[i] = Make_Field(entry.field_name, i, form, above, w, height, no_return);
        if (!row_first) row_first = w;
    }

    // After the loop row_first is the first field of the last row, so the button hangs below the
    // whole table.
    dialog.target_button =
        Make_Button("targetButton", "Target Specific", commandWidgetClass, form, row_first, NULL);
    // Shares its callback with Done; the client data 1 is what tells the two apart.
    XtAddCallback(dialog.target_button, XtNcallback, Attributes_Done_Callback, (XtPointer)1);

    above = dialog.target_button;
    Widget buttons[4];
    buttons[0] = Make_Button("doneButton", "Done", commandWidgetClass, form, above, NULL);
    XtAddCallback(buttons[0], XtNcallback, Attributes_Done_Callback, (XtPointer)0);
    buttons[1] = dialog.none_toggle =
        Make_Button("noneButton", "None", toggleWidgetClass, form, above, buttons[0]);
    XtAddCallback(buttons[1], XtNcallback, None_Toggle_Callback, NULL);
    buttons[2] =
        Make_Button("defaultButton", "Default", commandWidgetClass, form, above, buttons[1]);
    XtAddCallback(buttons[2], XtNcallback, Attributes_Default_Callback, NULL);
    buttons[3] = Make_Button("cancelButton", "Cancel", commandWidgetClass, form, above, buttons[2]);
    XtAddCallback(buttons[3], XtNcallback, Popdown_Callback, (XtPointer)dialog.shell);

    // The width that comes back for the row labels is also given to the four buttons below.
    Dimension width = Equalise_Widths(row_labels, rows);
    for (int i = 0; i < 4; i++) XtVaSetValues(buttons[i], XtNwidth, width, NULL);

    XtRealizeWidget(dialog.shell);
}

// The exclusive grab keeps the application's other windows from taking input until the shell is
// popped down.
void Show_Dialog(void) {
    Place_At_Pointer(dialog.shell, 0);
    XtPopup(dialog.shell, XtGrabExclusive);
}

// Shows two significant digits: 0.4567 becomes 0.46 and 1234 becomes 1.2e+03. Even a long result
// such as -1.2e-100 has nine characters and so fits the limit of ten.
void Set_Field(int field, double value) {
    char *text = dialog.buffers[field];
    snprintf(text, sizeof(dialog.buffers[field]), "%1.2g", value);
    Widget w = dialog.fields[field];
    XawTextBlock block;
    block.firstPos = 0;
    block.length = (int)strlen(text);
    block.ptr = text;
    block.format = XawFmt8Bit;
    // Replaces everything from position 0 to the end, so nothing of the former text is left
    // whatever its length.
    XawTextReplace(w, 0, XawTextLastPosition(w), &block);
    XawTextSetInsertionPoint(w, block.length);
}

// 1 with *value set when the field's text begins with a number; otherwise
// 0 and the value stays as it was.
int Read_Field(int field, float *value) {
    // The string belongs to the widget: it is only read here and must not be freed.
    String text = NULL;
    XtVaGetValues(dialog.fields[field], XtNstring, &text, NULL);
    if (!text) return 0;
    char *copy = dialog.buffers[field];
    // Cuts the text to the limit even if a Cut_Field is still waiting: 0.123456789 is read as
    // 0.12345678.
    snprintf(copy, sizeof(dialog.buffers[field]), "%s", text);
    float read;
    // "nan" and "inf" are words, not values a surface can have.
    if (sscanf(copy, "%f", &read) != 1 || !isfinite(read)) return 0;
    *value = read;
    return 1;
}

float Clamp_Unit(float value) {
    if (value > 1.0f) return 1.0f;
    if (value < 0.0f) return 0.0f;
    return value;
}

// The dialog's surface values into the record: fields that hold no number
// keep the record's values.
void Read_Surface(Attributes *record) {
    for (int i = 0; i < NUM_FIELDS; i++) {
        float value;
        if (!Read_Field(i, &value)) continue;
        // Only rows marked unit_range are clamped: there 1.5 is stored as 1 and -0.2 as 0, while
        // other rows take the number as typed.
        if (slots.at[i].row->unit_range) value = Clamp_Unit(value);
        Set_Attribute_Value(record, slots.at[i].row, slots.at[i].component, value);
    }
}

// The None toggle, Default, Done and Cancel stay sensitive, so None can be switched off again or
// accepted.
void Set_None_Sensitivity(int none) {
    for (int i = 0; i < NUM_FIELDS; i++) XtSetSensitive(dialog.fields[i], !none);
    XtSetSensitive(dialog.target_button, !none);
}

int None_State(void) {
    // XtVaGetValues writes a Boolean through the pointer, which is smaller than an int, so the
    // variable must have exactly this type.
    Boolean state = False;
    XtVaGetValues(dialog.none_toggle, XtNstate, &state, NULL);
    return state ? 1 : 0;
}

}  // namespace

int Has_Surface_Attributes(ObjectInstance *instance) {
    return instance && instance->base && instance->attributes && !Is_Light(instance);
}

WindowInfo *Attributes_Window(void) { return current_window; }
int Attributes_Light_Flags(void) { return light_flags; }
Widget Attributes_Shell(void) { return dialog.shell; }

void Attributes_Dialog_Reset(void) {
    memset(&dialog, 0, sizeof(dialog));
    current_window = NULL;
    editing_defaults = 0;
    light_flags = 0;
}

// Opens one dialog at most: the first kind present in the order point, spot, area. The kinds that
// remain are passed to it as flags. With light_flags 5 (point and area) this is
// Light_Dialog(selection, False, True); with 0 nothing opens.
void Chain_Light_Dialogs(void) {
    if (!current_window) return;
    InstanceList selection = current_window->selected;
    if (light_flags & POINT_LIGHTS)
        Light_Dialog(selection, (light_flags & SPOTLIGHTS) ? True : False,
                     (light_flags & AREALIGHTS) ? True : False);
    else if (light_flags & SPOTLIGHTS)
        Spotlight_Dialog(selection, (light_flags & AREALIGHTS) ? True : False);
    else if (light_flags & AREALIGHTS)
        Arealight_Dialog(selection);
}

void Attributes_Callback(Widget, XtPointer window, XtPointer) {
    if (window) current_window = (WindowInfo *)window;
    if (!current_window) return;
    if (!dialog.shell) Create_Attributes_Dialog();
    if (!dialog.shell) return;

    // An earlier opening on the defaults may have left this at 1, and Done would then write the
    // defaults instead of the selection.
    editing_defaults = 0;
    light_flags = 0;
    ObjectInstance *first = NULL;
    // The first test that matches decides for each instance. An aggregate with both point lights
    // and spotlights sets only POINT_LIGHTS, and an instance that matched a light kind is never
    // taken as the one whose surface values are shown.
    for (InstanceList e = current_window->selected; e; e = e->next) {
        ObjectInstance *obj = e->instance;
        if (!obj || !obj->base) continue;
        BaseObject *base = obj->base;
        int type = base->type;
        if (type == light_obj || type == dirlight_obj || Aggregate_Has_Point_Lights(base, 0) ||
            Aggregate_Has_Dirlights(base, 0))
            light_flags |= POINT_LIGHTS;
        else if (type == spotlight_obj || Aggregate_Has_Spotlights(base, 0))
            light_flags |= SPOTLIGHTS;
        else if (type == arealight_obj || Aggregate_Has_Arealights(base, 0))
            light_flags |= AREALIGHTS;
        else if (!first && obj->attributes)
            first = obj;
    }

    // Surface values come first and the light dialogs then wait for Done. A selection with lights
    // but no such instance skips this dialog and goes straight to the chain.
    if (first) {
        Fill_Attributes_Dialog(first->attributes);
        if (first->attributes->use_target_text) {
            if (Is_Renderer_Target(current_scene.target_renderer)) Specific_Attributes_Popup();
            return;
        }
        Show_Dialog();
        return;
    }
    Chain_Light_Dialogs();
}

// Leaves current_window and light_flags as they are; Done returns before it uses either while the
// defaults are being edited.
void Default_Attributes_Callback(Widget, XtPointer, XtPointer) {
    editing_defaults = 1;
    if (!dialog.shell) Create_Attributes_Dialog();
    if (!dialog.shell) return;
    Fill_Attributes_Dialog(Default_Attributes());
    Show_Dialog();
}

void Fill_Attributes_Dialog(Attributes *record) {
    if (!record || !dialog.shell) return;
    for (int i = 0; i < NUM_FIELDS; i++)
        Set_Field(i, Attribute_Value(record, slots.at[i].row, slots.at[i].component));
    int none = record->defined ? 0 : 1;
    // The sensitivity is set directly afterwards and does not rely on the toggle calling
    // None_Toggle_Callback for a state set from the program.
    XtVaSetValues(dialog.none_toggle, XtNstate, none ? True : False, NULL);
    // Showing a record changes no object: the None state reaches the
    // objects at Done.
    Set_None_Sensitivity(none);
}

// Works on a temporary record, so neither the defaults nor the selected objects change until Done.
void Attributes_Default_Callback(Widget, XtPointer, XtPointer) {
    Attributes record;
    memset(&record, 0, sizeof(record));
    Copy_Attribute_Groups(&record, Default_Attributes(), ModSurface);
    // Set by hand so that Fill_Attributes_Dialog shows None off, whatever the default record says.
    record.defined = 1;
    Fill_Attributes_Dialog(&record);
}

void None_Toggle_Callback(Widget, XtPointer, XtPointer state) {
    if (!dialog.shell) return;
    Set_None_Sensitivity(state ? 1 : 0);
}

void Attributes_Done_Callback(Widget, XtPointer target_specific, XtPointer) {
    if (!dialog.shell) return;
    int specific = target_specific ? 1 : 0;
    // Both refusals come before the popdown, so the dialog stays open with its texts. For the
    // defaults the "Target Specific" button has no effect.
    if (specific) {
        if (editing_defaults) return;
        if (!Is_Renderer_Target(current_scene.target_renderer)) {
            Popup_Error("No Target renderer.", dialog.shell, "Error");
            return;
        }
    }
    XtPopdown(dialog.shell);
    // Popping down only hides the shell, so the toggle and the fields can still be read here and
    // below.
    int defined = None_State() ? 0 : 1;

    if (editing_defaults) {
        // Starts from the current defaults, so a field that holds no number leaves its default
        // value in place.
        Attributes record = *Default_Attributes();
        Read_Surface(&record);
        Set_Default_Attributes(&record, ModSurface);
        return;
    }

    if (current_window) {
        // The same texts are read again for each object, because the record they are merged into
        // differs from object to object.
        for (InstanceList e = current_window->selected; e; e = e->next) {
            ObjectInstance *obj = e->instance;
            if (!Has_Surface_Attributes(obj)) continue;
            // Each object keeps its own value where a field holds no number.
            Attributes record;
            memset(&record, 0, sizeof(record));
            Copy_Attribute_Groups(&record, obj->attributes, ModSurface);
            Read_Surface(&record);
            record.defined = (unsigned char)defined;
            record.use_target_text = 0;
            Modify_Attributes(obj, &record, ModSurface);
        }
    }

    // The surface values are already stored at this point; the target-specific dialog then opens
    // in place of the light chain.
    if (specific) {
        Specific_Attributes_Popup();
        return;
    }
    Chain_Light_Dialogs();
}

void Popdown_Callback(Widget, XtPointer shell, XtPointer) {
    if (shell) XtPopdown((Widget)shell);
}
