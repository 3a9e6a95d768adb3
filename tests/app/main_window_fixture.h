// Builds the real main window on the test display, as the start-up does,
// and takes it down again after each test.
//
// Every test of these suites shares one display connection: Athena and Xmu
// cache cursors and stipples by Screen address without ever dropping them,
// so a later connection whose Screen lands at the address of a closed one
// would be handed that connection's cursors. Each test gets its own
// top-level shell on the shared connection instead.
#ifndef KIVO_TESTS_APP_MAIN_WINDOW_FIXTURE_H
#define KIVO_TESTS_APP_MAIN_WINDOW_FIXTURE_H

#include "support/xfixture.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include "objects/scene.h"
#include "app/main_menus.h"
#include "app/main_window.h"
#include "object_dialogs/quit.h"
#include "app/startup.h"
#include "view/target.h"
#include "csg_windows/csg_interaction.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "dialogs/dialog_utils.h"
#include "view/redraw.h"
#include "objects/window_info.h"
#include "view/window_input.h"

class MainWindowFixture : public XFixture {
protected:
    bool CreatesOwnToolkit() const override { return true; }
    // Resources named after another shell name reach only that test's window.
    virtual const char *ShellName() const { return "kivo"; }
    // Runs before the shell is made, for resources of its own.
    virtual void BeforeBuild(Display *) {}

    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        static XtAppContext shared_app = nullptr;
        static Display *shared_display = nullptr;
        if (!shared_app) {
            static String resources[] = {(String) "Kivo.geometry: 800x600", nullptr};
            static char program[] = "kivo";
            char *argv[] = {program, nullptr};
            int argc = 1;
            XtToolkitInitialize();
            shared_app = XtCreateApplicationContext();
            XtAppSetFallbackResources(shared_app, resources);
            shared_display =
                XtOpenDisplay(shared_app, nullptr, "kivo", "Kivo", nullptr, 0, &argc, argv);
            ASSERT_NE(shared_display, nullptr);
            Register_Converters(shared_app);
            Register_Actions(shared_app);
        }
        BeforeBuild(shared_display);
        Widget shell = XtVaAppCreateShell(ShellName(), "Kivo", applicationShellWidgetClass,
                                          shared_display, XtNtitle, "Scene Window", NULL);
        Adopt(shared_app, shell, false);

        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Init_Window_Info(&aggregate_window);
        main_window.shell = top();
        Set_Main_Shell(top());
        Read_App_Resources(top());
        current_scene.scene_changed = 0;
        Create_Main_Window();
        Create_GCs();
        built_ = true;
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), top()));
        Pump();
    }

    void TearDown() override {
        Widget shell = top();
        if (built_) {
            // A scene file with CSG trees builds the CSG window on its own.
            if (csg_window.shell) {
                Clear_CSG_Window();
                Close_CSG_Window();
            }
            CSG_Window_Reset();
            CSG_Tree_List_Reset();
            CSG_Interaction_Reset();
            current_scene.scene_changed = 0;
            force_monochrome = 0;
            Free_GCs();
            Main_Window_Reset();
            Quit_Reset();
            Target_Reset();
            Window_Input_Reset();
            Window_Info_Reset();
        }
        XFixture::TearDown();
        if (shell) {
            XtDestroyWidget(shell);
            XSync(XtDisplay(shell), False);
        }
    }

    Widget Menu(const char *name) { return XtNameToWidget(top(), name); }

    bool built_ = false;
};

#endif
