// The ambient-light dialog and the light-intensity, spotlight and area-light
// dialogs.
#include "object_dialogs/light_dialogs.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include "objects/scene.h"
#include "dialogs/dialog_utils.h"
#include "objects/window_info.h"

namespace {

enum LightField { INTENSITY_FIELD, SECOND_FIELD, THIRD_FIELD, NUM_LIGHT_FIELDS };

// One of the spotlight and area-light dialogs: three one-line fields
// (intensity, then radius and tightness or the two sample counts) and a
// toggle (invert or jitter). The text widgets keep their own copies (a text
// edited in place can be pushed past its buffer by a replacement longer than
// the buffer) and are cut back to LIGHT_FIELD_LENGTH characters after each
// edit; the buffers hold what a field shows or was last read from it.
struct FormDialog {
    Widget shell;
    Widget fields[NUM_LIGHT_FIELDS];
    Widget toggle;
    char buffers[NUM_LIGHT_FIELDS][LIGHT_FIELD_LENGTH + 1];
    unsigned char cut_pending[NUM_LIGHT_FIELDS];
};

struct Dialogs {
    Widget ambient_shell, ambient_dialog;
    Widget light_shell, light_dialog;
    FormDialog spot, area;
};

Dialogs dialogs;

// The chain: the list being edited (the caller's), whether the defaults are
// edited instead, and the dialogs still to come.
InstanceList chain_objects = NULL;
int editing_defaults = 0;
int spotlight_pending = 0;
int arealight_pending = 0;

Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

void Forget_Shell(Widget shell, XtPointer, XtPointer) {
    if (shell == dialogs.ambient_shell) dialogs.ambient_shell = dialogs.ambient_dialog = NULL;
    if (shell == dialogs.light_shell) dialogs.light_shell = dialogs.light_dialog = NULL;
    if (shell == dialogs.spot.shell) memset(&dialogs.spot, 0, sizeof(dialogs.spot));
    if (shell == dialogs.area.shell) memset(&dialogs.area, 0, sizeof(dialogs.area));
}

Widget Make_Shell(const char *name, const char *title) {
    Widget parent = Parent_Shell();
    if (!parent) return NULL;
    Widget shell = XtVaCreatePopupShell(name, transientShellWidgetClass, parent, XtNtitle, title,
                                        XtNallowShellResize, True, NULL);
    XtAddCallback(shell, XtNdestroyCallback, Forget_Shell, NULL);
    return shell;
}

void Show(Widget shell) {
    Place_At_Pointer(shell, 0);
    XtPopup(shell, XtGrabExclusive);
}

// ---- reading numbers ----

// Reads up to count numbers from the text; a value that is not finite ends
// the reading. Returns how many were read, or -1 when the text holds
// something but does not begin with a number (so the caller keeps the old
// values). An empty text reads 0 numbers.
int Read_Numbers(const char *text, double *values, int count) {
    if (!text) return 0;
    const char *p = text;
    int read = 0;
    while (read < count) {
        while (isspace((unsigned char)*p)) p++;
        if (!*p) break;
        char *end = NULL;
        double value = strtod(p, &end);
        if (end == p || !isfinite(value)) break;
        values[read++] = value;
        p = end;
    }
    if (read == 0) {
        while (isspace((unsigned char)*text)) text++;
        if (*text) return -1;
    }
    return read;
}

// An intensity text: three numbers, or red for the missing green and blue;
// an empty text is black. 0 when the text holds no number (nothing to store).
int Read_Intensity(const char *text, ColourVector *colour) {
    double values[3] = {0.0, 0.0, 0.0};
    int read = Read_Numbers(text, values, 3);
    if (read < 0) return 0;
    if (read < 3) values[1] = values[2] = values[0];
    colour->red = (float)values[0];
    colour->green = (float)values[1];
    colour->blue = (float)values[2];
    return 1;
}

// One number at the start of the text; 0 when there is none.
int Read_Number(const char *text, double *value) { return Read_Numbers(text, value, 1) == 1; }

// A whole number at the start of the text (as "%d" reads one); 0 when there
// is none or it does not fit an int.
int Read_Int(const char *text, int *value) {
    if (!text) return 0;
    char *end = NULL;
    errno = 0;
    long read = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || read < INT_MIN || read > INT_MAX) return 0;
    *value = (int)read;
    return 1;
}

// ---- the ambient and light-intensity dialogs ----

void Popdown_And_Continue(Widget widget, XtPointer shell, XtPointer call_data);

