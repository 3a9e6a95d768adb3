// The Object menu's "Copy" on the real main window: the dialog runs its own
// loop, so a timer answers it with XTest typing and clicks while the test
// waits in the callback; then the copies are checked: how many, their names,
// their place in the window and on the Edit menu, and where their
// constraints point after an individual and a system copy.
#include "app/main_window_fixture.h"
#include "support/field_ink.h"
#include "support/modal_driver.h"

#include <X11/Xaw/Dialog.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>
#include <vector>

#include "object_dialogs/copy_dialog.h"
#include "object_dialogs/layer_dialogs.h"
#include "object_dialogs/new_object.h"
#include "edit/edit_menu.h"
#include "objects/model_test_fixture.h"

namespace {

bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

// Answers the dialog once it is up: replaces the count with `typed` (unless
// NULL), then clicks `button` or, when it is NULL, presses Return.
struct CopyDriver {
    XtAppContext app = NULL;
    Widget top = NULL;
    const char *typed = NULL;
    const char *button = "Individual";
    int ticks = 0;
    bool done = false;
    std::string shown;  // the count the dialog proposed
};

void Drive_Copy(XtPointer data, XtIntervalId *) {
    CopyDriver *d = static_cast<CopyDriver *>(data);
    d->ticks++;
    Widget shell = Copy_Shell();
    Widget dialog = shell ? XtNameToWidget(shell, "copyDialog") : NULL;
    Widget text = dialog ? XtNameToWidget(dialog, "value") : NULL;
    if (!d->done && text && Viewable(text)) {
        Display *dpy = XtDisplay(d->top);
        d->shown = XawDialogGetValueString(dialog);
        if (d->typed) {
            kivo_test::Click(dpy, XtWindow(text), 5, 5);
            kivo_test::PressKeyWith(dpy, XK_Control_L, XK_a);
            kivo_test::PressKeyWith(dpy, XK_Control_L, XK_k);
            kivo_test::TypeText(dpy, d->typed);
        } else {
            kivo_test::MoveTo(dpy, XtWindow(text), 5, 5);
        }
        if (d->button) {
            Widget button = XtNameToWidget(dialog, d->button);
            kivo_test::Click(dpy, XtWindow(button), 5, 5);
        } else {
            kivo_test::PressKey(dpy, XK_Return);
        }
        d->done = true;
        return;
    }
    if (d->ticks > 200) {
        // Never hang the suite: cancel the dialog.
        Copy_Answer(NULL, (XtPointer)COPY_CANCEL, NULL);
        return;
    }
    XtAppAddTimeOut(d->app, 20, Drive_Copy, d);
}

// The object named by the last constraint of a feature (the one the test added).
ObjectInstance *Last_Target(ObjectInstance *o, int feature) {
    Feature *f = o->features + feature;
    if (f->num_constraints == 0) return NULL;
    return f->constraints[f->num_constraints - 1].specs[0].target.instance;
}

std::vector<std::string> Names(InstanceList list) {
    std::vector<std::string> names;
    for (; list; list = list->next) names.push_back(list->instance->name);
    return names;
}

class CopyDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        ready_ = true;
    }
    void TearDown() override {
        if (ready_) {
            Clear_Scene(&current_scene, 1);
            Copy_Dialog_Reset();
            Layer_Dialogs_Reset();
            Reset_Model_State();
        }
        MainWindowFixture::TearDown();
    }

    ObjectInstance *New_Object(int type) {
        ObjectInstance *o = Add_New_Instance(&main_window, current_scene.base_objects[type], 0);
        return o;
    }
    void Select(ObjectInstance *instance) {
        instance->flags |= SELECTED;
        Append_Element(&main_window.selected, instance);
    }

    // Chooses "Copy" in the Object menu and answers the dialog as the driver says.
    CopyDriver Run_Copy(const char *typed, const char *button) {
        CopyDriver d;
        d.app = app();
        d.top = top();
        d.typed = typed;
        d.button = button;
        XtAppAddTimeOut(app(), 20, Drive_Copy, &d);
        Widget entry = XtNameToWidget(top(), "ObjectMenu.Copy");
        EXPECT_NE(nullptr, entry);
        if (entry) XtCallCallbacks(entry, XtNcallback, NULL);
        Pump();
        return d;
    }

    int Edit_Entries() { return main_window.edit_menu ? main_window.edit_menu->count : 0; }

    bool ready_ = false;
};

