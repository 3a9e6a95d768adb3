// The real main window with a fresh scene model (built-in bases, layers 0
// and 1), for the tests of the object dialogs: the new-object chooser, the
// base choosers, renaming and deleting.
#ifndef KIVO_TESTS_APP_OBJDLG_FIXTURE_H
#define KIVO_TESTS_APP_OBJDLG_FIXTURE_H

#include "app/main_window_fixture.h"

#include <X11/Xaw/SmeBSB.h>

#include <string.h>

#include <string>
#include <vector>

#include "object_dialogs/base_select.h"
#include "object_dialogs/layers.h"
#include "object_dialogs/new_object.h"
#include "object_dialogs/rename_delete.h"
#include "edit/edit_menu.h"
#include "objects/model_test_fixture.h"

// Gives each test a main window over a reset scene model, and the means to drive it from menus and
// pointer and to read back lists, labels and layers. SetUp resets the model, lets the base class
// build the window, then clears the changed flag. TearDown goes the other way: dialogs down,
// aggregate window emptied, model reset, dialog modules reset, and the base class last.
class ObjDlgFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        Reset_Model_State();
        MainWindowFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked for here.
        if (IsSkipped() || HasFatalFailure()) return;
        current_scene.scene_changed = 0;
    }

    void TearDown() override {
        // TearDown runs even after a skipped SetUp, so the steps that need a window depend on
        // built_, while the resets below run regardless.
        if (built_) {
            Pop_Down_All();
            Free_Window_Objects(&aggregate_window);
            Reset_Model_State();
        }
        New_Object_Reset();
        Rename_Delete_Reset();
        Base_Select_Reset();
        MainWindowFixture::TearDown();
    }

    void Pop_Down_All() {
        Widget shells[] = {New_Object_Shell(),   Rename_Shell(),        Delete_Shell(),
                           csg_select_box.shell, wire_select_box.shell, agg_select_box.shell};
        // A shell is null until its dialog has been made, and a test rarely makes all six.
        for (Widget s : shells)
            if (s) XtPopdown(s);
        Pump();
    }

    // The instances of a window that Clear_Scene does not reach.
    static void Free_Window_Objects(WindowInfo *window) {
        Free_List(window->selected);
        window->selected = nullptr;
        Free_List(window->edit_list);
        window->edit_list = nullptr;
        // all_instances points at the list head. The head is moved on before its node is freed, so
        // the loop never reads a freed node.
        while (*window->all_instances) {
            InstanceList node = *window->all_instances;
            *window->all_instances = node->next;
            Free_Instance(Delete_Element(node));
        }
    }

    bool Up(Widget shell) {
        if (!shell) return false;
        XWindowAttributes a;
        Pump();
        // XtWindow gives no usable window before realization, so that test comes first. IsViewable
        // also requires the ancestors to be mapped.
        return XtIsRealized(shell) && XGetWindowAttributes(display(), XtWindow(shell), &a) &&
               a.map_state == IsViewable;
    }

    static Boolean Sensitive(Widget w) {
        Boolean s = False;
        XtVaGetValues(w, XtNsensitive, &s, NULL);
        return s;
    }

    // Runs the named entry of a main-window menu as choosing it does.
    void Choose(const char *menu, const char *entry) {
        Widget m = Menu(menu);
        ASSERT_NE(m, nullptr) << menu;
        Widget item = XtNameToWidget(m, entry);
        ASSERT_NE(item, nullptr) << entry;
        // The callbacks are called directly, so an insensitive entry would run too.
        XtCallCallbacks(item, XtNcallback, nullptr);
        Pump();
    }

    // Clicks the middle of a widget with the pointer.
    void Click_Middle(Widget w) {
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, NULL);
        Click(w, width / 2, height / 2);
        Pump();
    }

    std::vector<std::string> Names(InstanceList list) {
        std::vector<std::string> out;
        for (; list; list = list->next) out.push_back(list->instance->name);
        return out;
    }

    // The labels of the window's Edit-menu entries, as "name=label".
    std::vector<std::string> Entries(WindowInfo *window) {
        std::vector<std::string> out;
        EditMenuInfo *info = window->edit_menu;
        if (!info) return out;
        for (int i = 0; i < info->count; i++) {
            String label = nullptr;
            XtVaGetValues(info->entries[i], XtNlabel, &label, NULL);
            // The widget name stays with the entry while the label follows the object, as in
            // "editEntry2=Cone_0".
            out.push_back(std::string(XtName(info->entries[i])) + "=" + (label ? label : ""));
        }
        return out;
    }

    // A main-window object of a built-in type, selected.
    ObjectInstance *Selected_Object(int type, const char *name) {
        // Lists are filled by hand here, without Add_New_Instance, so tests that need an Edit-menu
        // entry must get it another way.
        ObjectInstance *obj =
            Create_Instance(&current_scene, current_scene.base_objects[type], name);
        Append_Element(main_window.all_instances, obj);
        Append_Element(&main_window.selected, obj);
        obj->flags |= SELECTED | DISPLAYED;
        return obj;
    }

    static bool Is_Member(int layer, ObjectInstance *obj) {
        Layer *l = Find_Layer(&current_scene, layer);
        // A missing layer gives the same answer as a layer without the object.
        if (!l) return false;
        for (int i = 0; i < l->count; i++)
            if (l->members[i] == obj) return true;
        return false;
    }
};

#endif
