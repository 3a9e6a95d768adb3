// The new-object chooser driven through the real Object menu entries and
// pointer and key events on its pictures: the road of a new object into the
// model, the view, the Edit menu and layer 0; counts from digit keys; the
// pictures' sensitivity per window; the change-base mode; names from the
// per-type counters.
#include "object_dialogs/objdlg_fixture.h"

#include <X11/Xaw/Form.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "objects/attributes.h"
#include "objects/unit_wireframes.h"
#include "widgets/SimpleWire.h"

namespace {

// Most tests open the chooser from the Object menu, act on one of its pictures, and follow the new
// object into the window's instance list, edit list and Edit menu. One shell serves every window
// and both modes, new object and change base, so what one opening set can still hold at the next.
// Choosing a picture takes the shell down, and a further object needs the menu again. Where the
// chooser itself does not matter, tests call Add_New_Instance directly.
class NewObjectTest : public ObjDlgFixture {
protected:
    // Gives nullptr before the chooser has been made. The Cancel button is found the same way,
    // being a child of the same box.
    Widget Picture(const char *name) {
        Widget shell = New_Object_Shell();
        return shell ? XtNameToWidget(shell, (std::string("newObjectsBox.") + name).c_str())
                     : nullptr;
    }

    // "New" from the Object menu, then a click on the picture.
    void New_Through_Menu(const char *picture) {
        Choose("ObjectMenu", "New");
        ASSERT_TRUE(Up(New_Object_Shell()));
        Widget w = Picture(picture);
        ASSERT_NE(w, nullptr);
        Click_Middle(w);
    }

    // The view's pixels, row by row.
    std::vector<unsigned long> Snapshot() {
        Dimension w = 0, h = 0;
        XtVaGetValues(main_window.view_widget, XtNwidth, &w, XtNheight, &h, NULL);
        std::vector<unsigned long> out;
        XImage *image =
            XGetImage(display(), XtWindow(main_window.view_widget), 0, 0, w, h, AllPlanes, ZPixmap);
        // Without an image the result is empty, and Changed_Pixels then finds no changes either
        // inside or outside.
        if (!image) return out;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) out.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return out;
    }
    // Pixels that changed between two snapshots, inside and outside a box
    // (with a pixel of slack for line ends).
    void Changed_Pixels(const std::vector<unsigned long> &before,
                        const std::vector<unsigned long> &after, ScreenBox box, long *inside,
                        long *outside) {
        // The width turns an index back into a place: with w = 400, index 805 is x = 5, y = 2.
        // Both snapshots must be of the same view size for this to hold.
        Dimension w = 0;
        XtVaGetValues(main_window.view_widget, XtNwidth, &w, NULL);
        for (size_t i = 0; i < before.size() && i < after.size(); i++) {
            if (before[i] == after[i]) continue;
            int x = (int)(i % w), y = (int)(i / w);
            bool in = x >= box.min_x - 1 && x <= box.max_x + 1 && y >= box.min_y - 1 &&
                      y <= box.max_y + 1;
            // Adds to the caller's counts without clearing them, so they must start at 0.
            ++*(in ? inside : outside);
        }
    }
};

TEST_F(NewObjectTest, RoadOfANewCubeThroughTheChooser) {
    // Taken before the object exists, so that every later difference comes from adding it.
    std::vector<unsigned long> before = Snapshot();
    New_Through_Menu("cubeNewObject");

    EXPECT_FALSE(Up(New_Object_Shell()));
    ASSERT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"Cube_0"});
    ObjectInstance *cube = (*main_window.all_instances)->instance;
    EXPECT_EQ(cube->base, current_scene.base_objects[cube_obj]);
    EXPECT_EQ(cube->layer, 0);
    EXPECT_TRUE(Is_Member(0, cube));
    EXPECT_TRUE(cube->flags & DISPLAYED);
    ASSERT_NE(cube->attributes, nullptr);
    // Set for objects made in the main window; other windows leave it at 0.
    EXPECT_EQ(cube->attributes->defined, 1);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(Names(main_window.edit_list), std::vector<std::string>{"Cube_0"});
    EXPECT_EQ(Entries(&main_window), std::vector<std::string>{"editEntry0=Cube_0"});
    Widget edit_button = XtNameToWidget(main_window_form, "editButton");
    ASSERT_NE(edit_button, nullptr);
    EXPECT_EQ(main_window.edit_menu->button, edit_button);
    EXPECT_TRUE(Sensitive(edit_button));
    EXPECT_EQ(XtParent(main_window.edit_menu->menu), main_window.shell);
    // Drawn in the view, and given a box on the screen.
    ASSERT_LT(cube->screen_box.min_x, cube->screen_box.max_x);
    long inside = 0, outside = 0;
    Changed_Pixels(before, Snapshot(), cube->screen_box, &inside, &outside);
    EXPECT_GT(inside, 100);
    // Exactly none: adding the cube must not disturb the rest of the view.
    EXPECT_EQ(outside, 0);

    // The second cube takes the next number and goes to the end of both the list and the menu.
    New_Through_Menu("cubeNewObject");
    EXPECT_EQ(Names(*main_window.all_instances), (std::vector<std::string>{"Cube_0", "Cube_1"}));
    EXPECT_EQ(Entries(&main_window),
              (std::vector<std::string>{"editEntry0=Cube_0", "editEntry1=Cube_1"}));
}

