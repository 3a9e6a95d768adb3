// The two modal dialogs every new base goes through, with real widgets and
// real pointer and key events: the "Object Name:" dialog (proposal, typed
// name, Cancel, and the refusal of empty and taken names) and the
// reference-point shell (picking a shown vertex, Cancel, the full
// wireframe of a CSG tree, and a picture that fits the view).
#include "object_dialogs/objdlg_fixture.h"
#include "support/new_base_steps.h"

#include <X11/Xaw/Text.h>

#include <string.h>

#include <string>

#include "dialogs/dialog_utils.h"
#include "objects/base_objects.h"
#include "objects/instances.h"
#include "objects/unit_wireframes.h"
#include "object_dialogs/user_bases.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

using namespace new_base_steps;

// Ask_Object_Name and Select_Reference_Point return only when their dialog is answered, so a test
// cannot act after the call. Each test therefore prepares a vector of steps and hands it to Run,
// where a ModalDriver works through them while the call waits. A step returns false while what it
// needs is not on the screen yet, and true once it has acted. Steps write what they saw into the
// test's locals by reference, and the checks follow when Run is back.
class NewBaseDialogsTest : public ObjDlgFixture {
protected:
    void TearDown() override {
        Object_Name_Dialog_Reset();
        Reference_Point_Reset();
        ObjDlgFixture::TearDown();
    }
    // `body` holds the waiting call. The Pump afterwards handles events still queued when the
    // dialog closes, so a check for a hidden shell sees the final state.
    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        kivo_test::ModalDriver driver(app(), [this] { End_New_Base_Dialogs(top()); });
        driver.Run(std::move(steps), body);
        Pump();
    }
    // Takes the first vector by value, so a caller can pass its own steps and assign the result
    // back to them.
    static std::vector<Step> Then(std::vector<Step> a, const std::vector<Step> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // A unit cube's wireframe moved by the offset, its edge table built.
    static Wireframe *Cube_At(Vector offset) {
        Wireframe *w = Cube_Base_Wireframe();
        // Goes up to num_vertices and not num_real_vertices, so the reference vertex at the end
        // moves along with the corners.
        for (int i = 0; i < w->num_vertices; i++) w->vertices[i] = VAdd(w->vertices[i], offset);
        Wireframe_Build_Edges(w);
        return w;
    }
};

TEST_F(NewBaseDialogsTest, NameDialogGivesTheTypedNameOrNothing) {
    std::string proposed;
    char *answer = NULL;
    Run(Name_Steps(&proposed, "Gear"), [&] { answer = Ask_Object_Name("CSG_3"); });
    EXPECT_EQ(proposed, "CSG_3");
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "Gear");
    // The shell is only hidden after an answer, so this asks whether it can be seen and not
    // whether it exists.
    EXPECT_FALSE(kivo_test::Viewable(Object_Name_Shell()));

    // The proposal itself, taken with the button; then Cancel.
    Run(Name_Steps(NULL, NULL, "Complete"), [&] { answer = Ask_Object_Name("Aggregate_0"); });
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "Aggregate_0");
    Run(Name_Steps(NULL, NULL, "Cancel"), [&] { answer = Ask_Object_Name("CSG_4"); });
    // `answer` still held the previous name, so the NULL can only come from this call.
    EXPECT_EQ(answer, nullptr);
}

TEST_F(NewBaseDialogsTest, NameDialogRefusesEmptyAndTakenNamesAndAsksAgain) {
    ASSERT_NE(Find_Base_Object(&current_scene, "cube"), nullptr);
    std::string first, second, shown_again;
    char *answer = NULL;
    // One call to Ask_Object_Name covers all of these steps: "cube" is refused, then the empty
    // name, and "cube2" ends it.
    std::vector<Step> steps = Name_Steps(NULL, "cube");
    steps.push_back(Acknowledge_Step(top(), &first));
    // Shown again with the refused text, so that it can be mended.
    steps = Then(steps, Name_Steps(&shown_again, ""));
    steps.push_back(Acknowledge_Step(top(), &second));
    steps = Then(steps, Name_Steps(NULL, "cube2"));
    Run(steps, [&] { answer = Ask_Object_Name("CSG_0"); });
    EXPECT_EQ(first, "An object of that name exists.");
    EXPECT_EQ(shown_again, "cube");
    EXPECT_EQ(second, "An object needs a name.");
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "cube2");
}

