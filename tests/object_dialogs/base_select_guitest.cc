// The base-object choosers: built with their first picture, growing and
// shrinking with the bases, opened with a pending action that a press on a
// picture carries out, reached from the new-object chooser's buttons.
#include "object_dialogs/objdlg_fixture.h"

#include <X11/keysym.h>

#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "widgets/SimpleWire.h"

namespace {

class BaseSelectTest : public ObjDlgFixture {
protected:
    // A wireframe base with its picture, as the readers of OFF and scene
    // files make them.
    BaseObject *Wire_Base(const char *name) {
        BaseObject *base = Add_Wireframe_Base(&current_scene, name, Cube_Base_Wireframe(), NULL, 3);
        Base_Select_Add(base);
        return base;
    }
    // Builds an aggregate around a single cone member. One cube wireframe serves as the display
    // shape and as the source of the triangulation, so the picture does not show the member's own
    // shape.
    BaseObject *Aggregate_Base(const char *name) {
        InstanceList members = nullptr;
        Append_Element(&members, Create_Instance(&current_scene,
                                                 current_scene.base_objects[cone_obj], "member"));
        Wireframe *wire = Cube_Base_Wireframe();
        BaseObject *base =
            Add_Aggregate_Base(&current_scene, members, name, wire, Triangulate_Wireframe(wire), 0);
        Base_Select_Add(base);
        return base;
    }
    // Translates the buttons back to their bases in button order, so a comparison checks both
    // which bases have pictures and where they stand.
    std::vector<BaseObject *> Shown(BaseSelectBox *box) {
        std::vector<BaseObject *> out;
        for (int i = 0; i < box->count; i++) out.push_back(Picture_Base(box->buttons[i]));
        return out;
    }
};

TEST_F(BaseSelectTest, FirstPictureBuildsTheChooser) {
    // The action is stored even though there is no shell to pop up, so a null shell and a set
    // action are expected together.
    Base_Select_Popup(aggregate_obj, AGG_SELECT_DELETE);  // no bases: nothing shows
    EXPECT_EQ(agg_select_box.shell, nullptr);
    EXPECT_EQ(agg_select_box.action, AGG_SELECT_DELETE);

    BaseObject *mesh = Wire_Base("Mesh");
    BaseObject *group = Aggregate_Base("Group");
    struct Case {
        BaseSelectBox *box;
        const char *shell;
    } cases[] = {{&wire_select_box, "wireSelectShell"}, {&agg_select_box, "aggSelectShell"}};
    for (const Case &c : cases) {
        ASSERT_NE(c.box->shell, nullptr) << c.shell;
        EXPECT_STREQ(XtName(c.box->shell), c.shell);
        EXPECT_EQ(XtParent(c.box->shell), main_window.shell);
        String title = nullptr;
        XtVaGetValues(c.box->shell, XtNtitle, &title, NULL);
        EXPECT_STREQ(title, "CSG Select");
        ASSERT_EQ(c.box->count, 1);
        Widget picture = c.box->buttons[0];
        EXPECT_STREQ(XtName(picture), "baseNewObject");
        EXPECT_STREQ(XtName(XtParent(picture)), "baseSelectForm");
        Dimension w = 0, h = 0;
        XtVaGetValues(picture, XtNwidth, &w, XtNheight, &h, NULL);
        EXPECT_EQ(w, 118);
        EXPECT_EQ(h, 118);
        EXPECT_NE(XtNameToWidget(c.box->shell, "baseSelectOuterForm.baseSelectCancel"), nullptr);
    }
    EXPECT_EQ(Shown(&wire_select_box), std::vector<BaseObject *>{mesh});
    EXPECT_EQ(Shown(&agg_select_box), std::vector<BaseObject *>{group});
    // The three choosers are built independently: pictures for a wireframe and an aggregate base
    // leave the CSG one unbuilt.
    EXPECT_EQ(csg_select_box.shell, nullptr);

    Base_Select_Popup(wireframe_obj, WIRE_SELECT_DELETE);
    EXPECT_TRUE(Up(wire_select_box.shell));
    // A delete is pending at this point, so Cancel must close the chooser without carrying it out;
    // the base count below confirms that.
    Click_Middle(XtNameToWidget(wire_select_box.shell, "baseSelectOuterForm.baseSelectCancel"));
    EXPECT_FALSE(Up(wire_select_box.shell));
    EXPECT_EQ(current_scene.num_wireframe_bases, 1);
}

TEST_F(BaseSelectTest, PicturesGrowByFiveAndCloseGapsOnRemoval) {
    std::vector<BaseObject *> bases;
    const char *names[] = {"a", "b", "c", "d", "e", "f"};
    for (const char *n : names) bases.push_back(Wire_Base(n));
    EXPECT_EQ(wire_select_box.count, 6);
    // Room is added five at a time: the first picture makes space for 5, and the sixth raises it
    // to 10.
    EXPECT_EQ(wire_select_box.capacity, 10);

    // Deleting a base takes its picture out at the base's position.
    ASSERT_EQ(Delete_Wireframe_Base(NULL, bases[1]), 1);
    EXPECT_EQ(Shown(&wire_select_box),
              (std::vector<BaseObject *>{bases[0], bases[2], bases[3], bases[4], bases[5]}));
    // Five pictures remain, at positions 0 to 4, so 7 lies past the end and -1 before the start.
    // Both calls must leave the count at 5.
    Base_Select_Remove(wireframe_obj, 7);  // out of range: nothing
    Base_Select_Remove(wireframe_obj, -1);
    EXPECT_EQ(wire_select_box.count, 5);
}

TEST_F(BaseSelectTest, NewObjectChooserReachesTheWireChooser) {
    Choose("ObjectMenu", "New");
    Widget wire_button = XtNameToWidget(New_Object_Shell(), "newObjectsBox.newObjectWire");
    Widget csg_button = XtNameToWidget(New_Object_Shell(), "newObjectsBox.newObjectCSG");
    ASSERT_TRUE(wire_button && csg_button);
    EXPECT_FALSE(Sensitive(wire_button));  // no wireframe base yet
    EXPECT_FALSE(Sensitive(csg_button));
    // Closes the chooser so that choosing "New" again opens it anew and brings the buttons up to
    // date. The two button pointers stay good because the widgets are kept across the popdown.
    XtPopdown(New_Object_Shell());

    Wire_Base("Mesh");
    Choose("ObjectMenu", "New");
    EXPECT_TRUE(Sensitive(wire_button));
    Click_Middle(wire_button);
    EXPECT_FALSE(Up(New_Object_Shell()));
    ASSERT_TRUE(Up(wire_select_box.shell));
    // The action passed on by the new-object chooser; it makes the press on the picture create an
    // instance rather than delete or change a base.
    EXPECT_EQ(wire_select_box.action, SELECT_NEW_OBJECT);
    Click_Middle(wire_select_box.buttons[0]);
    EXPECT_FALSE(Up(wire_select_box.shell));
    EXPECT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"Mesh_0"});
    EXPECT_EQ(Entries(&main_window), std::vector<std::string>{"editEntry0=Mesh_0"});
}

