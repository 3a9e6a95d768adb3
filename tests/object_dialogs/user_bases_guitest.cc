// The commands on user bases: deleting, modifying, selecting their
// instances, changing the base of the selection and exporting.
#include "object_dialogs/user_bases.h"

#include <stdlib.h>

#include "csg/csg_tree.h"
#include "objects/csg_types.h"
#include "objects/model_test_fixture.h"
#include "objects/user_base_fixtures.h"
#include "objects/density.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "csg/csg_evaluate.h"

namespace {

using UserBasesTest = ModelTest;

// Each kind of user base is given one instance and must survive its own delete command, which
// reports the refusal by returning 0.
TEST_F(UserBasesTest, DeletingABaseInUseIsRefused) {
    BaseObject *csg = Make_CSG_Base("Blob");
    ObjectInstance *user = Own(Create_Instance(&current_scene, csg, "user"));
    EXPECT_EQ(Delete_CSG_Base(NULL, csg, 1), 0);
    // The twelve built-in bases fill places 0 to 11, so the first user base lands at 12 and the
    // later two at 13 and 14.
    EXPECT_EQ(Base_Table_Index(&current_scene, csg), 12);
    EXPECT_EQ(user->flags & SELECTED, 0u);  // shown while the message was up, cleared after
    EXPECT_EQ(current_scene.num_csg_bases, 1);

    BaseObject *w = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 0);
    Own(Create_Instance(&current_scene, w, "mesh user"));
    EXPECT_EQ(Delete_Wireframe_Base(NULL, w), 0);
    EXPECT_EQ(Base_Table_Index(&current_scene, w), 13);

    BaseObject *agg =
        Add_Aggregate_Base(&current_scene, Members(1), "Group", Cube_Base_Wireframe(), NULL, 0);
    Own(Create_Instance(&current_scene, agg, "group user"));
    EXPECT_EQ(Delete_Aggregate_Base(NULL, agg), 0);
    EXPECT_EQ(Base_Table_Index(&current_scene, agg), 14);
    EXPECT_EQ(Delete_User_Base(current_scene.base_objects[cube_obj]),
              0);  // built-ins are never deleted
}

TEST_F(UserBasesTest, DeletionFreesTheBaseAndMovesLaterOnesDown) {
    BaseObject *w0 = Add_Wireframe_Base(&current_scene, "W0", Cube_Base_Wireframe(), NULL, 0);
    BaseObject *w1 = Add_Wireframe_Base(&current_scene, "W1", Cube_Base_Wireframe(), NULL, 0);
    BaseObject *csg = Make_CSG_Base("Between");
    BaseObject *w2 = Add_Wireframe_Base(&current_scene, "W2", Cube_Base_Wireframe(), NULL, 0);
    // Positions count only bases of the same kind. The table holds W0, W1, Between, W2 at 12 to
    // 15, but W2 is at position 2 because the CSG base isn't counted.
    EXPECT_EQ(Base_Type_Position(&current_scene, w1), 1);  // its picture's place in the chooser
    EXPECT_EQ(Base_Type_Position(&current_scene, w2), 2);
    current_scene.scene_changed = 0;
    EXPECT_EQ(Delete_Wireframe_Base(NULL, w1), 1);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(current_scene.num_wireframe_bases, 2);
    // Twelve built-ins and three remaining user bases make 15. The entries after the deleted place
    // 13 each move down by one, so indices saved before a deletion no longer fit.
    EXPECT_EQ(current_scene.num_base_objects, 15);
    EXPECT_EQ(current_scene.base_objects[12], w0);
    EXPECT_EQ(current_scene.base_objects[13], csg);
    EXPECT_EQ(current_scene.base_objects[14], w2);
    EXPECT_EQ(Base_Type_Position(&current_scene, w2), 1);

    // The CSG base goes with its tree and the tree's leaf objects.
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 1);
    // The last argument decides the tree's fate: 1 frees it with the base, 0 leaves it to the
    // caller, as the next test shows.
    EXPECT_EQ(Delete_CSG_Base(NULL, csg, 1), 1);
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 0);
    EXPECT_EQ(current_scene.base_objects[sphere_obj]->num_instances, 0);
    EXPECT_EQ(current_scene.num_csg_bases, 0);

    // The three members are cones owned by the aggregate, so the cone's instance count tells
    // whether deletion freed them: 3 before, 0 after.
    BaseObject *agg =
        Add_Aggregate_Base(&current_scene, Members(3), "Group", Cube_Base_Wireframe(), NULL, 0);
    EXPECT_EQ(current_scene.base_objects[cone_obj]->num_instances, 3);
    EXPECT_EQ(Delete_Aggregate_Base(NULL, agg), 1);
    EXPECT_EQ(current_scene.base_objects[cone_obj]->num_instances, 0);
    EXPECT_EQ(current_scene.num_aggregate_bases, 0);
}

