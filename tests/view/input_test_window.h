// A window built the way the window builders build theirs, for the input,
// rubber-band and menu suites: a View, the prompt label, the 128-byte text
// entry and the Apply button wired to the real callbacks and actions, with
// the drawing GCs made from the default resources.
#ifndef KIVO_TESTS_VIEW_INPUT_TEST_WINDOW_H
#define KIVO_TESTS_VIEW_INPUT_TEST_WINDOW_H

#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>

#include <string.h>

#include <string>

#include "app/startup.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/model_test_fixture.h"
#include "widgets/View.h"
#include "view/redraw.h"
#include "view/rubber_band.h"
#include "view/view_menus.h"
#include "objects/window_info.h"
#include "view/window_input.h"

class InputWindowTest : public XFixture {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Init_Window_Info(&aggregate_window);
        Read_App_Resources(top());
        Set_Main_Shell(top());
        static XtActionsRec actions[] = {
            {(String) "Main_Button_Down", Main_Button_Down},
            {(String) "Main_Motion", Main_Motion},
            {(String) "Main_Button_Up", Main_Button_Up},
            {(String) "Apply_Button", Apply_Button},
            {(String) "Zoom_Action", Zoom_Action},
            {(String) "Change_Magnify", Change_Magnify},
        };
        XtAppAddActions(app(), actions, XtNumber(actions));
        Build(&main_window, top());
        RealizeAndWait(top());
        Create_GCs();
        Pump();
    }

    void TearDown() override {
        if (!IsSkipped()) {
            Rubber_Band_Reset();
            Window_Input_Reset();
            Free_GCs();
            // The scene reset clears the CSG and aggregate windows only once
            // they are built; objects the tests put there go here.
            for (WindowInfo *w : {&csg_window, &aggregate_window}) {
                Free_List(w->selected);
                Free_List(w->edit_list);
                w->selected = w->edit_list = NULL;
                while (*w->all_instances) {
                    InstanceList node = *w->all_instances;
                    *w->all_instances = node->next;
                    Free_Instance(Delete_Element(node));
                }
            }
            Reset_Model_State();
            for (WindowInfo *w : {&main_window, &csg_window, &aggregate_window})
                if (w->pixmap) XFreePixmap(display(), w->pixmap);
            Window_Info_Reset();
            Set_Main_Shell(NULL);
        }
        XFixture::TearDown();
    }

    // The window's widgets in a form of the shell, as the builders make them.
    // An entry that edits its string in place stores up to "length"
    // characters and a terminator, so its length is one less than the buffer.
    void Build(WindowInfo *w, Widget shell) {
        Widget form = XtVaCreateManagedWidget("form", formWidgetClass, shell, NULL);
        w->shell = shell;
        w->view_widget =
            XtVaCreateManagedWidget("mainViewWindow", viewWidgetClass, form, XtNwidth, kWidth,
                                    XtNheight, kHeight, XtNborderWidth, 0, XtNforeground,
                                    NamedPixel("black"), XtNbackground, NamedPixel("white"), NULL);
        XtAddCallback(w->view_widget, XtNexposeCallback, View_Resize_Callback, w);
        w->apply_button = XtVaCreateManagedWidget("applyButton", commandWidgetClass, form, XtNlabel,
                                                  "Apply", XtNfromVert, w->view_widget, NULL);
        XtAddCallback(w->apply_button, XtNcallback, Apply_Callback, w);
        w->text_label = XtVaCreateManagedWidget("textLabel", labelWidgetClass, form, XtNlabel,
                                                "Ready", XtNfromVert, w->view_widget, XtNfromHoriz,
                                                w->apply_button, NULL);
        w->text_entry = XtVaCreateManagedWidget(
            "textEntry", asciiTextWidgetClass, form, XtNeditType, XawtextEdit, XtNlength,
            TEXT_BUFFER_SIZE - 1, XtNuseStringInPlace, True, XtNstring, w->text_buffer, XtNwidth,
            250, XtNfromVert, w->view_widget, XtNfromHoriz, w->text_label, NULL);
        XtOverrideTranslations(w->text_entry,
                               XtParseTranslationTable(":<Key>Return: Apply_Button()"));
        w->magnification = w->viewport.magnification;
        Install_View_Translations(w->view_widget);
    }

    Window ViewWindow() { return XtWindow(main_window.view_widget); }

    // A displayed instance of the built-in type in the window, moved to p and
    // scaled by s.
    ObjectInstance *Add(int type, Vector p, double s = 1.0, WindowInfo *w = &main_window) {
        ObjectInstance *o =
            Create_Instance(&current_scene, current_scene.base_objects[type], "obj");
        Transformation t = TIdentity();
        t.matrix.x.x = t.matrix.y.y = t.matrix.z.z = s;
        t.displacement = p;
        Transform_Instance(o, t, 1);
        o->flags |= DISPLAYED;
        Append_Element(w->all_instances, o);
        return o;
    }

    // Projects and draws every object and refreshes their screen boxes.
    void Draw(WindowInfo *w = &main_window) {
        Redraw_View(w, *w->all_instances, REDRAW_PROJECT);
        Update_Screen_Bounds(*w->all_instances);
        Pump();
    }

    std::string Label(Widget label) {
        String text = NULL;
        XtVaGetValues(label, XtNlabel, &text, NULL);
        return text ? text : "";
    }

    std::string EntryString(WindowInfo *w) {
        String text = NULL;
        XtVaGetValues(w->text_entry, XtNstring, &text, NULL);
        return text ? text : "";
    }
};

#endif
