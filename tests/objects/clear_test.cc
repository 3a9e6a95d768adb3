/*
 * Checks how a scene is emptied: Clear_Scene with flag 0 removes the instances and keeps bases and
 * layers, with flag 1 it also strips the added bases and layers, and Delete_All_Bases deals with
 * the bases alone. The tests work on the globals current_scene, main_window and aggregate_window,
 * and begin with 12 bases. They add to the scene, make a clearing call, then compare lists and
 * counters. The last test first installs a table of logging hooks, so that the order of the calls
 * made to the windows can be compared too.
 */
#include "objects/clear.h"

#include <string>
#include <vector>

#include "objects/csg_types.h"
#include "model_test_fixture.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"

namespace {

using ClearTest = ModelTest;

// A scene: three objects in the main window (one selected, one on the edit
// list), a wireframe base, a user layer.
static void Build_Scene(ObjectInstance **objects) {
    for (int i = 0; i < 3; i++) {
        objects[i] = Create_Instance(&current_scene, current_scene.base_objects[i], "o");
        Append_Element(main_window.all_instances, objects[i]);
    }
    // all_instances is a pointer to a list head and is passed as it stands, while selected and
    // edit_list are heads themselves, so their address is taken.
    Append_Element(&main_window.selected, objects[0]);
    Append_Element(&main_window.edit_list, objects[1]);
    Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 0);
    Add_Layer(&current_scene, 2, "Mine", 1);
}

TEST_F(ClearTest, ClearObjectsKeepsBasesAndLayers) {
    ObjectInstance *objects[3];
    Build_Scene(objects);
    // Guards the last check of this test: scene_changed must be 1 beforehand, or finding 0 after
    // the clear would prove nothing.
    ASSERT_EQ(current_scene.scene_changed, 1);
    Clear_Scene(&current_scene, 0);
    EXPECT_EQ(*main_window.all_instances, nullptr);
    EXPECT_EQ(main_window.selected, nullptr);
    EXPECT_EQ(main_window.edit_list, nullptr);
    for (int i = 0; i < 3; i++) EXPECT_EQ(current_scene.base_objects[i]->num_instances, 0);
    EXPECT_EQ(current_scene.num_base_objects, 13);
    EXPECT_NE(Find_Base_Object(&current_scene, "Mesh"), nullptr);
    EXPECT_NE(Find_Layer(&current_scene, 2), nullptr);
    EXPECT_EQ(Find_Layer(&current_scene, 0)->count, 0);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(ClearTest, FullClearLeavesOnlyWhatAlwaysExists) {
    ObjectInstance *objects[3];
    Build_Scene(objects);
    Clear_Scene(&current_scene, 1);
    EXPECT_EQ(current_scene.num_base_objects, 12);
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    // A type such as cube_obj is also used as an index into base_objects, which works only while
    // the built-in of type i sits in slot i.
    for (int i = 0; i < NUM_BUILTIN_BASES; i++)
        EXPECT_EQ((int)current_scene.base_objects[i]->type, i);
    EXPECT_EQ(Find_Layer(&current_scene, 2), nullptr);
    ASSERT_NE(Find_Layer(&current_scene, 0), nullptr);
    ASSERT_NE(Find_Layer(&current_scene, 1), nullptr);
    EXPECT_STREQ(Find_Layer(&current_scene, 0)->name, "World");
    EXPECT_STREQ(Find_Layer(&current_scene, 1)->name, "Construction");
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(ClearTest, DeleteAllBasesGoesFromTheLastDown) {
    Delete_All_Bases(&current_scene);  // only the built-ins: nothing happens
    EXPECT_EQ(current_scene.num_base_objects, 12);

    // A CSG base, and an aggregate made later from an instance of it: the
    // aggregate must go first so that the CSG base has no instances left.
    ObjectInstance *leaf =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "leaf");
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->op = LEAF;
    node->instance = leaf;
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    // The CSG base lands in slot 12 and the aggregate in slot 13, so working down from the end
    // frees "member" before the CSG base is reached.
    BaseObject *csg = Add_CSG_Base(&current_scene, node, "Solid", 0, triangulated, NULL, 0, 0);
    InstanceList members = NULL;
    Append_Element(&members, Create_Instance(&current_scene, csg, "member"));
    Add_Aggregate_Base(&current_scene, members, "Group", Cube_Base_Wireframe(), NULL, 0);
    ASSERT_EQ(current_scene.num_base_objects, 14);

    Delete_All_Bases(&current_scene);
    EXPECT_EQ(current_scene.num_base_objects, 12);
    EXPECT_EQ(current_scene.num_csg_bases, 0);
    EXPECT_EQ(current_scene.num_aggregate_bases, 0);
    // leaf was the one cube instance made here, so a count of 0 shows that it went with the CSG
    // tree that held it.
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 0);
}

