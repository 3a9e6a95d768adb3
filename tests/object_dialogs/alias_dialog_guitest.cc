// The modal "Alias" dialog driven through its real widgets: the callback
// runs the dialog's own loop, so a timer answers it with real XTest typing
// and clicks while the test waits in the callback.
#include "support/field_ink.h"
#include "support/modal_driver.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Label.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>

#include "object_dialogs/alias_dialog.h"
#include "dialogs/dialog_utils.h"
#include "objects/model_test_fixture.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

namespace {

bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

// Answers the dialog from a timer: once it is up, notes what it shows,
// types the replacement text (if any) and clicks the button.
struct AliasDriver {
    XtAppContext app = NULL;
    Widget top = NULL;
    const char *replacement = NULL;  // NULL: leave the text as shown
    const char *button = "aliasDone";
    int ticks = 0;
    int step = 0;
    XtIntervalId pending = 0;
    bool forced = false;
    bool seen_running = false;
    std::string shown;
    std::string typed;
    std::string title;
    Widget parent = NULL;
};

Widget Alias_Widget(Widget top, const char *name) {
    std::string path = std::string("aliasShell.aliasForm.") + name;
    return XtNameToWidget(top, path.c_str());
}

std::string Text_Of(Widget w) {
    String value = NULL;
    XtVaGetValues(w, XtNstring, &value, NULL);
    return value ? value : "";
}

void Drive_Alias(XtPointer data, XtIntervalId *) {
    AliasDriver *d = static_cast<AliasDriver *>(data);
    d->pending = 0;
    d->ticks++;
    Widget text = Alias_Widget(d->top, "aliasText");
    Widget button = Alias_Widget(d->top, d->button);
    Display *dpy = XtDisplay(d->top);
    if (d->step == 0 && text && Viewable(text)) {
        d->seen_running = Alias_Dialog_Running();
        d->shown = Text_Of(text);
        Widget shell = XtNameToWidget(d->top, "aliasShell");
        String title = NULL;
        XtVaGetValues(shell, XtNtitle, &title, NULL);
        d->title = title ? title : "";
        d->parent = XtParent(shell);
        if (d->replacement) {
            // Everything away, then the new text, as a user would.
            kivo_test::Click(dpy, XtWindow(text), 5, 5);
            kivo_test::PressKeyWith(dpy, XK_Control_L, XK_a);
            kivo_test::PressKeyWith(dpy, XK_Control_L, XK_k);
            kivo_test::TypeText(dpy, d->replacement);
        }
        d->step = 1;
    } else if (d->step == 1 && button) {
        // The typing has been dispatched by now.
        d->typed = Text_Of(text);
        kivo_test::Click(dpy, XtWindow(button), 4, 4);
        d->step = 2;
    } else if (d->step == 2 && !Alias_Dialog_Running()) {
        return;  // answered
    } else if (d->ticks > 200) {
        // Never hang the suite: end the dialog by its callback and report.
        Widget cancel = Alias_Widget(d->top, "aliasCancel");
        if (cancel && Alias_Dialog_Running()) {
            d->forced = true;
            XtCallCallbacks(cancel, XtNcallback, NULL);
        }
        return;
    }
    d->pending = XtAppAddTimeOut(d->app, 40, Drive_Alias, d);
}

// Answers an error popup from a timer.
struct PopupDriver {
    XtAppContext app = NULL;
    Widget top = NULL;
    int ticks = 0;
    XtIntervalId pending = 0;
    bool clicked = false;
    bool forced = false;
    std::string message;
};

void Drive_Popup(XtPointer data, XtIntervalId *) {
    PopupDriver *d = static_cast<PopupDriver *>(data);
    d->pending = 0;
    d->ticks++;
    Widget button = XtNameToWidget(d->top, "Error.errDialog.Acknowledge");
    Widget label = XtNameToWidget(d->top, "Error.errDialog.label");
    if (button && label && Viewable(button) && !d->clicked) {
        String text = NULL;
        XtVaGetValues(label, XtNlabel, &text, NULL);
        d->message = text ? text : "";
        d->clicked = kivo_test::Click(XtDisplay(button), XtWindow(button), 4, 4);
    } else if (d->ticks > 200 && button) {
        // Never hang the suite in the popup's loop.
        d->forced = true;
        XtCallCallbacks(button, XtNcallback, NULL);
        return;
    } else if (d->clicked && !button) {
        return;  // acknowledged
    }
    d->pending = XtAppAddTimeOut(d->app, 25, Drive_Popup, d);
}

class AliasDialogTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Alias_Dialog_Reset();
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
        current_scene.target_renderer = POVray;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            Pump();
            Reset_Model_State();
            Window_Info_Reset();
            Set_Main_Shell(NULL);
            Program_Exit_Reset();
        }
        XFixture::TearDown();
        Alias_Dialog_Reset();
    }

    ObjectInstance *Select(WindowInfo *window, int type, const char *name) {
        ObjectInstance *obj =
            Create_Instance(&current_scene, current_scene.base_objects[type], name);
        Append_Element(window->all_instances, obj);
        Append_Element(&window->selected, obj);
        obj->flags |= SELECTED;
        return obj;
    }
    static void Give_Alias(ObjectInstance *obj, int target, const char *text) {
        int saved = current_scene.target_renderer;
        current_scene.target_renderer = target;
        Set_Alias(text, obj);
        current_scene.target_renderer = saved;
    }
    static std::string Alias(ObjectInstance *obj, int target) {
        if (!obj->aliases) return "<no array>";
        return obj->aliases[target] ? obj->aliases[target] : "<NULL>";
    }
    // Runs the menu callback with the driver answering; returns once the
    // dialog has been answered, as the callback does.
    void Run(WindowInfo *window, AliasDriver *d) {
        d->app = app();
        d->top = top();
        d->pending = XtAppAddTimeOut(app(), 40, Drive_Alias, d);
        Alias_Callback(NULL, (XtPointer)window, NULL);
        // The driver lives on the test's stack.
        if (d->pending) XtRemoveTimeOut(d->pending);
        d->pending = 0;
        EXPECT_FALSE(d->forced) << "the dialog's button did not end it";
        EXPECT_FALSE(Alias_Dialog_Running());
        EXPECT_FALSE(Viewable(Alias_Shell()));
    }
};