Widget Make_Value_Dialog(const char *shell_name, const char *title, const char *dialog_name,
                         const char *label, const char *return_translation, XtCallbackProc done,
                         Widget *dialog_out) {
    Widget shell = Make_Shell(shell_name, title);
    if (!shell) return NULL;
    Widget dialog = XtVaCreateManagedWidget(dialog_name, dialogWidgetClass, shell, XtNlabel, label,
                                            XtNvalue, "", NULL);
    Widget value = XtNameToWidget(dialog, "value");
    if (value) XtOverrideTranslations(value, XtParseTranslationTable(return_translation));
    Widget label_widget = XtNameToWidget(dialog, "label");
    if (label_widget) XtVaSetValues(label_widget, XtNborderWidth, 0, NULL);
    XawDialogAddButton(dialog, "Done", done, NULL);
    XawDialogAddButton(dialog, "Cancel", Popdown_And_Continue, (XtPointer)shell);
    XtRealizeWidget(shell);
    *dialog_out = dialog;
    return shell;
}

// Sets a Dialog's value to three values formatted "%1.2g" each.
void Set_Dialog_Colour(Widget dialog, ColourVector colour) {
    char text[96];
    snprintf(text, sizeof(text), "%1.2g %1.2g %1.2g", colour.red, colour.green, colour.blue);
    XtVaSetValues(dialog, XtNvalue, text, NULL);
}

void Ambient_Done(Widget, XtPointer, XtPointer);
void Light_Done(Widget, XtPointer, XtPointer);

void Create_Ambient_Dialog(void) {
    dialogs.ambient_shell = Make_Value_Dialog("ambientShell", "Ambient Light", "ambientDialog",
                                              "Ambient color:", ":<Key>Return: Ambient_Action()",
                                              Ambient_Done, &dialogs.ambient_dialog);
}

void Create_Light_Dialog(void) {
    dialogs.light_shell =
        Make_Value_Dialog("lightShell", "Intensity", "lightDialog", "Light Intensity",
                          ":<Key>Return: Light_Action()", Light_Done, &dialogs.light_dialog);
}

void Ambient_Done(Widget, XtPointer, XtPointer) {
    if (!dialogs.ambient_shell) return;
    XtPopdown(dialogs.ambient_shell);
    double values[3] = {0.0, 0.0, 0.0};
    int read = Read_Numbers(XawDialogGetValueString(dialogs.ambient_dialog), values, 3);
    if (read < 0) return;  // no number: the colour stays as it was
    if (read < 2) values[1] = values[0];
    if (read < 3) values[2] = values[0];
    current_scene.ambient_light.red = (float)values[0];
    current_scene.ambient_light.green = (float)values[1];
    current_scene.ambient_light.blue = (float)values[2];
    current_scene.scene_changed = 1;
}

// The next dialog of the chain, if any.
void Continue_Chain(void) {
    if (spotlight_pending)
        Spotlight_Dialog(chain_objects, arealight_pending ? True : False);
    else if (arealight_pending)
        Arealight_Dialog(chain_objects);
}

int Type_Of(ObjectInstance *obj) { return obj && obj->base ? (int)obj->base->type : -1; }

// The first direct member of an aggregate object's base whose type is one
// of the two given, or NULL.
ObjectInstance *First_Member(ObjectInstance *aggregate, int type, int other_type) {
    if (Type_Of(aggregate) != aggregate_obj || !aggregate->base->tree) return NULL;
    AggregateData *data = (AggregateData *)aggregate->base->tree;
    for (InstanceList m = data->members; m; m = m->next) {
        int t = Type_Of(m->instance);
        if (t == type || t == other_type) return m->instance;
    }
    return NULL;
}

// The object whose values a dialog shows: the first of the list of one of
// the two types, failing that the first such member of the first aggregate
// object that holds one (type before other type).
ObjectInstance *Shown_Light(InstanceList objects, int type, int other_type) {
    for (InstanceList e = objects; e; e = e->next) {
        int t = Type_Of(e->instance);
        if (t == type || t == other_type) return e->instance;
    }
    for (InstanceList e = objects; e; e = e->next) {
        ObjectInstance *member = First_Member(e->instance, type, type);
        if (!member && other_type != type)
            member = First_Member(e->instance, other_type, other_type);
        if (member) return member;
    }
    return NULL;
}