TEST_F(ClearTest, BaseStillInUseSurvivesDeleteAllBases) {
    BaseObject *w = Add_Wireframe_Base(&current_scene, "Used", Cube_Base_Wireframe(), NULL, 0);
    Add_Wireframe_Base(&current_scene, "Unused", Cube_Base_Wireframe(), NULL, 0);
    ObjectInstance *user = Create_Instance(&current_scene, w, "user");
    Delete_All_Bases(&current_scene);  // "Object has instances!" goes to standard error headless
    EXPECT_EQ(current_scene.num_base_objects, 13);
    EXPECT_EQ(current_scene.base_objects[12], w);
    Free_Instance(user);
}

// Records what the clearing asks of the windows.
struct ClearLog {
    std::vector<std::string> calls;
};
ClearLog clear_log;

const ClearHooks logging_clear = {
    [](WindowInfo *window, InstanceList node) {
        clear_log.calls.push_back(std::string("edit entry ") + node->instance->name +
                                  (window == &main_window ? " of main" : " of other"));
    },
    []() { clear_log.calls.push_back("csg window"); },
    []() {
        clear_log.calls.push_back("aggregate window");
        // Unlike the other hooks this one does real work: the aggregate window's list is emptied
        // here, and the test checks it afterwards.
        Clear_Window_Instances(&aggregate_window);
    },
    [](BaseObject *base) {
        clear_log.calls.push_back(std::string("delete ") + base->name);
        // Returning without deleting leaves the base in place, so the clearing must move on to the
        // next one rather than retry: "Later" is logged once, then "Mesh".
        return 0;
    },
    [](WindowInfo *window, InstanceList, int flags) {
        clear_log.calls.push_back(window == &main_window ? "redraw main " + std::to_string(flags)
                                                         : "redraw other");
    },
    []() { clear_log.calls.push_back("flush"); },
};

TEST_F(ClearTest, TheWindowsHearOfEveryStepInOrder) {
    ObjectInstance *objects[3];
    Build_Scene(objects);
    // Build_Scene names its three objects "o"; renaming the one on the edit list lets the log show
    // which instance the hook was given.
    objects[1]->name[0] = 'e';
    Add_Wireframe_Base(&current_scene, "Later", Cube_Base_Wireframe(), NULL, 0);
    Append_Element(aggregate_window.all_instances,
                   Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "a"));
    clear_log = ClearLog();
    Set_Clear_Hooks(&logging_clear);
    Clear_Scene(&current_scene, 1);
    // The installed table outlasts the test body, so it is taken out again before another test
    // clears a scene with hooks that refuse deletions.
    Set_Clear_Hooks(NULL);
    // The edit list is emptied even when the Edit menu leaves the node; the
    // CSG window is skipped while it does not exist; bases go from the last.
    EXPECT_EQ(clear_log.calls,
              (std::vector<std::string>{"edit entry e of main", "aggregate window", "delete Later",
                                        "delete Mesh", "redraw main 0", "flush"}));
    EXPECT_EQ(main_window.edit_list, nullptr);
    EXPECT_EQ(*aggregate_window.all_instances, nullptr);
    EXPECT_EQ(current_scene.num_base_objects, 14);  // the logging deletion refused both
}

}  // namespace
