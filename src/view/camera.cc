// The scene camera, its conversions to and from viewports, and the "Camera"
// dialog.
#include "view/camera.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Shell.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/TextSrc.h>
#include <X11/Xaw/Toggle.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "objects/scene.h"
#include "objects/bounds.h"
#include "dialogs/dialog_utils.h"
#include "widgets/View.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "objects/window_info.h"

// Moves the scene camera between three forms: the record in current_scene, a window's viewport and
// the texts of the dialog's fields. Edit_Camera_Callback builds the dialog on first use and fills
// it; Done reads the texts back through Camera_From_Fields and then has the camera object follow.
// Fill_Camera_Dialog has to run before Done, because it records the texts and the exact camera
// that Done compares against. The "Viewport" button changes the fields but not the scene camera,
// so its values count only once Done is pressed. Camera_View goes the other way and sets a
// window's viewport from the scene camera.
CameraDialog camera_dialog;

// Doubles a half angle in radians and turns it into degrees in one step: a half angle of pi/4
// gives 90.
static const double DEGREES_PER_HALF_RADIAN = 114.59155902616465;  // 360 / pi

// The buffers the fields edit in place, and what each field was last filled
// with: a field whose text is still that text keeps the exact value behind
// it rather than the three digits shown.
static char field_buffers[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE];
static char filled_texts[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE];
// The camera that filled_texts was formatted from. The two must change together, or an untouched
// field would bring back a value of some other camera.
static Camera filled_camera;

// ---- conversions ----

static void Widget_Size(Widget widget, const char *width_name, const char *height_name,
                        unsigned *width, unsigned *height) {
    // Xt writes a Dimension through each pointer, which is narrower than unsigned, so the values
    // pass through locals of that type. Without a widget both stay 0.
    Dimension w = 0, h = 0;
    if (widget) XtVaGetValues(widget, width_name, &w, height_name, &h, NULL);
    *width = w;
    *height = h;
}

void Viewport_To_Camera(const Viewport *viewport, Widget widget, Camera *out,
                        unsigned char use_widget_size) {
    unsigned w = 0, h = 0;
    if (use_widget_size) {
        Widget_Size(widget, XtNwidth, XtNheight, &w, &h);
    } else if (viewport->screen_width && viewport->screen_height) {
        w = viewport->screen_width;
        h = viewport->screen_height;
    } else {
        Widget_Size(widget, XtNdesiredWidth, XtNdesiredHeight, &w, &h);
        // One zero side is enough to drop the desired size, so width and height come from the same
        // pair of resources.
        if (!w || !h) Widget_Size(widget, XtNwidth, XtNheight, &w, &h);
    }
    Viewport_Camera(viewport, w, h, out);
}

void Camera_View(WindowInfo *window) {
    if (!current_scene.camera.defined) {
        Popup_Error("No camera defined!", window->shell, "Error");
        return;
    }
    Camera_To_Viewport(&current_scene.camera, &window->viewport);
    // The window holds its own magnification beside the viewport's; both must agree after the
    // viewport is replaced.
    window->magnification = window->viewport.magnification;
    if (window->view_widget)
        XtVaSetValues(window->view_widget, XtNdesiredWidth,
                      (Dimension)current_scene.camera.image_width, XtNdesiredHeight,
                      (Dimension)current_scene.camera.image_height, NULL);
    Redraw_View(window, *window->all_instances, REDRAW_PROJECT);
    Update_Screen_Bounds(*window->all_instances);
}

// ---- reading and writing the fields ----

// At most CAMERA_FIELD_MAX_CHARS characters of the text go into the field.
static void Store_Field_Text(char *field, const char *text) {
    // The precision cuts the text and the buffer size leaves room for the terminator: of 35
    // characters the first 30 are kept. The text widgets have the same limit, so a filled text
    // reads back unaltered and still compares equal.
    snprintf(field, CAMERA_FIELD_SIZE, "%.*s", CAMERA_FIELD_MAX_CHARS, text);
}