void Light_Done(Widget, XtPointer, XtPointer) {
    if (!dialogs.light_shell) return;
    XtPopdown(dialogs.light_shell);
    ColourVector intensity;
    int have = Read_Intensity(XawDialogGetValueString(dialogs.light_dialog), &intensity);
    if (editing_defaults) {
        if (have) {
            Attributes record = *Default_Attributes();
            record.intensity = intensity;
            Set_Default_Attributes(&record, ModLightIntensity);
        }
        return;
    }
    if (have) {
        for (InstanceList e = chain_objects; e; e = e->next) {
            int t = Type_Of(e->instance);
            if ((t != light_obj && t != dirlight_obj && t != aggregate_obj) ||
                !e->instance->attributes)
                continue;
            e->instance->attributes->intensity = intensity;
        }
        current_scene.scene_changed = 1;
    }
    Continue_Chain();
}

// ---- the spotlight and area-light dialogs ----

Widget Make_Form_Child(const char *name, WidgetClass cls, Widget form, Widget above, Widget left,
                       const char *label, ArgList extra = NULL, Cardinal num_extra = 0) {
    Arg args[16];
    Cardinal n = 0;
    XtSetArg(args[n], XtNfromVert, above);
    n++;
    XtSetArg(args[n], XtNfromHoriz, left);
    n++;
    XtSetArg(args[n], XtNleft, XtChainLeft);
    n++;
    XtSetArg(args[n], XtNright, XtChainRight);
    n++;
    XtSetArg(args[n], XtNtop, XtChainTop);
    n++;
    XtSetArg(args[n], XtNbottom, XtChainBottom);
    n++;
    if (label) {
        XtSetArg(args[n], XtNlabel, label);
        n++;
    }
    if (cls == labelWidgetClass) {
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
    }
    for (Cardinal i = 0; i < num_extra && n < XtNumber(args); i++) args[n++] = extra[i];
    return XtCreateManagedWidget(name, cls, form, args, n);
}

// A field's text is cut back to LIGHT_FIELD_LENGTH characters once the edit
// that lengthened it (a key or a paste) is over: the text widget moves its
// insertion point after telling of the change, so cutting at once would
// leave the insertion point beyond the end.
void Cut_Field(XtPointer client_data, XtIntervalId *) {
    Widget text = (Widget)client_data;
    FormDialog *owners[2] = {&dialogs.spot, &dialogs.area};
    for (FormDialog *d : owners) {
        for (int field = 0; field < NUM_LIGHT_FIELDS; field++) {
            if (d->fields[field] != text) continue;
            d->cut_pending[field] = 0;
            Trim_Text_Field(text, LIGHT_FIELD_LENGTH);
            return;
        }
    }
    // The dialog has gone.
}

void Bound_Field(Widget, XtPointer client_data, XtPointer) {
    Widget text = (Widget)client_data;
    FormDialog *owners[2] = {&dialogs.spot, &dialogs.area};
    for (FormDialog *d : owners) {
        for (int field = 0; field < NUM_LIGHT_FIELDS; field++) {
            if (d->fields[field] != text) continue;
            if (d->cut_pending[field] || XawTextLastPosition(text) <= LIGHT_FIELD_LENGTH) return;
            d->cut_pending[field] = 1;
            XtAppAddTimeOut(XtWidgetToApplicationContext(text), 0, Cut_Field, (XtPointer)text);
            return;
        }
    }
}

Widget Make_Light_Field(FormDialog *d, int field, const char *name, Widget form, Widget above,
                        Widget left, XtTranslations no_return) {
    d->buffers[field][0] = '\0';
    Arg extra[2];
    Cardinal n = 0;
    XtSetArg(extra[n], XtNeditType, XawtextEdit);
    n++;
    XtSetArg(extra[n], XtNstring, "");
    n++;
    Widget text = Make_Form_Child(name, asciiTextWidgetClass, form, above, left, NULL, extra, n);
    Fit_Text_Field_Height(text, 0);
    XtOverrideTranslations(text, no_return);
    XtAddCallback(XawTextGetSource(text), XtNcallback, Bound_Field, (XtPointer)text);
    XFontStruct *font = NULL;
    XtVaGetValues(text, XtNfont, &font, NULL);
    if (font) {
        int width = XTextWidth(font, "0", 1) * LIGHT_FIELD_LENGTH + 12;
        XtVaSetValues(text, XtNwidth, (Dimension)width, NULL);
    }
    return text;
}

struct FormLayout {
    const char *shell, *title, *form;
    const char *labels[NUM_LIGHT_FIELDS][2];  // label widget name, label text
    const char *texts[NUM_LIGHT_FIELDS];
    const char *toggle[2];
    const char *done, *cancel;
};

