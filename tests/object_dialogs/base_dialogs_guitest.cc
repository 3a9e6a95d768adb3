// The dialogs of user-defined bases on the real main window: the modal
// "Format" choice answered by XTest clicks from a timer, the "Modify"
// question of a CSG base that still has instances, and the Object menu's
// "Change Base" answered by clicking a picture in the new-object chooser.
#include "app/main_window_fixture.h"

#include <X11/Xaw/Dialog.h>

#include <string.h>

#include <string>

#include "object_dialogs/base_dialogs.h"
#include "object_dialogs/base_select.h"
#include "object_dialogs/layer_dialogs.h"
#include "object_dialogs/new_object.h"
#include "objects/model_test_fixture.h"
#include "objects/triangulate.h"

namespace {

// A widget that is null or unrealized has no window to query, so both cases answer false before
// any X request is made. The server reports IsViewable when the window and its ancestors are all
// mapped, so a button inside a popped-down shell answers false even though the button itself stays
// mapped.
bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

Dimension Width_Of(Widget w) {
    Dimension width = 0;
    XtVaGetValues(w, XtNwidth, &width, NULL);
    return width;
}

// Returning a std::string lets EXPECT_EQ compare the text rather than two pointers. A label that
// comes back NULL becomes an empty string, which then fails a comparison cleanly instead of being
// dereferenced.
std::string Label_Of(Widget w) {
    String label = NULL;
    XtVaGetValues(w, XtNlabel, &label, NULL);
    return label ? label : "";
}

// Clicks a button of the "Format" dialog once the dialog is up.
struct FormatDriver {
    XtAppContext app = NULL;
    const char *button = NULL;
    // Counts timer firings. At 20 ms between them, the limit of 200 in Drive_Format comes to
    // roughly four seconds of waiting for the dialog.
    int ticks = 0;
    // Set on the real click path and left false by the timeout fallback. The Cancel case needs
    // this: the fallback also answers Cancel, so the returned format alone would not show whether
    // the click arrived.
    bool clicked = false;
};

// Xt timeouts fire once, so the function registers itself again until the wanted button is
// viewable. It runs from the event loop of the dialog while the test is still blocked in the call
// that opened it. The data pointer refers to a local of that test, which is why the path that
// clicks returns without arming another timer.
void Drive_Format(XtPointer data, XtIntervalId *) {
    FormatDriver *d = static_cast<FormatDriver *>(data);
    d->ticks++;
    Widget shell = Format_Shell();
    // Looked up afresh on every tick, because the shell may not exist until the dialog has been
    // opened for the first time.
    Widget button =
        shell ? XtNameToWidget(shell, (std::string("formatDialogForm.") + d->button).c_str())
              : NULL;
    if (button && Viewable(button)) {
        kivo_test::Click(XtDisplay(button), XtWindow(button), 5, 5);
        d->clicked = true;
        return;
    }
    if (d->ticks > 200) {
        // Never hang the suite.
        Widget cancel = XtNameToWidget(shell, "formatDialogForm.cancelToggle");
        if (cancel) XtCallCallbacks(cancel, XtNcallback, NULL);
        return;
    }
    XtAppAddTimeOut(d->app, 20, Drive_Format, d);
}

class BaseDialogsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The base SetUp can skip or fail without leaving this function, so the test has to be
        // made here. Returning early keeps ready_ false, and TearDown then leaves the scene and
        // the dialogs alone.
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        ready_ = true;
    }
    void TearDown() override {
        if (ready_) {
            // The scene is emptied first, then the dialog modules are reset, then the model state.
            // The fixture's own TearDown comes last and runs even when ready_ is false, since its
            // SetUp was entered in that case too.
            Clear_Scene(&current_scene, 1);
            Base_Dialogs_Reset();
            New_Object_Reset();
            Base_Select_Reset();
            Layer_Dialogs_Reset();
            Reset_Model_State();
        }
        MainWindowFixture::TearDown();
    }

    // Makes a CSG base with no CSG tree, using a triangulated copy of the cube's first display
    // wireframe as its geometry. The one-element array is handed to Add_CSG_Base and not freed
    // here. The new base has its own address, so tests can tell it from the cube by comparing
    // pointers. It gets no chooser picture; a test that needs one calls Base_Select_Add itself.
    BaseObject *CSG_Base(const char *name) {
        Wireframe **triangulated = New(Wireframe *, 1);
        triangulated[0] =
            Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
        return Add_CSG_Base(&current_scene, NULL, name, 0, triangulated, NULL, 0, 0);
    }
    ObjectInstance *New_Object(int type) {
        return Add_New_Instance(&main_window, current_scene.base_objects[type], 0);
    }
    // Selection is recorded twice, as a flag on the instance and as membership of the window's
    // list. Both are set here so that code reading either one sees the same selection.
    void Select(ObjectInstance *instance) {
        instance->flags |= SELECTED;
        Append_Element(&main_window.selected, instance);
    }
    // Counts the pixels that differ from the background by subtracting the background count from
    // the area: a 400 by 300 view with 118000 background pixels gives 2000. It reads the pixmap
    // rather than the window, so a chooser lying over the view does not disturb the count.
    long Drawn_Pixels() {
        Widget view = main_window.view_widget;
        Pixel background = 0;
        Dimension w = 0, h = 0;
        XtVaGetValues(view, XtNbackground, &background, XtNwidth, &w, XtNheight, &h, NULL);
        return (long)w * h - CountPixels(main_window.pixmap, 0, 0, w, h, background);
    }

    bool ready_ = false;
};