TEST_F(AliasDialogTest, DoneGivesEverySelectedObjectTheTypedAliasOfTheCurrentTarget) {
    ObjectInstance *a = Select(&main_window, cube_obj, "a");
    ObjectInstance *b = Select(&main_window, light_obj, "b");
    Give_Alias(a, POVray, "object { A }");
    Give_Alias(a, Rayshade, "ray a");
    Give_Alias(b, Rayshade, "ray b");
    current_scene.scene_changed = 0;

    AliasDriver d;
    d.replacement = "object { B }";
    Run(&main_window, &d);
    EXPECT_TRUE(d.seen_running);
    EXPECT_EQ(d.shown, "object { A }");
    EXPECT_EQ(d.typed, "object { B }");
    EXPECT_EQ(d.title, "Alias");
    EXPECT_EQ(d.parent, top());
    EXPECT_EQ(Alias(a, POVray), "object { B }");
    EXPECT_EQ(Alias(b, POVray), "object { B }");
    EXPECT_EQ(Alias(a, Rayshade), "ray a");
    EXPECT_EQ(Alias(b, Rayshade), "ray b");
    // Saved with the scene: Quit, Load and Reset must ask before losing it.
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(AliasDialogTest, DoneWithEmptyTextClearsTheAliasAndKeepsTheArray) {
    ObjectInstance *a = Select(&main_window, sphere_obj, "a");
    ObjectInstance *b = Select(&main_window, cube_obj, "b");
    current_scene.target_renderer = VRML;
    Give_Alias(a, VRML, "Inline { url \"a.wrl\" }");
    Give_Alias(b, VRML, "Inline { url \"b.wrl\" }");
    Give_Alias(b, Radiance, "!xform b.rad");
    AliasDriver d;
    d.replacement = "";
    Run(&main_window, &d);
    EXPECT_EQ(d.typed, "");
    EXPECT_EQ(Alias(a, VRML), "<NULL>");
    EXPECT_EQ(Alias(b, VRML), "<NULL>");
    EXPECT_EQ(Alias(b, Radiance), "!xform b.rad");
}

TEST_F(AliasDialogTest, FirstAliasMakesTheArrayAndWorksForEveryWindow) {
    // The CSG window's menu passes its own record.
    ObjectInstance *obj = Select(&csg_window, cylinder_obj, "c");
    ObjectInstance *unselected =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "u");
    Append_Element(csg_window.all_instances, unselected);
    current_scene.target_renderer = Renderman;
    AliasDriver d;
    d.replacement = "ReadArchive \"c.rib\"";
    Run(&csg_window, &d);
    EXPECT_EQ(d.shown, "");
    ASSERT_NE(obj->aliases, nullptr);
    EXPECT_EQ(Alias(obj, Renderman), "ReadArchive \"c.rib\"");
    for (int t : {NoTarget, POVray, Rayshade, Radiance, VRML}) EXPECT_EQ(obj->aliases[t], nullptr);
    EXPECT_EQ(unselected->aliases, nullptr);
    // Clearing the scene frees the main window's objects only while the
    // CSG window has no widgets.
    for (InstanceList e = *csg_window.all_instances; e; e = e->next)
        Append_Element(main_window.all_instances, e->instance);
}