const FormLayout spot_layout = {
    "spotlightShell",
    "Spotlight",
    "spotlightForm",
    {{"spotlightIntensityLabel", "Intensity"},
     {"spotlightRadiusLabel", "Outer Radius"},
     {"spotlightTightnessLabel", "Tightness"}},
    {"spotlightIntensityText", "spotlightRadiusText", "spotlightTightnessText"},
    {"spotlightInvertToggle", "Invert"},
    "spotlightDoneCommand",
    "spotlightCancelCommand"};

const FormLayout area_layout = {
    "arealightShell",
    "Arealight",
    "arealightForm",
    {{"arealightIntensityLabel", "Intensity"},
     {"arealightXnumLabel", "Xnum"},
     {"arealightYnumLabel", "Ynum"}},
    {"arealightIntensityText", "arealightXnumText", "arealightYnumText"},
    {"arealightJitterToggle", "Jitter"},
    "arealightDoneCommand",
    "arealightCancelCommand"};

void Create_Form_Dialog(FormDialog *d, const FormLayout *layout, XtCallbackProc done) {
    memset(d, 0, sizeof(*d));
    d->shell = Make_Shell(layout->shell, layout->title);
    if (!d->shell) return;
    Widget form = XtVaCreateManagedWidget(layout->form, formWidgetClass, d->shell, NULL);
    XtTranslations no_return = XtParseTranslationTable(":<Key>Return: no-op(RingBell)");
    Widget labels[NUM_LIGHT_FIELDS];
    Widget above = NULL;
    for (int i = 0; i < NUM_LIGHT_FIELDS; i++) {
        labels[i] = Make_Form_Child(layout->labels[i][0], labelWidgetClass, form, above, NULL,
                                    layout->labels[i][1]);
        d->fields[i] = Make_Light_Field(d, i, layout->texts[i], form, above, labels[i], no_return);
        above = d->fields[i];
    }
    Equalise_Widths(labels, NUM_LIGHT_FIELDS);
    d->toggle =
        Make_Form_Child(layout->toggle[0], toggleWidgetClass, form, above, NULL, layout->toggle[1]);
    Widget done_button =
        Make_Form_Child(layout->done, commandWidgetClass, form, d->toggle, NULL, "Done");
    XtAddCallback(done_button, XtNcallback, done, NULL);
    Widget cancel =
        Make_Form_Child(layout->cancel, commandWidgetClass, form, d->toggle, done_button, "Cancel");
    XtAddCallback(cancel, XtNcallback, Popdown_And_Continue, (XtPointer)d->shell);
    XtRealizeWidget(d->shell);
}

// Replaces a field's whole text. A text longer than the field is cut back
// to its last whole number, so that what is read back is not a number cut
// in two.
void Set_Light_Field(FormDialog *d, int field, const char *text) {
    char *shown = d->buffers[field];
    size_t length = strlen(text);
    if (length > LIGHT_FIELD_LENGTH) {
        length = LIGHT_FIELD_LENGTH;
        if (text[length] != ' ')
            while (length > 0 && text[length - 1] != ' ') length--;
        while (length > 0 && text[length - 1] == ' ') length--;
        if (length == 0) length = LIGHT_FIELD_LENGTH;
    }
    memcpy(shown, text, length);
    shown[length] = '\0';
    Widget w = d->fields[field];
    XawTextBlock block;
    block.firstPos = 0;
    block.length = (int)length;
    block.ptr = shown;
    block.format = XawFmt8Bit;
    XawTextReplace(w, 0, XawTextLastPosition(w), &block);
    XawTextSetInsertionPoint(w, block.length);
}

void Set_Light_Field_Colour(FormDialog *d, ColourVector colour) {
    char text[96];
    snprintf(text, sizeof(text), "%0.2g %0.2g %0.2g", colour.red, colour.green, colour.blue);
    Set_Light_Field(d, INTENSITY_FIELD, text);
}

void Set_Light_Field_Number(FormDialog *d, int field, const char *format, double value) {
    char text[64];
    snprintf(text, sizeof(text), format, value);
    Set_Light_Field(d, field, text);
}

void Set_Light_Field_Int(FormDialog *d, int field, int value) {
    char text[32];
    snprintf(text, sizeof(text), "%d", value);
    Set_Light_Field(d, field, text);
}

