// "Name" and "Delete" from the real Object menu: the rename walk with its
// three buttons and Return in the field, the confirmation and deletion of the
// selection with its Edit-menu entries, layers and references, and the
// refusal to delete an object that the open edit still follows.
#include "objects/program_exit.h"
#include "object_dialogs/objdlg_fixture.h"
#include "support/field_ink.h"

#include <X11/Xaw/Dialog.h>
#include <X11/keysym.h>

#include "edit/callbacks.h"
#include "edit/edit_types.h"
#include "view/point_select.h"

namespace {

// Answers the modal error popup from inside its own event loop.
struct PopupAnswer {
    // The timer is put on this context so that the popup's own event loop dispatches it.
    XtAppContext app;
    Widget top;
    // Title and message stay empty if no popup was answered, so a test that compares them fails
    // when none came up.
    std::string title;
    std::string message;
    int tries = 0;
};

// A timer callback that looks for a realized "Sorry" or "Error" popup below top. When it finds
// one, it records title and text and calls the Acknowledge callback, which lets the code that
// raised the popup go on. Otherwise it sets itself up again.
void Answer_Popup(XtPointer data, XtIntervalId *) {
    PopupAnswer *a = (PopupAnswer *)data;
    for (const char *title : {"Sorry", "Error"}) {
        Widget button =
            XtNameToWidget(a->top, (std::string(title) + ".errDialog.Acknowledge").c_str());
        if (!button || !XtIsRealized(button)) continue;
        Widget dialog = XtParent(button);
        String label = nullptr;
        XtVaGetValues(dialog, XtNlabel, &label, NULL);
        a->title = title;
        // The text is copied before the button's callback runs, because label points at a string
        // held by the widget.
        a->message = label ? label : "";
        XtCallCallbacks(button, XtNcallback, nullptr);
        return;
    }
    // Xt timers fire once, so each miss adds a new one. With 20 ms between tries and a limit of
    // 500, the search ends after about ten seconds.
    if (++a->tries < 500) XtAppAddTimeOut(a->app, 20, Answer_Popup, data);
}

// Works the rename and delete dialogs through their widgets. Objects come from Selected_Object
// when only list and selection matter, or from New_Selected when the test also looks at Edit-menu
// entries or layers.
class RenameDeleteTest : public ObjDlgFixture {
protected:
    Widget Name_Button(const char *button) {
        return XtNameToWidget(Rename_Shell(), (std::string("nameDialog.") + button).c_str());
    }
    std::string Shown_Name() {
        Widget dialog = XtNameToWidget(Rename_Shell(), "nameDialog");
        String value = XawDialogGetValueString(dialog);
        return value ? value : "";
    }
    void Set_Name(const char *text) {
        Widget value = XtNameToWidget(Rename_Shell(), "nameDialog.value");
        ASSERT_NE(value, nullptr);
        // This replaces the whole text at once; no key events are sent.
        XtVaSetValues(value, XtNstring, text, NULL);
    }
    void Press(const char *button) {
        Widget w = Name_Button(button);
        ASSERT_NE(w, nullptr) << button;
        Click_Middle(w);
    }
    // With an answer, the error popup that the deletion may raise is answered.
    void Confirm_Delete(PopupAnswer *answer = nullptr) {
        Choose("ObjectMenu", "Delete");
        ASSERT_TRUE(Up(Delete_Shell()));
        Widget confirm = XtNameToWidget(Delete_Shell(), "deleteDialog.Confirm");
        ASSERT_NE(confirm, nullptr);
        // The timer must be set before the click: the popup runs its event loop inside that click,
        // which would not return without an answer. The answer must stay alive while the timer is
        // pending.
        if (answer) XtAppAddTimeOut(app(), 20, Answer_Popup, answer);
        Click_Middle(confirm);
    }
    ObjectInstance *New_Selected(int type) {
        // Add_New_Instance also gives the object its Edit-menu entry and puts it on edit_list.
        // Only the selection is left to do by hand.
        ObjectInstance *obj = Add_New_Instance(&main_window, current_scene.base_objects[type], 0);
        Append_Element(&main_window.selected, obj);
        obj->flags |= SELECTED;
        return obj;
    }
};

// The dialog walks the selection in list order, one object for each answer. Return renames "first"
// to "Wheel", Cancel passes over "second", and Cancel All at "third" ends the walk before "fourth"
// is shown.
TEST_F(RenameDeleteTest, RenameWalkRenameCancelCancelAll) {
    ObjectInstance *a = Selected_Object(cube_obj, "first");
    ObjectInstance *b = Selected_Object(sphere_obj, "second");
    ObjectInstance *c = Selected_Object(cone_obj, "third");
    ObjectInstance *d = Selected_Object(cone_obj, "fourth");

    Choose("ObjectMenu", "Name");
    ASSERT_TRUE(Up(Rename_Shell()));
    EXPECT_EQ(Shown_Name(), "first");
    String title = nullptr;
    XtVaGetValues(Rename_Shell(), XtNtitle, &title, NULL);
    EXPECT_STREQ(title, "Rename");
    // Return in the field renames, as the button does.
    Set_Name("Wheel");
    Widget value = XtNameToWidget(Rename_Shell(), "nameDialog.value");
    // The pointer is put over the field so that the key press reaches it.
    MoveTo(value, 5, 5);
    PressKey(XK_Return);
    Pump();
    EXPECT_STREQ(a->name, "Wheel");
    EXPECT_EQ(current_scene.scene_changed, 1);

    ASSERT_TRUE(Up(Rename_Shell()));
    EXPECT_EQ(Shown_Name(), "second");
    Set_Name("ignored");
    Press("Cancel");
    EXPECT_STREQ(b->name, "second");

    ASSERT_TRUE(Up(Rename_Shell()));
    EXPECT_EQ(Shown_Name(), "third");
    Set_Name("ignored too");
    Press("Cancel All");
    EXPECT_FALSE(Up(Rename_Shell()));
    EXPECT_STREQ(c->name, "third");
    EXPECT_STREQ(d->name, "fourth");
    // A finished walk must leave no current object behind, as a later deletion could free it.
    EXPECT_EQ(Rename_Current(), nullptr);
}

// The field shows the name it proposes, and a new name shows in the Edit
// menu at once.
TEST_F(RenameDeleteTest, TheFieldShowsTheNameAndTheEditMenuFollowsTheRename) {
    ObjectInstance *a = Selected_Object(cube_obj, "first");
    Selected_Object(sphere_obj, "second");
    Choose("ObjectMenu", "Edit");  // two objects: listed, none edited
    ASSERT_EQ(Entries(&main_window),
              (std::vector<std::string>{"editEntry0=first", "editEntry1=second"}));

    Choose("ObjectMenu", "Name");
    ASSERT_TRUE(Up(Rename_Shell()));
    Widget value = XtNameToWidget(Rename_Shell(), "nameDialog.value");
    ASSERT_NE(value, nullptr);
    EXPECT_GT(kivo_test::InkOf(value).pixels, 0);
    kivo_test::ExpectFieldShowsText(app(), value, "first", "Wheel");
    Press("Rename");
    // After this rename the walk goes on to "second", and the Cancel below ends it. The first
    // entry keeps its widget name editEntry0; only its label changes.
    EXPECT_STREQ(a->name, "Wheel");
    Press("Cancel");
    EXPECT_EQ(Entries(&main_window),
              (std::vector<std::string>{"editEntry0=Wheel", "editEntry1=second"}));
}

TEST_F(RenameDeleteTest, NamesAreTakenAsTyped) {
    ObjectInstance *a = Selected_Object(cube_obj, "a");
    ObjectInstance *b = Selected_Object(cube_obj, "b");
    Choose("ObjectMenu", "Name");
    // An empty name is accepted as it is, not taken as a wish to keep the old one.
    Set_Name("");
    Press("Rename");
    // The dialog now shows the second object, so the long text goes to b. It must arrive uncut.
    Set_Name("a name much longer than any field would hold, and then some more of it");
    Press("Rename");
    EXPECT_STREQ(a->name, "");
    EXPECT_STREQ(b->name, "a name much longer than any field would hold, and then some more of it");
    EXPECT_FALSE(Up(Rename_Shell()));
}

TEST_F(RenameDeleteTest, NameWithoutSelectionShowsNothing) {
    Choose("ObjectMenu", "Name");
    EXPECT_FALSE(Up(Rename_Shell()));
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(RenameDeleteTest, ConfirmDeletesTheSelectionWithItsEntries) {
    ObjectInstance *a = New_Selected(cube_obj);    // Cube_0
    ObjectInstance *b = New_Selected(sphere_obj);  // Sphere_0
    // The third object is not selected and has to survive the deletion.
    Add_New_Instance(&main_window, current_scene.base_objects[cone_obj], 0);
    ASSERT_EQ(main_window.edit_menu->count, 3);
    // Cleared after the set-up, so the 1 checked below can only come from the deletion.
    current_scene.scene_changed = 0;

    Confirm_Delete();
    EXPECT_FALSE(Up(Delete_Shell()));
    EXPECT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"Cone_0"});
    EXPECT_EQ(Names(main_window.edit_list), std::vector<std::string>{"Cone_0"});
    // The surviving entry is not renumbered: it was made third, as editEntry2, and keeps that name
    // when the first two go.
    EXPECT_EQ(Entries(&main_window), std::vector<std::string>{"editEntry2=Cone_0"});
    EXPECT_TRUE(Sensitive(main_window.edit_menu->button));
    EXPECT_EQ(main_window.selected, nullptr);
    // Three objects were added and two deleted, so just the cone is left as a member of layer 0.
    EXPECT_EQ(Find_Layer(&current_scene, 0)->count, 1);
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 0);
    EXPECT_EQ(current_scene.scene_changed, 1);
    (void)a;
    (void)b;

    // The last one: the Edit button goes insensitive.
    Append_Element(&main_window.selected, (*main_window.all_instances)->instance);
    Confirm_Delete();
    EXPECT_EQ(*main_window.all_instances, nullptr);
    EXPECT_EQ(main_window.edit_menu->count, 0);
    EXPECT_FALSE(Sensitive(main_window.edit_menu->button));
}