// Relies on the order of CameraField: the three vectors follow CAMERA_LOCATION and the five single
// numbers follow CAMERA_HFOV in the order of singles.
void Format_Camera_Fields(const Camera *c, char texts[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE]) {
    // Three %1.3g numbers can take more than a field holds; format wide, then cut.
    char wide[128];
    const Vector *points[3] = {&c->location, &c->look_at, &c->up};
    for (int i = 0; i < 3; i++) {
        // Three significant digits are shown, so 12.3456 becomes "12.3" and 1234.5 becomes
        // "1.23e+03". Reading such a text back would lose precision, which is why the exact camera
        // is kept as well.
        snprintf(wide, sizeof wide, "%1.3g %1.3g %1.3g", points[i]->x, points[i]->y, points[i]->z);
        Store_Field_Text(texts[CAMERA_LOCATION + i], wide);
    }
    const double singles[5] = {c->hfov, c->vfov, Camera_Plane_Size(c->eye_distance, c->hfov),
                               Camera_Plane_Size(c->eye_distance, c->vfov), c->eye_distance};
    for (int i = 0; i < 5; i++) {
        snprintf(wide, sizeof wide, "%1.3g", singles[i]);
        Store_Field_Text(texts[CAMERA_HFOV + i], wide);
    }
}

// The leading components the text holds replace those of v.
static void Parse_Vector(const char *text, Vector *v) {
    double x, y, z;
    // The count tells how far the text could be read: "4 5" replaces x and y and leaves z, while
    // an empty text gives a negative count and changes nothing.
    int n = sscanf(text, "%lg %lg %lg", &x, &y, &z);
    if (n >= 1) v->x = x;
    if (n >= 2) v->y = y;
    if (n >= 3) v->z = z;
}

static void Parse_Float(const char *text, float *value) {
    float f;
    // Text that does not start with a number leaves the value as it was.
    if (sscanf(text, "%f", &f) == 1) *value = f;
}

static bool Unchanged(int field, const char *const texts[], const char *const previous[]) {
    // The tests run left to right, so neither a missing table nor a missing entry reaches strcmp.
    return previous && previous[field] && strcmp(texts[field], previous[field]) == 0;
}

void Camera_From_Fields(Camera *c, const char *const texts[CAMERA_NUM_FIELDS],
                        const char *const previous[CAMERA_NUM_FIELDS], const Camera *exact,
                        int use_fov) {
    // Without the exact values an unchanged text has nothing to fall back on, so every text is
    // parsed.
    if (!exact) previous = NULL;

    // The repairs below depend on this order: look_at is checked against the final location, up
    // against the final line of sight, and the angles are derived from the final eye distance.
    // Components that a typed text leaves out keep what c held on entry.
    if (Unchanged(CAMERA_LOCATION, texts, previous))
        c->location = exact->location;
    else
        Parse_Vector(texts[CAMERA_LOCATION], &c->location);
    if (Unchanged(CAMERA_LOOK_AT, texts, previous))
        c->look_at = exact->look_at;
    else
        Parse_Vector(texts[CAMERA_LOOK_AT], &c->look_at);
    // Coinciding points give no line of sight. Lowering look_at makes the camera look straight
    // down: with both at (1, 2, 3), look_at becomes (1, 2, 2.99).
    if (VZero(VSub(c->location, c->look_at))) c->look_at.z -= 0.01;

    if (Unchanged(CAMERA_UP, texts, previous))
        c->up = exact->up;
    else
        Parse_Vector(texts[CAMERA_UP], &c->up);
    Vector sight = VSub(c->location, c->look_at);
    // An up vector that is zero or parallel to the line of sight does not fix the roll. The z axis
    // is tried first; when the sight itself is vertical the y axis serves, since it cannot be
    // parallel to that.
    if (VZero(VCross(c->up, sight))) {
        c->up = Vec(0, 0, 1);
        if (VZero(VCross(c->up, sight))) c->up = Vec(0, 1, 0);
    }

    if (Unchanged(CAMERA_FOCAL, texts, previous))
        c->eye_distance = exact->eye_distance;
    else
        Parse_Float(texts[CAMERA_FOCAL], &c->eye_distance);
    // The size branch divides by the eye distance, so a zero must be replaced before it is
    // reached.
    if (DZero(c->eye_distance)) c->eye_distance = 0.01f;

    if (use_fov) {
        if (Unchanged(CAMERA_HFOV, texts, previous))
            c->hfov = exact->hfov;
        else
            Parse_Float(texts[CAMERA_HFOV], &c->hfov);
        if (Unchanged(CAMERA_VFOV, texts, previous))
            c->vfov = exact->vfov;
        else
            Parse_Float(texts[CAMERA_VFOV], &c->vfov);
    } else {
        // An untouched size keeps the exact size the field stood for; the
        // angle follows it through the (possibly new) eye distance.
        const int fields[2] = {CAMERA_HDIST, CAMERA_VDIST};
        float *fovs[2] = {&c->hfov, &c->vfov};
        for (int i = 0; i < 2; i++) {
            double d;
            bool have = true;
            // Recomputes the size from the filled camera rather than from the rounded text, using
            // the old eye distance with the old angle.
            if (Unchanged(fields[i], texts, previous))
                d = Camera_Plane_Size(exact->eye_distance, i == 0 ? exact->hfov : exact->vfov);
            else
                have = sscanf(texts[fields[i]], "%lf", &d) == 1;
            // A size of 20 at eye distance 10 gives atan(1), or 90 degrees in full; the same size
            // at distance 20 gives about 53.13 degrees. An unreadable size leaves the angle alone.
            if (have) *fovs[i] = (float)(atan(0.5 * d / c->eye_distance) * DEGREES_PER_HALF_RADIAN);
        }
    }
    // Catches a zero angle from either branch, such as a typed size of 0, since it would leave an
    // image plane without extent.
    if (DZero(c->hfov)) c->hfov = 0.01f;
    if (DZero(c->vfov)) c->vfov = 0.01f;
}