TEST_F(NewBaseDialogsTest, NameFieldIsTallEnoughForItsFont) {
    Run(Name_Steps(NULL, NULL, "Cancel"), [&] { Ask_Object_Name("x"); });
    // The dialog has been cancelled, but its widgets remain and can still be measured.
    Widget value = Name_Widget("value");
    ASSERT_NE(value, nullptr);
    Dimension height = 0;
    XtVaGetValues(value, XtNheight, &height, NULL);
    EXPECT_GE((int)height, Text_Field_Height(value));
}

TEST_F(NewBaseDialogsTest, PickedVertexIsTheResultAndTheShellGoes) {
    Wireframe *w = Cube_At(Vec(2, 0, 0));
    Vector corner = w->vertices[6];
    // Starts at -2, which is neither a vertex index nor the -1 of Cancel, so a result that was
    // never set would show.
    int shown_index = -1, result = -2;
    std::vector<Step> steps = Pick_Steps(corner, 1, &shown_index);
    Run(steps, [&] { result = Select_Reference_Point(&w, NULL, NULL); });
    EXPECT_EQ(result, 6);
    EXPECT_EQ(shown_index, 6);
    EXPECT_FALSE(Reference_Selection_Running());
    EXPECT_FALSE(kivo_test::Viewable(Reference_Shell()));
    // Any button picks the same vertex.
    Run(Pick_Steps(w->vertices[1], 3), [&] { result = Select_Reference_Point(&w, NULL, NULL); });
    EXPECT_EQ(result, 1);
    Free_Wireframe(w);
}

TEST_F(NewBaseDialogsTest, CancelGivesMinusOneAndFullIsOffWithoutAFlag) {
    Wireframe *w = Cube_At(Vec(0, 0, 0));
    Wireframe *before = w;
    int result = 0;
    // Starts as the opposite of what is expected, so the check fails if the step never ran.
    bool full_sensitive = true;
    std::vector<Step> steps;
    steps.push_back([&] {
        if (!Reference_Up()) return false;
        full_sensitive = XtIsSensitive(Reference_Widget("csgRefButton"));
        return true;
    });
    steps.push_back(Reference_Button_Step("csgRefCancelButton"));
    Run(steps, [&] { result = Select_Reference_Point(&w, NULL, NULL); });
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(full_sensitive);
    // The wireframe is passed by the address of its pointer and could be swapped; without the full
    // wireframe the slot keeps its own.
    EXPECT_EQ(w, before);
    Free_Wireframe(w);
}

TEST_F(NewBaseDialogsTest, ShownWireframeFitsTheViewAndIsDrawn) {
    // Far from the origin and large: the view centres and scales it.
    Wireframe *w = Cube_At(Vec(100, -50, 30));
    // Moves the cube's centre to (4000, -2000, 1200) and makes it 40 times as large, so unfitted
    // coordinates would fall outside the view.
    for (int i = 0; i < w->num_vertices; i++) w->vertices[i] = VScale(40, w->vertices[i]);
    long ink = 0;
    int outside = 0, shown = 0, result = 0;
    std::vector<Step> steps;
    steps.push_back([&] {
        if (!Reference_Up()) return false;
        Widget view = Reference_Widget("csgReferenceView");
        Dimension width = 0, height = 0;
        Pixel fg = 0;
        XtVaGetValues(view, XtNwidth, &width, XtNheight, &height, XtNforeground, &fg, NULL);
        ObjectInstance *inst = Reference_Instance();
        shown = inst->num_vertices;
        for (int i = 0; i < inst->num_vertices; i++) {
            const ScreenVertex &v = inst->view_vertices[i];
            // Valid positions run from 0 to width - 1 and height - 1, so a vertex at `width` is
            // already outside.
            if (v.sx < 0 || v.sy < 0 || v.sx >= width || v.sy >= height) outside++;
        }
        // Counted inside the step, because the window is on the screen only while the call waits.
        ink = CountPixels(XtWindow(view), 0, 0, width, height, fg);
        return true;
    });
    steps.push_back(Reference_Button_Step("csgRefCancelButton"));
    Run(steps, [&] { result = Select_Reference_Point(&w, NULL, NULL); });
    EXPECT_EQ(result, -1);
    // The trailing reference vertex is neither shown nor pickable.
    EXPECT_EQ(shown, w->num_real_vertices);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(ink, 100);
    Free_Wireframe(w);
}