TEST_F(RenameDeleteTest, CancelAndEmptySelectionDeleteNothing) {
    New_Selected(cube_obj);
    current_scene.scene_changed = 0;
    Choose("ObjectMenu", "Delete");
    ASSERT_TRUE(Up(Delete_Shell()));
    String title = nullptr;
    XtVaGetValues(Delete_Shell(), XtNtitle, &title, NULL);
    EXPECT_STREQ(title, "Delete");
    Click_Middle(XtNameToWidget(Delete_Shell(), "deleteDialog.Cancel"));
    EXPECT_FALSE(Up(Delete_Shell()));
    // Cancel leaves the selection as well as the object, so Delete can be chosen again.
    EXPECT_EQ(List_Length(*main_window.all_instances), 1);
    EXPECT_EQ(List_Length(main_window.selected), 1);

    // Only the selection list goes; the object stays in the window. The pointer is cleared because
    // the list is read again by the deletion.
    Free_List(main_window.selected);
    main_window.selected = nullptr;
    Confirm_Delete();  // asks, then changes nothing
    EXPECT_EQ(List_Length(*main_window.all_instances), 1);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(RenameDeleteTest, DeletingAReferencedObjectTurnsTheReferencesIntoPoints) {
    ObjectInstance *target = New_Selected(cube_obj);
    ObjectInstance *follower =
        Add_New_Instance(&main_window, current_scene.base_objects[sphere_obj], 0);
    // The sphere's constraint refers to the cube, which makes the sphere a dependent of the cube,
    // counted once on the next line.
    Constraint *c = Add_Test_Constraint(follower, 0, {{REFERENCE, target}});
    ASSERT_EQ(Dependent_Count(target, follower), 1);

    Confirm_Delete();
    EXPECT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"Sphere_0"});
    // The constraint keeps its one spec, which changes kind and loses its instance pointer, so
    // nothing refers to the freed cube. Reading c is valid because its owner, the sphere, was not
    // deleted.
    ASSERT_EQ(c->num_specs, 1);
    EXPECT_NE(c->specs[0].kind, REFERENCE);
    EXPECT_EQ(c->specs[0].target.instance, nullptr);
}