TEST_F(UserBasesTest, ModifyWithoutInstancesHandsTheTreeBack) {
    ObjectInstance *leaves[2];
    BaseObject *csg = Make_CSG_Base("Blob", leaves);
    // The tree pointer is taken before the call because the base is gone afterwards and csg must
    // not be read again.
    CSGNode *tree = (CSGNode *)csg->tree;
    EXPECT_EQ(Delete_CSG_Base(NULL, csg, 0), 1);
    EXPECT_EQ(current_scene.num_base_objects, 12);
    EXPECT_EQ(current_scene.num_csg_bases, 0);
    // The leaves live on in the tree, which now belongs to the CSG window.
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 1);
    EXPECT_EQ(tree->left->instance, leaves[0]);
    // The test took over the tree, so it has to free it, leaves included.
    Free_CSG_Tree(tree, 1);
}

TEST_F(UserBasesTest, ModifyWithInstancesAsksAndRemembersTheBase) {
    BaseObject *csg = Make_CSG_Base("Blob");
    ObjectInstance *shown = Make(12, "shown");  // in the main window
    // Made without being put in a window's list, this instance still uses the base but can't be
    // selected or marked.
    ObjectInstance *leaf_only = Create_Instance(&current_scene, csg, "inside another tree");
    // The result is 1 here too, although nothing has been deleted: with instances present the
    // command only opens the question and remembers the base until Modify_Base_Answer is called.
    EXPECT_EQ(Delete_CSG_Base(NULL, csg, 0), 1);
    EXPECT_EQ(Modify_Dialog_Base(), csg);
    EXPECT_EQ(Base_Table_Index(&current_scene, csg), 12);  // still there while the dialog is up
    EXPECT_NE(shown->flags & SELECTED, 0u);
    EXPECT_NE(shown->flags & MARKED, 0u);
    EXPECT_EQ(leaf_only->flags & MARKED, 0u);  // in no window
    Modify_Base_Answer(MODIFY_CANCEL);
    EXPECT_EQ(shown->flags & SELECTED, 0u);
    EXPECT_NE(shown->flags & MARKED, 0u);  // Cancel leaves the marks
    EXPECT_EQ(Modify_Dialog_Base(), nullptr);
    // No window or tree holds this instance, so the test frees it itself.
    Free_Instance(leaf_only);

    // Only instances outside the windows: nothing to mark.
    EXPECT_EQ(Mark_Base_Instances(current_scene.base_objects[torus_obj]), 0);
}

TEST_F(UserBasesTest, ChangeOfBaseOfTheSelection) {
    ObjectInstance *a = Make(cube_obj);
    ObjectInstance *b = Make(cone_obj);
    // The chosen base is applied to the selection of the window set here, so this has to come
    // before Change_Base_Chosen.
    Set_Change_Base_Window(&main_window);
    Change_Base_Chosen(NULL, current_scene.base_objects[plane_obj]);  // empty selection: nothing
    EXPECT_EQ(a->base, current_scene.base_objects[cube_obj]);
    Append_Element(&main_window.selected, a);
    Append_Element(&main_window.selected, b);
    Change_Base_Chosen(NULL, current_scene.base_objects[plane_obj]);
    EXPECT_EQ(a->base, current_scene.base_objects[plane_obj]);
    EXPECT_EQ(b->base, current_scene.base_objects[plane_obj]);
    ObjectInstance camera_like;
    // Zeroing gives the instance a NULL base, the state Change_Instance_Base must recognise and
    // leave as it is.
    memset(&camera_like, 0, sizeof(camera_like));
    Change_Instance_Base(&camera_like, current_scene.base_objects[cube_obj], 0,
                         NULL);  // no base: left alone
    EXPECT_EQ(camera_like.base, nullptr);
}

TEST_F(UserBasesTest, SelectBaseInstancesSetsAndClears) {
    ObjectInstance *a = Make(cone_obj);
    ObjectInstance *b = Make(cone_obj);
    ObjectInstance *c = Make(cube_obj);
    Select_Base_Instances(current_scene.base_objects[cone_obj], 1);
    EXPECT_NE(a->flags & SELECTED, 0u);
    EXPECT_NE(b->flags & SELECTED, 0u);
    // The cube shows that selection goes by base and not by window membership.
    EXPECT_EQ(c->flags & SELECTED, 0u);
    Select_Base_Instances(current_scene.base_objects[cone_obj], 0);
    EXPECT_EQ(a->flags & SELECTED, 0u);
}

TEST_F(UserBasesTest, CancelledExportWritesNothing) {
    BaseObject *w = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 0);
    Export_Base(NULL, w);  // without a display the format dialog answers Cancel
    Export_Base_As(w, FORMAT_CANCEL);
    // A missing base must be tolerated even with a real format.
    Export_Base_As(NULL, FORMAT_KIVO);
    EXPECT_EQ(Base_Table_Index(&current_scene, w), 12);
}

}  // namespace