TEST_F(NewBaseDialogsTest, FullWireframeReplacesTheSlotAndSetsTheFlag) {
    // Two overlapping cubes: the full wireframe holds both cubes' corners.
    ObjectInstance *a = Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "a");
    ObjectInstance *b = Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "b");
    Transformation t = TIdentity();
    t.displacement = Vec(0.5, 0.5, 0.5);
    b->transform = t;
    // Assigning the transform does not move the vertices stored for the world, so they are brought
    // into line by hand.
    for (int i = 0; i < b->num_vertices; i++)
        b->world_vertices[i] = VAdd(b->wireframe->vertices[i], t.displacement);
    CSGNode *la = New(CSGNode, 1), *lb = New(CSGNode, 1), *root = New(CSGNode, 1);
    // Clears the links that are not set below, so the leaves have NULL children and the root a
    // NULL parent.
    memset(la, 0, sizeof *la);
    memset(lb, 0, sizeof *lb);
    memset(root, 0, sizeof *root);
    la->op = lb->op = LEAF;
    la->instance = a;
    lb->instance = b;
    root->op = UNION;
    root->left = la;
    root->right = lb;
    la->parent = lb->parent = root;

    Wireframe *w = Cube_At(Vec(0, 0, 0));
    // Neither 0 nor 1, so the 0 seen by the first step proves that the call cleared the flag
    // before any button was pressed.
    char full = 7;
    int result = -2;
    bool sensitive_before = false, sensitive_after = true;
    std::vector<Step> steps;
    steps.push_back([&] {
        if (!Reference_Up()) return false;
        sensitive_before = XtIsSensitive(Reference_Widget("csgRefButton"));
        EXPECT_EQ(full, 0);
        return true;
    });
    steps.push_back(Reference_Button_Step("csgRefButton"));
    // The cube's corners lie at 1 and b is moved by 0.5, so (1.5, 1.5, 1.5) exists only in the
    // full wireframe. Until it is shown, the step keeps waiting.
    steps.push_back([&] {
        // Showing the full wireframe now: b's far corner is among its vertices.
        if (!Reference_Up() || Shown_Vertex(Vec(1.5, 1.5, 1.5)) < 0) return false;
        sensitive_after = XtIsSensitive(Reference_Widget("csgRefButton"));
        return true;
    });
    steps = Then(steps, Pick_Steps(Vec(1.5, 1.5, 1.5)));
    Run(steps, [&] { result = Select_Reference_Point(&w, root, &full); });
    EXPECT_TRUE(sensitive_before);
    EXPECT_FALSE(sensitive_after);
    EXPECT_EQ(full, 1);
    ASSERT_GE(result, 0);
    // `w` now points to the full wireframe, and the index counts in that one, not in the cube
    // passed in.
    ASSERT_LT(result, w->num_real_vertices);
    EXPECT_TRUE(VEqual(w->vertices[result], Vec(1.5, 1.5, 1.5)));
    // Eight corners from each of the two cubes.
    EXPECT_EQ(w->num_real_vertices, 16);
    Free_Wireframe(w);
    Free_Instance(a);
    Free_Instance(b);
    free(la);
    free(lb);
    free(root);
}

}  // namespace