TEST_F(BaseDialogsTest, FormatDialogReturnsTheClickedButtonsNumber) {
    const struct {
        const char *button;
        int format;
    } cases[] = {
        {"kivoToggle", FORMAT_KIVO},     {"vrmlToggle", FORMAT_VRML},
        {"openglToggle", FORMAT_OPENGL}, {"offToggle", FORMAT_OFF},
        {"cancelToggle", FORMAT_CANCEL},
    };
    BaseObject *base = CSG_Base("Blob");
    for (const auto &c : cases) {
        FormatDriver d;
        d.app = app();
        d.button = c.button;
        // The timer has to be registered before the call below, which does not return until the
        // dialog is answered. Registered afterwards, it would never get the chance to click.
        XtAppAddTimeOut(app(), 20, Drive_Format, &d);
        EXPECT_EQ(c.format, Choose_Export_Format(base)) << c.button;
        EXPECT_TRUE(d.clicked) << c.button;
        Pump();
        EXPECT_FALSE(Viewable(Format_Shell()));
    }

    // Built once: a label over five buttons, all as wide as the widest.
    Widget form = XtNameToWidget(Format_Shell(), "formatDialogForm");
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(top(), XtParent(Format_Shell()));
    EXPECT_EQ("Output Format", Label_Of(XtNameToWidget(form, "formatLabel")));
    const char *names[] = {"formatLabel",  "kivoToggle", "vrmlToggle",
                           "openglToggle", "offToggle",  "cancelToggle"};
    const char *labels[] = {"Output Format", "Kivo", "VRML", "OpenGL", "OFF", "Cancel"};
    // The label's width is the yardstick for the five buttons; the first pass of the loop compares
    // the label with itself.
    Dimension width = Width_Of(XtNameToWidget(form, names[0]));
    for (int i = 0; i < 6; i++) {
        Widget w = XtNameToWidget(form, names[i]);
        ASSERT_NE(nullptr, w) << names[i];
        EXPECT_EQ(labels[i], Label_Of(w));
        EXPECT_EQ(width, Width_Of(w)) << names[i];
    }

    // The whole export through the dialog: Cancel exports nothing and returns.
    FormatDriver d;
    d.app = app();
    d.button = "cancelToggle";
    XtAppAddTimeOut(app(), 20, Drive_Format, &d);
    Export_Base(NULL, base);
    EXPECT_TRUE(d.clicked);
}

TEST_F(BaseDialogsTest, ModifyDialogAsksForABaseWithInstancesAndItsButtonsAnswer) {
    BaseObject *used = CSG_Base("Used");
    ObjectInstance *blob = Create_Instance(&current_scene, used, "Blob_0");
    // Appending to the window's list by hand is what makes this an instance in a window, and so
    // makes "Modify Instances" sensitive. The leaf further down is created the same way but joins
    // no list, and the button is then insensitive.
    Append_Element(main_window.all_instances, blob);

    // Unlike the format dialog, this question runs no loop of its own: the call returns with the
    // dialog still up, and the test goes on to click in it. The result 1 does not mean that the
    // base is gone, as the table lookup after Cancel shows.
    EXPECT_EQ(1, Delete_CSG_Base(NULL, used, 0));
    Widget shell = Modify_Shell();
    ASSERT_NE(nullptr, shell);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), shell));
    Widget dialog = XtNameToWidget(shell, "modifyDialog");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Instances exist.\nCopy then modify?", Label_Of(dialog));
    String title = NULL;
    XtVaGetValues(shell, XtNtitle, &title, NULL);
    EXPECT_STREQ("Modify", title);
    Widget modify = XtNameToWidget(dialog, "Modify Instances");
    ASSERT_NE(nullptr, modify);
    EXPECT_TRUE(XtIsSensitive(modify));
    EXPECT_NE(0u, blob->flags & SELECTED);  // shown while the question is up
    EXPECT_EQ(used, Modify_Dialog_Base());

    Click(XtNameToWidget(dialog, "Cancel"), 5, 5);
    Pump();
    EXPECT_FALSE(Viewable(shell));
    EXPECT_EQ(0u, blob->flags & SELECTED);
    EXPECT_EQ(nullptr, Modify_Dialog_Base());
    EXPECT_GE(Base_Table_Index(&current_scene, used), 0);  // the base stays

    // Instances in no window (leaves of trees, members): nothing to modify in place.
    BaseObject *leaf_only = CSG_Base("LeafOnly");
    ObjectInstance *leaf = Create_Instance(&current_scene, leaf_only, "leaf");
    EXPECT_EQ(1, Delete_CSG_Base(NULL, leaf_only, 0));
    // The shell, dialog and button found for the first question are used again here, so this
    // relies on the dialog being popped down and reused rather than rebuilt.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), shell));
    EXPECT_FALSE(XtIsSensitive(modify));
    // Cleared after the dialog is up, so that the 1 checked below can come only from answering
    // "Copy".
    current_scene.scene_changed = 0;
    Click(XtNameToWidget(dialog, "Copy"), 5, 5);
    Pump();
    EXPECT_FALSE(Viewable(shell));
    EXPECT_EQ(1, current_scene.scene_changed);
    EXPECT_EQ(nullptr, Modify_Dialog_Base());
    Free_Instance(leaf);
}