TEST_F(NewObjectTest, DigitKeysMakeThatManyAndZeroMakesTen) {
    Choose("ObjectMenu", "New");
    ASSERT_TRUE(Up(New_Object_Shell()));
    // X sends a key to the window under the pointer, so the pointer has to rest on the picture
    // before the digit is pressed. No click is involved.
    MoveTo(Picture("sphereNewObject"), 10, 10);
    PressKey(XK_3);
    Pump();
    EXPECT_EQ(Names(*main_window.all_instances),
              (std::vector<std::string>{"Sphere_0", "Sphere_1", "Sphere_2"}));
    EXPECT_FALSE(Up(New_Object_Shell()));

    Choose("ObjectMenu", "New");
    MoveTo(Picture("coneNewObject"), 10, 10);
    PressKey(XK_0);
    Pump();
    // Three spheres and then ten cones, as the digit 0 stands for ten.
    EXPECT_EQ(List_Length(*main_window.all_instances), 13);
    EXPECT_EQ(main_window.edit_menu->count, 13);  // grown past its first five places
    // Entries are numbered from 0, so the thirteenth is editEntry12.
    EXPECT_STREQ(XtName(main_window.edit_menu->entries[12]), "editEntry12");
    EXPECT_EQ(current_scene.Instance_Counters[cone_obj], 10);

    // A count of 0 or less makes nothing.
    New_Object_Select(Picture("cubeNewObject"), nullptr, (XtPointer)0);
    // The count travels in the pointer argument; going through intptr_t widens the negative number
    // to pointer size first.
    New_Object_Select(Picture("cubeNewObject"), nullptr, (XtPointer)(intptr_t)-2);
    EXPECT_EQ(List_Length(*main_window.all_instances), 13);
}

TEST_F(NewObjectTest, OpenShapesAreInsensitiveOnlyForTheCSGWindow) {
    const char *open_shapes[] = {"planeNewObject", "triangleNewObject", "bezierNewObject"};
    // The window passed here decides the sensitivity; these three shapes are blocked while the
    // closed cube stays available.
    New_Object_Callback(nullptr, &csg_window, nullptr);
    ASSERT_TRUE(Up(New_Object_Shell()));
    for (const char *name : open_shapes) EXPECT_FALSE(Sensitive(Picture(name))) << name;
    EXPECT_TRUE(Sensitive(Picture("cubeNewObject")));
    Widget cancel = Picture("newObjectCancel");
    ASSERT_NE(cancel, nullptr);
    Click_Middle(cancel);
    EXPECT_FALSE(Up(New_Object_Shell()));
    EXPECT_EQ(*main_window.all_instances, nullptr);

    // Change Base keeps what the last "New" set; "New" from the main window resets it.
    Choose("ObjectMenu", "Change Base");
    // The CSG window was the last to use "New", so the plane is still blocked although this
    // opening came from the main window.
    EXPECT_FALSE(Sensitive(Picture("planeNewObject")));
    XtPopdown(New_Object_Shell());
    Choose("ObjectMenu", "New");
    for (const char *name : open_shapes) EXPECT_TRUE(Sensitive(Picture(name))) << name;
    EXPECT_EQ(New_Object_Window(), &main_window);
}

TEST_F(NewObjectTest, PicturesShowTheirBasesAndShareTheShell) {
    Choose("ObjectMenu", "New");
    struct Case {
        const char *name;
        int type;
    } cases[] = {{"cubeNewObject", cube_obj},         {"sphereNewObject", sphere_obj},
                 {"cylinderNewObject", cylinder_obj}, {"coneNewObject", cone_obj},
                 {"torusNewObject", torus_obj},       {"planeNewObject", plane_obj},
                 {"triangleNewObject", triangle_obj}, {"bezierNewObject", bezier_obj}};
    Widget form = XtNameToWidget(New_Object_Shell(), "newObjectsBox");
    int d = 0;
    // The form's own spacing enters the expected sizes, so the test holds for other settings of
    // it.
    XtVaGetValues(form, XtNdefaultDistance, &d, NULL);
    for (const Case &c : cases) {
        Widget w = Picture(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // Four columns and three rows share the space, with fractions cut off. With d = 4 the
        // width is (540 - 20 - 8) / 4 = 128 and the height (300 - 20 - 8) / 3 = 90.
        EXPECT_EQ(Picture_Base(w), current_scene.base_objects[c.type]) << c.name;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, NULL);
        // Without a geometry resource the chooser takes 540x300.
        EXPECT_EQ(width, (540 - 5 * d - 8) / 4) << c.name;
        EXPECT_EQ(height, (300 - 5 * d - 8) / 3) << c.name;
    }
    // Second row under the first.
    Widget above = nullptr;
    // With four pictures to a row, the plane is second in its row and so hangs below the sphere,
    // second in the first.
    XtVaGetValues(Picture("planeNewObject"), XtNfromVert, &above, NULL);
    EXPECT_EQ(above, Picture("sphereNewObject"));
    EXPECT_EQ(XtParent(New_Object_Shell()), main_window.shell);
}

