// The windows' Edit menus: the record and popup made for a window's shell,
// entries that follow the edit list (added for new objects and by the Object
// menu's "Edit", removed with their nodes), the layer rule and the
// sensitivity of the Edit button.
#include "object_dialogs/objdlg_fixture.h"

#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeLine.h>

namespace {

class EditMenuTest : public ObjDlgFixture {
protected:
    ObjectInstance *New_Object(int type) {
        return Add_New_Instance(&main_window, current_scene.base_objects[type], 0);
    }
};

TEST_F(EditMenuTest, EachWindowGetsAMenuOnItsOwnShell) {
    EditMenuInfo *info = main_window.edit_menu;
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(XtName(info->menu), "EditMenu");
    EXPECT_TRUE(XtIsSubclass(info->menu, simpleMenuWidgetClass));
    EXPECT_EQ(XtParent(info->menu), main_window.shell);
    Widget line = XtNameToWidget(info->menu, "menuLine");
    ASSERT_NE(line, nullptr);
    Dimension line_width = 0, width = 0;
    XtVaGetValues(line, XtNlineWidth, &line_width, XtNwidth, &width, NULL);
    EXPECT_EQ(line_width, 4);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(info->count, 0);
    EXPECT_EQ(info->capacity, 5);
    EXPECT_STREQ(XtName(info->button), "editButton");
    EXPECT_FALSE(Sensitive(info->button));

    // Another window's menu hangs on that window's shell.
    Widget other = XtVaCreatePopupShell("aggShell", topLevelShellWidgetClass, top(), NULL);
    aggregate_window.shell = other;
    Create_Edit_Menu(&aggregate_window);
    ASSERT_NE(aggregate_window.edit_menu, nullptr);
    EXPECT_EQ(XtParent(aggregate_window.edit_menu->menu), other);
    Free_Edit_Menu(&aggregate_window);
    aggregate_window.shell = nullptr;
    EXPECT_EQ(aggregate_window.edit_menu, nullptr);
}

TEST_F(EditMenuTest, ObjectMenuEditListsTheSelectionOnce) {
    ObjectInstance *a = Selected_Object(cube_obj, "a");
    Selected_Object(sphere_obj, "b");
    Selected_Object(cone_obj, "c");
    current_scene.scene_changed = 0;
    Choose("ObjectMenu", "Edit");
    EXPECT_EQ(Entries(&main_window),
              (std::vector<std::string>{"editEntry0=a", "editEntry1=b", "editEntry2=c"}));
    EXPECT_EQ(Names(main_window.edit_list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Sensitive(main_window.edit_menu->button));
    // Already objects of the window: not added again, the scene unchanged.
    EXPECT_EQ(List_Length(*main_window.all_instances), 3);
    EXPECT_EQ(current_scene.scene_changed, 0);

    // Again, with one of them: nothing new.
    Free_List(main_window.selected);
    main_window.selected = nullptr;
    Append_Element(&main_window.selected, a);
    Choose("ObjectMenu", "Edit");
    EXPECT_EQ(main_window.edit_menu->count, 3);
}

TEST_F(EditMenuTest, RemovingClosesTheGapAndNamesMayRepeat) {
    New_Object(cube_obj);
    New_Object(cube_obj);
    New_Object(cube_obj);
    Remove_Edit_Instance(&main_window, main_window.edit_list);
    EXPECT_EQ(Entries(&main_window),
              (std::vector<std::string>{"editEntry1=Cube_1", "editEntry2=Cube_2"}));
    EXPECT_EQ(Names(main_window.edit_list), (std::vector<std::string>{"Cube_1", "Cube_2"}));
    EXPECT_EQ(main_window.edit_list->prev, nullptr);
    // The object stays in the window.
    EXPECT_EQ(List_Length(*main_window.all_instances), 3);

    New_Object(sphere_obj);
    EXPECT_EQ(Entries(&main_window),
              (std::vector<std::string>{"editEntry1=Cube_1", "editEntry2=Cube_2",
                                        "editEntry2=Sphere_0"}));

    // Removing from the middle and the end; a node of another list is refused.
    Remove_Edit_Instance(&main_window, main_window.edit_list->next);
    InstanceList foreign = nullptr;
    Append_Element(&foreign, (*main_window.all_instances)->instance);
    Remove_Edit_Instance(&main_window, foreign);
    EXPECT_EQ(main_window.edit_menu->count, 2);
    Free_List(foreign);
    Remove_Edit_Instance(&main_window, main_window.edit_list->next);
    EXPECT_TRUE(Sensitive(main_window.edit_menu->button));
    Remove_Edit_Instance(&main_window, main_window.edit_list);
    EXPECT_EQ(main_window.edit_list, nullptr);
    EXPECT_EQ(main_window.edit_menu->count, 0);
    EXPECT_FALSE(Sensitive(main_window.edit_menu->button));
}

TEST_F(EditMenuTest, EntriesGrowPastTheFirstFive) {
    for (int i = 0; i < 7; i++) New_Object(sphere_obj);
    EXPECT_EQ(main_window.edit_menu->count, 7);
    EXPECT_EQ(main_window.edit_menu->capacity, 10);
    EXPECT_EQ(Entries(&main_window)[6], "editEntry6=Sphere_6");
}

TEST_F(EditMenuTest, HiddenLayerObjectsGetNoEntry) {
    Add_Layer(&current_scene, 2, "Hidden", 0);
    ObjectInstance *hidden = Selected_Object(cube_obj, "hidden");
    Layer_Remove_Instance(&current_scene, NULL, 0, hidden);
    hidden->layer = 2;
    Layer_Add_Instance(&current_scene, NULL, 2, hidden);
    // Asked to edit it alone: no node, nothing to open.
    Choose("ObjectMenu", "Edit");
    EXPECT_EQ(main_window.edit_list, nullptr);
    EXPECT_EQ(main_window.edit_menu->count, 0);
    EXPECT_FALSE(Sensitive(main_window.edit_menu->button));
}

}  // namespace