// The field's text as it stands, at most LIGHT_FIELD_LENGTH characters of it.
const char *Light_Field_Text(FormDialog *d, int field) {
    String text = NULL;
    XtVaGetValues(d->fields[field], XtNstring, &text, NULL);
    snprintf(d->buffers[field], sizeof(d->buffers[field]), "%s", text ? text : "");
    return d->buffers[field];
}

int Toggle_State(Widget toggle) {
    Boolean state = False;
    XtVaGetValues(toggle, XtNstate, &state, NULL);
    return state ? 1 : 0;
}

void Fill_Spotlight(const Attributes *a) {
    Set_Light_Field_Colour(&dialogs.spot, a->intensity);
    Set_Light_Field_Number(&dialogs.spot, SECOND_FIELD, "%0.2g", a->radius);
    Set_Light_Field_Number(&dialogs.spot, THIRD_FIELD, "%0.2g", a->tightness);
    XtVaSetValues(dialogs.spot.toggle, XtNstate, a->invert ? True : False, NULL);
}

void Fill_Arealight(const Attributes *a) {
    Set_Light_Field_Colour(&dialogs.area, a->intensity);
    Set_Light_Field_Int(&dialogs.area, SECOND_FIELD, a->samples_x);
    Set_Light_Field_Int(&dialogs.area, THIRD_FIELD, a->samples_y);
    XtVaSetValues(dialogs.area.toggle, XtNstate, a->jitter ? True : False, NULL);
}

void Spotlight_Done(Widget, XtPointer, XtPointer) {
    FormDialog *d = &dialogs.spot;
    if (!d->shell) return;
    XtPopdown(d->shell);
    ColourVector intensity;
    int have_intensity = Read_Intensity(Light_Field_Text(d, INTENSITY_FIELD), &intensity);
    double radius = 0.0, tightness = 0.0;
    int have_radius = Read_Number(Light_Field_Text(d, SECOND_FIELD), &radius);
    int have_tightness = Read_Number(Light_Field_Text(d, THIRD_FIELD), &tightness);
    unsigned char invert = (unsigned char)Toggle_State(d->toggle);

    if (editing_defaults) {
        // The default intensity belongs to the light-intensity dialog.
        Attributes record = *Default_Attributes();
        if (have_radius) record.radius = (float)radius;
        if (have_tightness) record.tightness = (float)tightness;
        record.invert = invert;
        Set_Default_Attributes(&record, ModSpotlight);
        return;
    }
    for (InstanceList e = chain_objects; e; e = e->next) {
        int t = Type_Of(e->instance);
        if ((t != spotlight_obj && t != aggregate_obj) || !e->instance->attributes) continue;
        Attributes *a = e->instance->attributes;
        if (have_intensity) a->intensity = intensity;
        if (have_radius) a->radius = (float)radius;
        if (have_tightness) a->tightness = (float)tightness;
        a->invert = invert;
    }
    current_scene.scene_changed = 1;
    if (arealight_pending) Arealight_Dialog(chain_objects);
}

// A sample count as its byte: taken modulo 256.
unsigned char Count_Byte(int count) { return (unsigned char)(((count % 256) + 256) % 256); }

void Arealight_Done(Widget, XtPointer, XtPointer) {
    FormDialog *d = &dialogs.area;
    if (!d->shell) return;
    XtPopdown(d->shell);
    ColourVector intensity;
    int have_intensity = Read_Intensity(Light_Field_Text(d, INTENSITY_FIELD), &intensity);
    int x = 0, y = 0;
    int have_x = Read_Int(Light_Field_Text(d, SECOND_FIELD), &x);
    int have_y = Read_Int(Light_Field_Text(d, THIRD_FIELD), &y);
    unsigned char jitter = (unsigned char)Toggle_State(d->toggle);

    if (editing_defaults) {
        Attributes record = *Default_Attributes();
        if (have_x) record.samples_x = Count_Byte(x);
        if (have_y) record.samples_y = Count_Byte(y);
        record.jitter = jitter;
        Set_Default_Attributes(&record, ModArealight);
        return;
    }
    for (InstanceList e = chain_objects; e; e = e->next) {
        int t = Type_Of(e->instance);
        if ((t != arealight_obj && t != aggregate_obj) || !e->instance->attributes) continue;
        Attributes *a = e->instance->attributes;
        if (have_intensity) a->intensity = intensity;
        if (have_x) a->samples_x = Count_Byte(x);
        if (have_y) a->samples_y = Count_Byte(y);
        a->jitter = jitter;
    }
    current_scene.scene_changed = 1;
}