TEST_F(CopyDialogTest, IndividualCopiesEachSelectedObjectCountTimes) {
    ObjectInstance *cube = New_Object(cube_obj);
    ObjectInstance *sphere = New_Object(sphere_obj);
    New_Object(cone_obj);  // not selected: not copied
    Select(cube);
    Select(sphere);
    current_scene.scene_changed = 0;

    CopyDriver d = Run_Copy("3", "Individual");
    ASSERT_TRUE(d.done);
    EXPECT_EQ("1", d.shown);
    EXPECT_FALSE(Viewable(Copy_Shell()));
    EXPECT_EQ(COPY_INDIVIDUAL, Copy_Current_Answer());

    // Each pass adds the copies in the reverse of the selection order.
    EXPECT_EQ((std::vector<std::string>{"Cube_0", "Sphere_0", "Cone_0", "Sphere_0_1", "Cube_0_1",
                                        "Sphere_0_2", "Cube_0_2", "Sphere_0_3", "Cube_0_3"}),
              Names(*main_window.all_instances));
    EXPECT_EQ(9, Edit_Entries());
    EXPECT_EQ(2, List_Length(main_window.selected));
    for (InstanceList n = *main_window.all_instances; n; n = n->next) {
        EXPECT_NE(0u, n->instance->flags & DISPLAYED) << n->instance->name;
        EXPECT_EQ(0, n->instance->layer);
    }
    EXPECT_EQ(9, Find_Layer(&current_scene, 0)->count);
    EXPECT_EQ(1, current_scene.scene_changed);
}

struct CountCase {
    const char *typed;
    const char *button;  // NULL: Return in the field
    int copies;
};

TEST_F(CopyDialogTest, CountAndAnswerDecideHowManyCopies) {
    const CountCase cases[] = {
        {"0", "Individual", 0}, {"-2", "System", 0}, {"abc", "Individual", 1},
        {"2", "Cancel", 0},     {"2", NULL, 2},      {"12x", "System", 12},
    };
    ObjectInstance *cube = New_Object(cube_obj);
    Select(cube);
    for (const CountCase &c : cases) {
        int before = List_Length(*main_window.all_instances);
        CopyDriver d = Run_Copy(c.typed, c.button);
        ASSERT_TRUE(d.done) << c.typed;
        EXPECT_EQ(before + c.copies, List_Length(*main_window.all_instances))
            << "typed " << c.typed << " answered " << (c.button ? c.button : "Return");
    }
}

TEST_F(CopyDialogTest, SystemCopyRetargetsReferencesInsideTheGroup) {
    ObjectInstance *a = New_Object(cube_obj);
    ObjectInstance *b = New_Object(cube_obj);
    ObjectInstance *outside = New_Object(sphere_obj);
    // B's origin on a point of A, its major axis on a point of an object not copied.
    Add_Test_Constraint(b, 0, {{REFERENCE, a}});
    Add_Test_Constraint(b, 1, {{REFERENCE, outside}});
    Select(a);
    Select(b);

    CopyDriver d = Run_Copy(NULL, "System");
    ASSERT_TRUE(d.done);
    ASSERT_EQ(5, List_Length(*main_window.all_instances));
    ObjectInstance *b_copy = (*main_window.all_instances)->next->next->next->instance;
    ObjectInstance *a_copy = (*main_window.all_instances)->next->next->next->next->instance;
    EXPECT_STREQ("Cube_0_2", a_copy->name);
    EXPECT_STREQ("Cube_1_3", b_copy->name);

    EXPECT_EQ(a_copy, Last_Target(b_copy, 0));
    EXPECT_EQ(1, Dependent_Count(a_copy, b_copy));
    EXPECT_EQ(0, Dependent_Count(a, b_copy));
    EXPECT_EQ(1, Dependent_Count(a, b));
    // Outside the group the reference stays, and the copy depends on it too.
    EXPECT_EQ(outside, Last_Target(b_copy, 1));
    EXPECT_EQ(1, Dependent_Count(outside, b_copy));
    EXPECT_EQ(1, Dependent_Count(outside, b));
    EXPECT_EQ(5, Edit_Entries());
}