TEST_F(RenameDeleteTest, ObjectsTheEditFollowsAreKeptWithAMessage) {
    ObjectInstance *kept = New_Selected(cube_obj);
    New_Selected(sphere_obj);
    // The open edit moves this one along with the edited object.
    kept->flags |= DEPENDS_ON_EDIT;
    // Flag and list are both set by hand, as no edit is really open. Both are global or outlive
    // the check, so they are undone at the end.
    Append_Element(&dependents_list, kept);

    PopupAnswer answer{app(), top(), "", ""};
    Confirm_Delete(&answer);
    EXPECT_EQ(answer.title, "Sorry");
    // The message names the object that was kept and not the one that was deleted. A refusal for
    // one does not stop the rest of the selection from going.
    EXPECT_NE(answer.message.find("Cube_0"), std::string::npos) << answer.message;
    EXPECT_EQ(answer.message.find("Sphere_0"), std::string::npos) << answer.message;
    EXPECT_EQ(Names(*main_window.all_instances), std::vector<std::string>{"Cube_0"});
    EXPECT_EQ(Entries(&main_window), std::vector<std::string>{"editEntry0=Cube_0"});
    // The selection is emptied even for the kept object, and its flag is cleared to match.
    EXPECT_EQ(main_window.selected, nullptr);
    EXPECT_FALSE(kept->flags & SELECTED);
    EXPECT_EQ(dependents_list->instance, kept);

    Free_List(dependents_list);
    dependents_list = nullptr;
    kept->flags &= ~(unsigned)DEPENDS_ON_EDIT;
}

TEST_F(RenameDeleteTest, ObjectsOfferedForPickingAreKept) {
    ObjectInstance *offered = New_Selected(cube_obj);
    InstanceList candidates = nullptr;
    Append_Element(&candidates, offered);
    point_selection.window = &main_window;
    // The pick state borrows the list made here, so the test has to free it.
    point_selection.candidates = candidates;
    main_window.mode |= LOOK_PICK;
    EXPECT_NE(Delete_Refusal(offered, &main_window), nullptr);
    // No timer is waiting to answer a popup here, so popups are suppressed around the call. Its
    // result of 0 means that nothing was deleted.
    Set_Popups_Suppressed(1);
    EXPECT_EQ(Delete_Selected_Objects(&main_window), 0);
    Set_Popups_Suppressed(0);
    EXPECT_EQ(List_Length(*main_window.all_instances), 1);

    main_window.mode &= ~(uint32_t)LOOK_PICK;
    // The global pick state lets go of the list before it is freed.
    point_selection.window = nullptr;
    point_selection.candidates = nullptr;
    Free_List(candidates);
    // With the pick over, the same object may be deleted again: the refusal came from the state,
    // not from the object.
    EXPECT_EQ(Delete_Refusal(offered, &main_window), nullptr);
}

}  // namespace