// ---- the dialog ----

static const char *const field_names[CAMERA_NUM_FIELDS] = {
    "locationText", "lookatText",    "lookupText",   "horizFovText",
    "vertFovText",  "horizDistText", "vertDistText", "eyeDistText"};
// These tables are indexed by CameraField, as field_names is, so a change to the enum needs the
// same change in all of them.
static const char *const label_names[CAMERA_NUM_FIELDS] = {
    "locationLabel",  "lookAtLabel",   "up",        "horizFovLabel", "vertFovLabel",
    "horizDistLabel", "vertDistLabel", "focalLabel"};
static const char *const label_texts[CAMERA_NUM_FIELDS] = {
    "location", "look at", "up", "horiz fov", "vert fov", "horiz dist", "vert dist", "focal"};

// The whole text of a field, at most CAMERA_FIELD_SIZE - 1 bytes of it.
static void Read_Field(Widget field, char *out) {
    out[0] = '\0';
    // A missing widget reads as empty text, which the parsers take as no new value.
    if (!field) return;
    Widget source = XawTextGetSource(field);
    XawTextPosition end = XawTextSourceScan(source, 0, XawstAll, XawsdRight, 1, True);
    XawTextPosition pos = 0;
    size_t used = 0;
    // A text source may hand out its text in pieces, so blocks are joined until the end is reached
    // or only the terminator's byte remains.
    while (pos < end && used < CAMERA_FIELD_SIZE - 1) {
        XawTextBlock block;
        XawTextPosition next = XawTextSourceRead(source, pos, &block, (int)(end - pos));
        // A read that makes no progress ends the loop, which could otherwise run forever.
        if (next <= pos || block.length <= 0) break;
        size_t n = (size_t)block.length;
        if (n > CAMERA_FIELD_SIZE - 1 - used) n = CAMERA_FIELD_SIZE - 1 - used;
        memcpy(out + used, block.ptr, n);
        used += n;
        pos = next;
    }
    out[used] = '\0';
}

// Replaces the whole text of a field; the source writes it into the field's buffer.
static void Write_Field(Widget field, const char *text) {
    Widget source = XawTextGetSource(field);
    XawTextPosition end = XawTextSourceScan(source, 0, XawstAll, XawsdRight, 1, True);
    XawTextBlock block;
    block.firstPos = 0;
    block.length = (int)strlen(text);
    block.ptr = (char *)text;
    block.format = XawFmt8Bit;
    XawTextReplace(field, 0, end, &block);
    XawTextSetInsertionPoint(field, 0);
}

void Fill_Camera_Dialog(const Camera *c) {
    // The texts are recorded even for fields whose widget is missing; Done compares with this
    // copy, not with the widgets' earlier contents.
    Format_Camera_Fields(c, filled_texts);
    filled_camera = *c;
    for (int i = 0; i < CAMERA_NUM_FIELDS; i++) {
        if (camera_dialog.fields[i]) Write_Field(camera_dialog.fields[i], filled_texts[i]);
    }
}