TEST_F(NewObjectTest, ChangeBaseModeChangesTheSelectionAndMakesNothing) {
    ObjectInstance *cube = Selected_Object(cube_obj, "box");
    Choose("ObjectMenu", "Change Base");
    ASSERT_TRUE(Up(New_Object_Shell()));
    EXPECT_EQ(New_Object_Mode(), NEW_OBJECT_CHANGE_BASE);
    Click_Middle(Picture("sphereNewObject"));
    // The same object gets the new base and keeps its name "box"; no counter name such as Sphere_0
    // appears.
    EXPECT_EQ(cube->base, current_scene.base_objects[sphere_obj]);
    EXPECT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"box"});
    EXPECT_FALSE(Up(New_Object_Shell()));
}

TEST_F(NewObjectTest, HiddenLayerObjectsAreAddedButNotShownNorListed) {
    // Has to come before the object is added, since the visibility of its layer decides then
    // whether it is shown and listed.
    Set_Layer_Visible(0, 0, &main_window);
    ObjectInstance *cube = Add_New_Instance(&main_window, current_scene.base_objects[cube_obj], 0);
    EXPECT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"Cube_0"});
    EXPECT_FALSE(cube->flags & DISPLAYED);
    EXPECT_EQ(main_window.edit_list, nullptr);
    EXPECT_EQ(main_window.edit_menu->count, 0);
    // With no entries there is nothing to open, so the Edit button stays off.
    EXPECT_FALSE(Sensitive(main_window.edit_menu->button));
    EXPECT_EQ(current_scene.scene_changed, 1);
    // Showing the layer again does not put it on the menu.
    Set_Layer_Visible(0, 1, &main_window);
    // The menu is filled when an object is added, not when its layer is shown.
    EXPECT_EQ(main_window.edit_menu->count, 0);
}

TEST_F(NewObjectTest, CountersOnlyEverGoUp) {
    Add_New_Instance(&main_window, current_scene.base_objects[torus_obj], 0);
    // Copies count too, and clearing the scene sets nothing back.
    ObjectInstance *copy = Copy_Instance((*main_window.all_instances)->instance);
    Append_Element(main_window.all_instances, copy);
    Clear_Scene(&current_scene, 0);
    ObjectInstance *torus =
        Add_New_Instance(&main_window, current_scene.base_objects[torus_obj], 0);
    EXPECT_STREQ(torus->name, "Torus_2");

    // User bases use their own name with the counter of their kind.
    BaseObject *mesh = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 3);
    BaseObject *grid = Add_Wireframe_Base(&current_scene, "Grid", Cube_Base_Wireframe(), NULL, 3);
    EXPECT_STREQ(Add_New_Instance(&main_window, mesh, 0)->name, "Mesh_0");
    EXPECT_STREQ(Add_New_Instance(&main_window, grid, 0)->name, "Grid_1");
    // A pattern-like base name is taken as text.
    BaseObject *odd = Add_Wireframe_Base(&current_scene, "%s%n%d", Cube_Base_Wireframe(), NULL, 3);
    // The name must reach the formatting as an argument and never as the format itself, where %s
    // and %n would read and write through arguments that are not there.
    EXPECT_STREQ(Add_New_Instance(&main_window, odd, 0)->name, "%s%n%d_2");
}

TEST_F(NewObjectTest, OtherWindowsGetNoDefinedAttributes) {
    ObjectInstance *obj =
        Add_New_Instance(&aggregate_window, current_scene.base_objects[sphere_obj], 0);
    ASSERT_NE(obj, nullptr);
    // The attributes exist but are not marked as defined, unlike those of an object made in the
    // main window.
    EXPECT_EQ(obj->attributes->defined, 0);
    EXPECT_EQ(Names(*aggregate_window.all_instances), std::vector<std::string>{"Sphere_0"});
    // The object belongs to the window it was made in and must not turn up in the main one.
    EXPECT_EQ(*main_window.all_instances, nullptr);
}

}  // namespace