TEST_F(BaseDialogsTest, ChangeBaseThroughTheChooserGivesTheSelectionTheNewBase) {
    ObjectInstance *a = New_Object(cube_obj);
    ObjectInstance *b = New_Object(cube_obj);
    ObjectInstance *c = New_Object(cube_obj);
    Select(a);
    Select(b);
    // Draws the cubes into the pixmap first, so that the count below is a true starting point for
    // the comparison after the change.
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    long cubes_drawn = Drawn_Pixels();

    Widget entry = XtNameToWidget(top(), "ObjectMenu.Change Base");
    ASSERT_NE(nullptr, entry);
    XtCallCallbacks(entry, XtNcallback, NULL);
    Pump();
    EXPECT_EQ(&main_window, Change_Base_Window());
    EXPECT_EQ(NEW_OBJECT_CHANGE_BASE, New_Object_Mode());
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), New_Object_Shell()));
    Widget sphere = XtNameToWidget(New_Object_Shell(), "newObjectsBox.sphereNewObject");
    ASSERT_NE(nullptr, sphere);
    Click(sphere, 10, 10);
    Pump();

    EXPECT_FALSE(Viewable(New_Object_Shell()));
    for (ObjectInstance *o : {a, b}) {
        // The base and the wireframe are separate pointers on the instance, so both are checked; a
        // change of base that missed the second would go on drawing the old shape.
        EXPECT_EQ(current_scene.base_objects[sphere_obj], o->base);
        EXPECT_EQ(current_scene.base_objects[sphere_obj]->display_wireframes[0], o->wireframe);
    }
    EXPECT_EQ(current_scene.base_objects[cube_obj], c->base);
    EXPECT_STREQ("Cube_0", a->name);                        // the name stays
    EXPECT_EQ(3, List_Length(*main_window.all_instances));  // no new objects
    EXPECT_NE(cubes_drawn, Drawn_Pixels());

    // Across types: the torus's radius feature and type data come with it.
    XtCallCallbacks(entry, XtNcallback, NULL);
    Pump();
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), New_Object_Shell()));
    Click(XtNameToWidget(New_Object_Shell(), "newObjectsBox.torusNewObject"), 10, 10);
    Pump();
    // A newly made torus supplies the expected number of features, so the test does not depend on
    // a fixed count.
    ObjectInstance *fresh =
        Create_Instance(&current_scene, current_scene.base_objects[torus_obj], "fresh");
    for (ObjectInstance *o : {a, b}) {
        EXPECT_EQ(current_scene.base_objects[torus_obj], o->base);
        EXPECT_EQ(fresh->num_features, o->num_features);
        EXPECT_NE(nullptr, o->species);
    }
    Free_Instance(fresh);
}

TEST_F(BaseDialogsTest, ChangeBaseToACSGBaseGoesThroughTheCSGChooser) {
    BaseObject *blob = CSG_Base("Blob");
    // Adds the picture that is clicked below; creating the base alone leaves the CSG chooser
    // without a button for it.
    Base_Select_Add(blob);
    ObjectInstance *a = New_Object(cube_obj);
    ObjectInstance *b = New_Object(sphere_obj);
    Select(a);

    XtCallCallbacks(XtNameToWidget(top(), "ObjectMenu.Change Base"), XtNcallback, NULL);
    Pump();
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), New_Object_Shell()));
    Click(XtNameToWidget(New_Object_Shell(), "newObjectsBox.newObjectCSG"), 5, 5);
    Pump();
    // The pending change of base has to pass from the new-object chooser to the CSG chooser.
    // Otherwise the click on the picture would not know to alter the selection instead of creating
    // an object.
    EXPECT_EQ(CSG_SELECT_CHANGE_BASE, csg_select_box.action);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), csg_select_box.shell));
    ASSERT_EQ(1, csg_select_box.count);
    Click(csg_select_box.buttons[0], 10, 10);
    Pump();

    EXPECT_EQ(blob, a->base);
    EXPECT_EQ(1, blob->num_instances);
    EXPECT_EQ(blob->display_wireframes[0], a->wireframe);
    EXPECT_EQ(current_scene.base_objects[sphere_obj], b->base);
    EXPECT_FALSE(Viewable(csg_select_box.shell));
}

}  // namespace