// Keeps just one pair open for typing, the angles or the sizes, matching the pair that
// Camera_From_Fields will read. The focal field is not touched here.
static void Set_FOV_Sensitivity(int use_fov) {
    Widget *f = camera_dialog.fields;
    if (f[CAMERA_HFOV]) XtSetSensitive(f[CAMERA_HFOV], use_fov ? True : False);
    if (f[CAMERA_VFOV]) XtSetSensitive(f[CAMERA_VFOV], use_fov ? True : False);
    if (f[CAMERA_HDIST]) XtSetSensitive(f[CAMERA_HDIST], use_fov ? False : True);
    if (f[CAMERA_VDIST]) XtSetSensitive(f[CAMERA_VDIST], use_fov ? False : True);
}

void Use_FOV_Callback(Widget, XtPointer, XtPointer call_data) {
    // A toggle passes its state in the pointer itself, so a non-null call_data means on.
    Set_FOV_Sensitivity(call_data != NULL);
}

void Camera_Viewport_Callback(Widget, XtPointer, XtPointer) {
    // Works on a copy, so Cancel after "Viewport" still leaves the scene camera as it was.
    Camera local = current_scene.camera;
    local.defined = 1;
    Viewport_To_Camera(&main_window.viewport, main_window.view_widget, &local, 0);
    Fill_Camera_Dialog(&local);
    Camera_Object_Update(1);
}

void Camera_Done_Callback(Widget, XtPointer, XtPointer) {
    if (camera_dialog.shell) XtPopdown(camera_dialog.shell);
    current_scene.camera.defined = 1;

    unsigned w = 0, h = 0;
    Widget view = main_window.view_widget;
    Widget_Size(view, XtNdesiredWidth, XtNdesiredHeight, &w, &h);
    if (!w || !h) Widget_Size(view, XtNwidth, XtNheight, &w, &h);
    current_scene.camera.image_width = (uint16_t)w;
    current_scene.camera.image_height = (uint16_t)h;

    char texts[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE];
    const char *text_ptrs[CAMERA_NUM_FIELDS], *previous[CAMERA_NUM_FIELDS];
    for (int i = 0; i < CAMERA_NUM_FIELDS; i++) {
        Read_Field(camera_dialog.fields[i], texts[i]);
        text_ptrs[i] = texts[i];
        previous[i] = filled_texts[i];
    }
    // Without a toggle the fields of view are used.
    Boolean use_fov = True;
    if (camera_dialog.use_fov_toggle)
        XtVaGetValues(camera_dialog.use_fov_toggle, XtNstate, &use_fov, NULL);
    // The record must be complete before Camera_Object_Update, which reads the scene camera to
    // place the object.
    Camera_From_Fields(&current_scene.camera, text_ptrs, previous, &filled_camera, use_fov);

    Camera_Object_Update(1);
    current_scene.scene_changed = 1;
}

void Camera_Cancel_Callback(Widget, XtPointer, XtPointer) {
    // The typed text stays in the fields, but the next opening fills them again.
    if (camera_dialog.shell) XtPopdown(camera_dialog.shell);
}