TEST_F(CopyDialogTest, IndividualCopyKeepsReferencesToTheSources) {
    ObjectInstance *a = New_Object(cube_obj);
    ObjectInstance *b = New_Object(cube_obj);
    Add_Test_Constraint(b, 0, {{REFERENCE, a}});
    Select(a);
    Select(b);

    CopyDriver d = Run_Copy(NULL, NULL);  // Return answers "Individual"
    ASSERT_TRUE(d.done);
    ASSERT_EQ(4, List_Length(*main_window.all_instances));
    ObjectInstance *b_copy = (*main_window.all_instances)->next->next->instance;
    EXPECT_STREQ("Cube_1_3", b_copy->name);
    EXPECT_EQ(a, Last_Target(b_copy, 0));
    EXPECT_EQ(1, Dependent_Count(a, b_copy));
}

TEST_F(CopyDialogTest, SystemCopyWithoutAddOnlyJoinsTheWindowList) {
    Add_Layer(&current_scene, 2, "Hidden", 0);
    ObjectInstance *a = New_Object(cube_obj);
    ObjectInstance *hidden = New_Object(cube_obj);
    Layer_Remove_Instance(&current_scene, NULL, 0, hidden);
    hidden->layer = 2;
    Layer_Add_Instance(&current_scene, NULL, 2, hidden);
    InstanceList sources = NULL;
    Append_Element(&sources, a);
    Append_Element(&sources, hidden);
    current_scene.scene_changed = 0;

    Copy_System(&main_window, sources, 0);
    Free_List(sources);
    ASSERT_EQ(4, List_Length(*main_window.all_instances));
    ObjectInstance *hidden_copy = (*main_window.all_instances)->next->next->instance;
    ObjectInstance *a_copy = (*main_window.all_instances)->next->next->next->instance;
    EXPECT_NE(0u, a_copy->flags & DISPLAYED);
    EXPECT_EQ(0u, hidden_copy->flags & DISPLAYED);
    EXPECT_EQ(2, hidden_copy->layer);
    EXPECT_EQ(2, Edit_Entries());  // only the two made through the chooser road
    EXPECT_EQ(0, current_scene.scene_changed);
}

// The count field draws the count it proposes and what replaces it.
TEST_F(CopyDialogTest, TheCountFieldShowsItsText) {
    Select(New_Object(cube_obj));
    long opened = -1;
    Display *dpy = display();
    kivo_test::ModalDriver driver(app(), [dpy] {
        Copy_Answer(NULL, (XtPointer)COPY_CANCEL, NULL);
        XBell(dpy, 0);  // an event, so that the dialog's loop looks again
        XFlush(dpy);
    });
    driver.Run({[&] {
                   Widget shell = Copy_Shell();
                   Widget text = shell ? XtNameToWidget(shell, "copyDialog.value") : NULL;
                   if (!Viewable(text)) return false;
                   opened = kivo_test::InkOf(text).pixels;
                   kivo_test::ExpectFieldShowsText(app(), text, "1", "25");
                   // A click, not the callback: the dialog's loop waits for an event.
                   Widget cancel = XtNameToWidget(shell, "copyDialog.Cancel");
                   EXPECT_TRUE(kivo_test::Click(display(), XtWindow(cancel), 4, 4));
                   return true;
               }},
               [&] {
                   Widget entry = XtNameToWidget(top(), "ObjectMenu.Copy");
                   ASSERT_NE(nullptr, entry);
                   XtCallCallbacks(entry, XtNcallback, NULL);
               });
    EXPECT_GT(opened, 0) << "the proposed count is not drawn";
    EXPECT_EQ(1u, Names(*main_window.all_instances).size());
}

}  // namespace