TEST_F(AliasDialogTest, CancelLeavesEveryAliasAsItWas) {
    ObjectInstance *a = Select(&main_window, cube_obj, "a");
    ObjectInstance *b = Select(&main_window, cone_obj, "b");
    Give_Alias(a, POVray, "old");
    current_scene.scene_changed = 0;
    AliasDriver d;
    d.replacement = "typed but cancelled";
    d.button = "aliasCancel";
    Run(&main_window, &d);
    EXPECT_EQ(d.typed, "typed but cancelled");
    EXPECT_EQ(Alias(a, POVray), "old");
    EXPECT_EQ(b->aliases, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 0);

    // The kept dialog shows the first object's alias again next time, and
    // Done without typing passes it on to the rest of the selection.
    AliasDriver again;
    Run(&main_window, &again);
    EXPECT_EQ(again.shown, "old");
    EXPECT_EQ(Alias(a, POVray), "old");
    EXPECT_EQ(Alias(b, POVray), "old");
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(AliasDialogTest, EmptySelectionDoesNothingEvenWithoutTarget) {
    ObjectInstance *unselected =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "unselected");
    Append_Element(main_window.all_instances, unselected);
    for (int target : {POVray, NoTarget}) {
        current_scene.target_renderer = target;
        // Would hang in an error popup or the dialog's loop if either opened.
        Alias_Callback(NULL, (XtPointer)&main_window, NULL);
        Pump();
        EXPECT_EQ(Alias_Shell(), nullptr);
        EXPECT_EQ(XtNameToWidget(top(), "Error"), nullptr);
    }
}

TEST_F(AliasDialogTest, WithoutTargetRendererAnErrorInsteadOfTheDialog) {
    ObjectInstance *a = Select(&main_window, cube_obj, "a");
    current_scene.target_renderer = NoTarget;
    PopupDriver d;
    d.app = app();
    d.top = top();
    d.pending = XtAppAddTimeOut(app(), 25, Drive_Popup, &d);
    Alias_Callback(NULL, (XtPointer)&main_window, NULL);
    if (d.pending) XtRemoveTimeOut(d.pending);
    EXPECT_TRUE(d.clicked);
    EXPECT_FALSE(d.forced);
    EXPECT_EQ(d.message, "No Target Renderer specified.");
    EXPECT_EQ(Alias_Shell(), nullptr);
    EXPECT_EQ(a->aliases, nullptr);
}

// The alias text draws the alias it opens with and what replaces it.
TEST_F(AliasDialogTest, TheTextShowsTheAlias) {
    ObjectInstance *a = Select(&main_window, cube_obj, "a");
    Give_Alias(a, POVray, "object { A }");
    long opened = -1;
    Widget top_widget = top();
    kivo_test::ModalDriver driver(app(), [top_widget] {
        Widget cancel = Alias_Widget(top_widget, "aliasCancel");
        if (cancel) XtCallCallbacks(cancel, XtNcallback, NULL);
    });
    driver.Run({[&] {
                   Widget text = Alias_Widget(top_widget, "aliasText");
                   if (!Viewable(text)) return false;
                   opened = kivo_test::InkOf(text).pixels;
                   kivo_test::ExpectFieldShowsText(app(), text, "object { B }", "sphere");
                   XtCallCallbacks(Alias_Widget(top_widget, "aliasCancel"), XtNcallback, NULL);
                   return true;
               }},
               [&] { Alias_Callback(NULL, (XtPointer)&main_window, NULL); });
    EXPECT_GT(opened, 0) << "the alias is not drawn";
    EXPECT_EQ(Alias(a, POVray), "object { A }");
}

}  // namespace