TEST_F(BaseSelectTest, DigitKeyCountsForNewObjectsButNotForDelete) {
    BaseObject *mesh = Wire_Base("Mesh");
    Choose("ObjectMenu", "New");
    Click_Middle(XtNameToWidget(New_Object_Shell(), "newObjectsBox.newObjectWire"));
    ASSERT_TRUE(Up(wire_select_box.shell));
    // The key press is meant for the picture under the pointer, so the pointer is moved there
    // first.
    MoveTo(wire_select_box.buttons[0], 20, 20);
    PressKey(XK_3);
    Pump();
    EXPECT_EQ(Names(*main_window.all_instances),
              (std::vector<std::string>{"Mesh_0", "Mesh_1", "Mesh_2"}));

    // With instances the base cannot go; without them one key deletes it once.
    Clear_Scene(&current_scene, 0);
    Base_Select_Popup(wireframe_obj, WIRE_SELECT_DELETE);
    ASSERT_TRUE(Up(wire_select_box.shell));
    MoveTo(wire_select_box.buttons[0], 20, 20);
    // The same digit made three objects above. Here it must act once, because the first deletion
    // already removes the base and its picture, leaving nothing valid for a second or third.
    PressKey(XK_3);
    Pump();
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    EXPECT_EQ(wire_select_box.count, 0);
    // The base has been deleted, so mesh serves purely as a value to look up in the table, and -1
    // is the answer for a base that is not there.
    EXPECT_EQ(Base_Table_Index(&current_scene, mesh), -1);
    EXPECT_EQ(*main_window.all_instances, nullptr);
}

TEST_F(BaseSelectTest, ChangeBaseThroughTheWireChooser) {
    ObjectInstance *cube = Selected_Object(cube_obj, "box");
    BaseObject *mesh = Wire_Base("Mesh");
    Choose("ObjectMenu", "Change Base");
    Click_Middle(XtNameToWidget(New_Object_Shell(), "newObjectsBox.newObjectWire"));
    ASSERT_TRUE(Up(wire_select_box.shell));
    Click_Middle(wire_select_box.buttons[0]);
    EXPECT_EQ(cube->base, mesh);
    // The object keeps its name and its place as the sole instance: the wire chooser altered it
    // instead of adding a "Mesh_0".
    EXPECT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"box"});
}

TEST_F(BaseSelectTest, UnknownActionOnlyPopsDown) {
    Wire_Base("Mesh");
    // The 9 matches no action the chooser carries out. The press must still close the shell, while
    // the instance list stays empty and the base stays in the scene.
    Base_Select_Popup(wireframe_obj, 9);
    ASSERT_TRUE(Up(wire_select_box.shell));
    Click_Middle(wire_select_box.buttons[0]);
    EXPECT_FALSE(Up(wire_select_box.shell));
    EXPECT_EQ(*main_window.all_instances, nullptr);
    EXPECT_EQ(current_scene.num_wireframe_bases, 1);
    EXPECT_EQ(Picture_Base(main_window.shell), nullptr);  // not a picture
}

}  // namespace