void Create_Camera_Dialog(void) {
    Widget shell = XtVaCreatePopupShell("cameraShell", transientShellWidgetClass, main_window.shell,
                                        XtNtitle, "Camera", XtNallowShellResize, True, NULL);
    Widget form = XtVaCreateManagedWidget("cameraForm", formWidgetClass, shell, NULL);
    Widget title = XtVaCreateManagedWidget("cameraLabel", labelWidgetClass, form, XtNlabel,
                                           "Camera", XtNborderWidth, 0, XtNtop, XawChainTop,
                                           XtNleft, XawChainLeft, NULL);
    Dimension row_height = 0;
    XtVaGetValues(title, XtNheight, &row_height, NULL);

    static const char *const translations = ":<Key>Return: no-op(RingBell)";
    // Return would insert a newline into a field; here it rings the bell instead. One parsed table
    // serves all the fields.
    XtTranslations no_return = XtParseTranslationTable(translations);

    Widget labels[CAMERA_NUM_FIELDS];
    Widget above = title;
    for (int i = 0; i < CAMERA_NUM_FIELDS; i++) {
        labels[i] = XtVaCreateManagedWidget(label_names[i], labelWidgetClass, form, XtNlabel,
                                            label_texts[i], XtNborderWidth, 0, XtNresizable, True,
                                            XtNfromVert, above, XtNtop, XawChainTop, XtNleft,
                                            XawChainLeft, NULL);
        // The widgets edit these buffers in place, so the buffers must outlive them; being static,
        // they do. XtNlength stays below the buffer size to leave room for the terminator.
        memset(field_buffers[i], 0, CAMERA_FIELD_SIZE);
        Widget field = XtVaCreateManagedWidget(
            field_names[i], asciiTextWidgetClass, form, XtNeditType, XawtextEdit, XtNstring,
            field_buffers[i], XtNuseStringInPlace, True, XtNlength, CAMERA_FIELD_MAX_CHARS,
            XtNresize, XawtextResizeWidth, XtNheight, row_height, XtNfromVert, above, XtNfromHoriz,
            labels[i], XtNtop, XawChainTop, XtNleft, XawChainLeft, NULL);
        // The next row hangs below this row's label, so the label takes the
        // field's height.
        Dimension field_height = Fit_Text_Field_Height(field, row_height);
        XtVaSetValues(labels[i], XtNheight, field_height, NULL);
        XtOverrideTranslations(field, no_return);
        camera_dialog.fields[i] = field;
        above = labels[i];
    }
    Equalise_Widths(labels, CAMERA_NUM_FIELDS);
    // The initial sensitivity matches the toggle, which starts on. The focal field is switched off
    // too, and Set_FOV_Sensitivity does not turn it on.
    XtSetSensitive(camera_dialog.fields[CAMERA_HDIST], False);
    XtSetSensitive(camera_dialog.fields[CAMERA_VDIST], False);
    XtSetSensitive(camera_dialog.fields[CAMERA_FOCAL], False);

    camera_dialog.use_fov_toggle = XtVaCreateManagedWidget(
        "useFOVToggle", toggleWidgetClass, form, XtNlabel, "Use FOV", XtNstate, True, XtNfromVert,
        camera_dialog.fields[CAMERA_FOCAL], XtNtop, XawChainTop, XtNleft, XawChainLeft, NULL);
    XtAddCallback(camera_dialog.use_fov_toggle, XtNcallback, Use_FOV_Callback, NULL);

    struct {
        const char *name, *label;
        XtCallbackProc callback;
        Widget *store;
    } buttons[3] = {
        {"viewportButton", "Viewport", Camera_Viewport_Callback, &camera_dialog.viewport_button},
        {"cancelButton", "Cancel", Camera_Cancel_Callback, &camera_dialog.cancel_button},
        {"doneButton", "Done", Camera_Done_Callback, &camera_dialog.done_button}};
    Widget row[3];
    // The first button has no left neighbour; each later one is placed beside the one before.
    Widget left = NULL;
    for (int i = 0; i < 3; i++) {
        row[i] = XtVaCreateManagedWidget(buttons[i].name, commandWidgetClass, form, XtNlabel,
                                         buttons[i].label, XtNfromVert,
                                         camera_dialog.use_fov_toggle, XtNfromHoriz, left, XtNtop,
                                         XawChainTop, XtNleft, XawChainLeft, NULL);
        XtAddCallback(row[i], XtNcallback, buttons[i].callback, NULL);
        *buttons[i].store = row[i];
        left = row[i];
    }
    Equalise_Widths(row, 3);

    camera_dialog.shell = shell;
    // Creates the windows without showing them; XtPopup does that later.
    XtRealizeWidget(shell);
}

void Edit_Camera_Callback(Widget, XtPointer, XtPointer) {
    if (!camera_dialog.shell) Create_Camera_Dialog();
    // Filling at each opening drops whatever a cancelled session left in the fields.
    Fill_Camera_Dialog(&current_scene.camera);
    Place_At_Pointer(camera_dialog.shell, 0);
    // The exclusive grab keeps user input to the dialog until it is popped down.
    XtPopup(camera_dialog.shell, XtGrabExclusive);
}

void Camera_Reset(void) {
    // Only forgets the widgets, without destroying them. The null shell makes the next
    // Edit_Camera_Callback build a new dialog.
    memset(&camera_dialog, 0, sizeof camera_dialog);
    memset(field_buffers, 0, sizeof field_buffers);
    memset(filled_texts, 0, sizeof filled_texts);
    Init_Camera(&current_scene.camera);
    Init_Camera(&filled_camera);
}