// Cancel of all four dialogs: nothing is stored, but the chain goes on.
void Popdown_And_Continue(Widget, XtPointer shell, XtPointer) {
    if (shell) XtPopdown((Widget)shell);
    Continue_Chain();
}

}  // namespace

// ---- entry points ----

void Ambient_Callback(Widget, XtPointer, XtPointer) {
    if (!dialogs.ambient_shell) Create_Ambient_Dialog();
    if (!dialogs.ambient_shell) return;
    Set_Dialog_Colour(dialogs.ambient_dialog, current_scene.ambient_light);
    Show(dialogs.ambient_shell);
}

void Ambient_Action(Widget, XEvent *, char **, unsigned int *) { Ambient_Done(NULL, NULL, NULL); }

void Light_Dialog(InstanceList objects, Boolean spotlights_follow, Boolean arealights_follow) {
    chain_objects = objects;
    spotlight_pending = spotlights_follow ? 1 : 0;
    arealight_pending = arealights_follow ? 1 : 0;
    if (!dialogs.light_shell) Create_Light_Dialog();
    ObjectInstance *shown = Shown_Light(objects, light_obj, dirlight_obj);
    if (!dialogs.light_shell || !shown || !shown->attributes) {
        spotlight_pending = arealight_pending = 0;
        return;
    }
    Set_Dialog_Colour(dialogs.light_dialog, shown->attributes->intensity);
    editing_defaults = 0;
    Show(dialogs.light_shell);
}

void Light_Action(Widget, XEvent *, char **, unsigned int *) { Light_Done(NULL, NULL, NULL); }

void Spotlight_Dialog(InstanceList objects, Boolean arealights_follow) {
    chain_objects = objects;
    arealight_pending = arealights_follow ? 1 : 0;
    spotlight_pending = 0;
    if (!dialogs.spot.shell) Create_Form_Dialog(&dialogs.spot, &spot_layout, Spotlight_Done);
    ObjectInstance *shown = Shown_Light(objects, spotlight_obj, spotlight_obj);
    if (!dialogs.spot.shell || !shown || !shown->attributes) {
        arealight_pending = 0;
        return;
    }
    Fill_Spotlight(shown->attributes);
    editing_defaults = 0;
    Show(dialogs.spot.shell);
}

void Arealight_Dialog(InstanceList objects) {
    chain_objects = objects;
    arealight_pending = 0;
    spotlight_pending = 0;
    if (!dialogs.area.shell) Create_Form_Dialog(&dialogs.area, &area_layout, Arealight_Done);
    ObjectInstance *shown = Shown_Light(objects, arealight_obj, arealight_obj);
    if (!dialogs.area.shell || !shown || !shown->attributes) return;
    Fill_Arealight(shown->attributes);
    editing_defaults = 0;
    Show(dialogs.area.shell);
}

void Light_Defaults_Callback(Widget, XtPointer, XtPointer) {
    editing_defaults = 1;
    spotlight_pending = arealight_pending = 0;
    if (!dialogs.light_shell) Create_Light_Dialog();
    if (!dialogs.light_shell) return;
    Set_Dialog_Colour(dialogs.light_dialog, Default_Attributes()->intensity);
    Show(dialogs.light_shell);
}

void Spotlight_Defaults_Callback(Widget, XtPointer, XtPointer) {
    editing_defaults = 1;
    spotlight_pending = arealight_pending = 0;
    if (!dialogs.spot.shell) Create_Form_Dialog(&dialogs.spot, &spot_layout, Spotlight_Done);
    if (!dialogs.spot.shell) return;
    Fill_Spotlight(Default_Attributes());
    Show(dialogs.spot.shell);
}

void Arealight_Defaults_Callback(Widget, XtPointer, XtPointer) {
    editing_defaults = 1;
    spotlight_pending = arealight_pending = 0;
    if (!dialogs.area.shell) Create_Form_Dialog(&dialogs.area, &area_layout, Arealight_Done);
    if (!dialogs.area.shell) return;
    Fill_Arealight(Default_Attributes());
    Show(dialogs.area.shell);
}

Widget Ambient_Shell(void) { return dialogs.ambient_shell; }
Widget Light_Shell(void) { return dialogs.light_shell; }
Widget Spotlight_Shell(void) { return dialogs.spot.shell; }
Widget Arealight_Shell(void) { return dialogs.area.shell; }

void Light_Dialogs_Reset(void) {
    memset(&dialogs, 0, sizeof(dialogs));
    chain_objects = NULL;
    editing_defaults = 0;
    spotlight_pending = arealight_pending = 0;
}
