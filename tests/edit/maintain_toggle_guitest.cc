// The edit window's "Maintain" toggle: clicking it sets whether dependents
// follow, and turning it on during an edit brings them up to date at once.
#include "support/xfixture.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Toggle.h>

#include "edit/callbacks.h"
#include "edit/callbacks_fixture.h"
#include "edit/edit_session.h"
#include "edit/undo.h"

namespace {

// The edit stack, the main window's mode and the model are globals, so the fixture resets them on
// both sides of a test.
class MaintainToggleTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip in the base class only leaves the base's own SetUp, so this one has to return by
        // itself.
        if (IsSkipped()) return;
        Reset_Model_State();
        Callbacks_Reset();
    }
    void TearDown() override {
        // Asks for the current edit anew each round and frees its undo stacks while the edit is
        // still on the stack; the loop ends when no edit is left.
        while (EditInfo *edit = Current_Edit()) {
            Free_Undo_Stacks(edit);
            Edit_Pop(edit);
        }
        Edit_Stack_Reset();
        // Freed only after the edits are gone, because an edit was pushed with a node of this
        // list.
        Free_List(elements);
        elements = NULL;
        main_window.mode &= ~(uint32_t)EDIT;
        Callbacks_Reset();
        Reset_Model_State();
        XFixture::TearDown();
    }

    ObjectInstance *Place(Vector p, const char *name) {
        ObjectInstance *o =
            Create_Instance(&current_scene, current_scene.base_objects[cube_obj], name);
        Append_Element(main_window.all_instances, o);
        Transformation t = TIdentity();
        t.displacement = p;
        Transform_Instance(o, t, 1);
        return o;
    }

    Widget Maintain_Toggle() {
        // The toggle starts set, so the first click turns Maintain off and the second turns it on
        // again.
        Widget toggle = XtVaCreateManagedWidget("editShellMaintain", toggleWidgetClass, top(),
                                                XtNlabel, "Maintain", XtNstate, True, NULL);
        XtAddCallback(toggle, XtNcallback, (XtCallbackProc)Maintain_Toggle_Callback, NULL);
        RealizeAndWait(top());
        return toggle;
    }

    InstanceList elements = NULL;
};

TEST_F(MaintainToggleTest, TurningMaintainOnDuringAnEditCatchesUp) {
    ObjectInstance *a = Place(Vec(0, 0, 0), "A");
    ObjectInstance *b = Place(Vec(0, 3, 0), "B");
    // Holds B at A's position plus (0, 3, 0): once A is at (2, 0, 0), B belongs at (2, 3, 0).
    Pin_To(b, ORIGIN_FEATURE, a, Vec(0, 3, 0));
    Widget toggle = Maintain_Toggle();

    Click(toggle, 5, 5);
    EXPECT_EQ(0, maintain_enabled);

    // An edit of A moves it while Maintain is off: B stays behind.
    main_window.mode |= EDIT;
    Edit_Push(&main_window, Append_Element(&elements, a));
    Move_By(a, Vec(2, 0, 0));
    Expect_Near(Vec(0, 3, 0), b->transform.displacement);

    Click(toggle, 5, 5);
    EXPECT_EQ(1, maintain_enabled);
    Expect_Near(Vec(2, 3, 0), b->transform.displacement);
}

TEST_F(MaintainToggleTest, OutsideAnEditTheToggleOnlySetsTheFlag) {
    ObjectInstance *a = Place(Vec(0, 0, 0), "A");
    ObjectInstance *b = Place(Vec(0, 3, 0), "B");
    Pin_To(b, ORIGIN_FEATURE, a, Vec(0, 3, 0));
    Widget toggle = Maintain_Toggle();
    Click(toggle, 5, 5);
    // No edit has been pushed here, so the second click has nothing to catch up with and B stays
    // at (0, 3, 0).
    Move_By(a, Vec(2, 0, 0));
    Click(toggle, 5, 5);
    EXPECT_EQ(1, maintain_enabled);
    Expect_Near(Vec(0, 3, 0), b->transform.displacement);
    EXPECT_EQ(nullptr, dependents_list);
}

}  // namespace
