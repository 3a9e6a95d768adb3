// Point selection in a real View: the Lookat and Lookup commands pick cube
// vertices through XTest motion and clicks, a point is typed at the "Point:"
// prompt and declared an offset in the Point Type dialog, and the highlight
// square and markers are read back from the window. The kinds of the specs a
// pick makes, the nearest-vertex search and the stepping through coincident
// vertices are checked without the server.
#include "view/input_test_window.h"

#include <X11/Xaw/Dialog.h>
#include <math.h>
#include <string.h>

#include <vector>

#include "view/point_select.h"
#include "view/view_changes.h"
#include "objects/viewport.h"

namespace {

void Expect_Vec(Vector e, Vector a, double tol = 1e-12) {
    EXPECT_NEAR(e.x, a.x, tol);
    EXPECT_NEAR(e.y, a.y, tol);
    EXPECT_NEAR(e.z, a.z, tol);
}

std::vector<ReferenceSpec> recorded;
int Recorded_Look_At(ReferenceSpec *spec) {
    recorded.push_back(*spec);
    return Look_At_Chosen(spec);
}

class PointSelectGuiTest : public InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        if (IsSkipped()) return;
        Point_Select_Reset();
        recorded.clear();
        cube_ = Add(cube_obj, Vec(0, 0, 0));
        Draw();
    }

    void TearDown() override {
        if (!IsSkipped()) {
            if (main_window.mode & POINT_PICK) Leave_Select_Point_Mode(&main_window);
            View_Changes_Reset();
            // Contexts, cursor and dialog belong to this test's display.
            Point_Select_Reset();
        }
        InputWindowTest::TearDown();
    }

    // The cube vertex drawn furthest right: alone at its screen position.
    int Rightmost_Vertex(ObjectInstance *o) {
        int best = 0;
        for (int i = 0; i < o->num_real_vertices; i++)
            if (o->view_vertices[i].sx > o->view_vertices[best].sx) best = i;
        return best;
    }

    XPoint Screen(ObjectInstance *o, int i) {
        XPoint p = {o->view_vertices[i].sx, o->view_vertices[i].sy};
        return p;
    }

    // Pixels of the colour in the square of side selectPointWidth (and its
    // outline width) around p.
    long Around(XPoint p, const char *colour) {
        int w = app_resources.selectPointWidth + app_resources.selectPointLineWidth + 2;
        return CountPixels(ViewWindow(), p.x - w / 2, p.y - w / 2, (unsigned)w, (unsigned)w,
                           NamedPixel(colour));
    }

    void Hover(XPoint p) {
        MoveTo(main_window.view_widget, p.x + 1, p.y);
        MoveTo(main_window.view_widget, p.x, p.y);
        Pump();
    }

    ObjectInstance *cube_ = nullptr;
};

TEST_F(PointSelectGuiTest, LookatPicksTheClickedCubeVertex) {
    Lookat_Callback(NULL, &main_window, NULL);
    ASSERT_TRUE(main_window.mode & POINT_PICK);
    EXPECT_EQ("Point:", Label(main_window.text_label));
    EXPECT_EQ("", EntryString(&main_window));

    int k = Rightmost_Vertex(cube_);
    XPoint v = Screen(cube_, k);
    Hover(v);
    ASSERT_NE(nullptr, highlight_node);
    EXPECT_EQ(cube_, highlight_node->instance);
    EXPECT_EQ(k, highlight_vertex);
    // The highlight square: activeColor over the white background.
    EXPECT_GT(Around(v, "#ff0000"), 0);

    // Six pixels beside the vertex is outside the square: nothing is picked.
    Vector look_at = main_window.viewport.look_at;
    Click(main_window.view_widget, v.x + 6, v.y, 3);
    Expect_Vec(look_at, main_window.viewport.look_at);
    ASSERT_TRUE(main_window.mode & POINT_PICK);

    // Three pixels beside it still counts.
    Hover(v);
    Click(main_window.view_widget, v.x + 3, v.y, 3);
    Expect_Vec(cube_->world_vertices[k], main_window.viewport.look_at);
    EXPECT_FALSE(main_window.mode & (POINT_PICK | LOOK_PICK));
    EXPECT_EQ("Ready", Label(main_window.text_label));
    EXPECT_EQ(nullptr, highlight_node);
}

TEST_F(PointSelectGuiTest, ButtonOneReferencesTheVertexInTheCubesOwnFrame) {
    // Moved, the cube's vertex k is still its wireframe vertex k.
    Transformation t = TIdentity();
    t.displacement = Vec(0, 1, 0);
    Transform_Instance(cube_, t, 1);
    Draw();
    Lookat_Callback(NULL, &main_window, NULL);
    int k = Rightmost_Vertex(cube_);
    XPoint v = Screen(cube_, k);
    point_selection.callback = Recorded_Look_At;
    Hover(v);
    Click(main_window.view_widget, v.x, v.y, 1);
    ASSERT_EQ(1u, recorded.size());
    EXPECT_EQ(REFERENCE, recorded[0].kind);
    EXPECT_EQ(cube_, recorded[0].target.instance);
    Expect_Vec(cube_->wireframe->vertices[k], recorded[0].value);
    Expect_Vec(VAdd(cube_->wireframe->vertices[k], Vec(0, 1, 0)), main_window.viewport.look_at);
}

TEST_F(PointSelectGuiTest, TypedOffsetFromTheLookAtPoint) {
    main_window.viewport.look_at = Vec(1, 1, 1);
    Build_Viewport(&main_window.viewport);
    Draw();
    Lookat_Callback(NULL, &main_window, NULL);

    // Not three numbers: nothing happens, the text stays.
    Set_Entry_Text(&main_window, "0 1");
    XtCallCallbacks(main_window.apply_button, XtNcallback, NULL);
    Pump();
    EXPECT_EQ(nullptr, point_type_shell);
    EXPECT_EQ("0 1", EntryString(&main_window));

    Set_Entry_Text(&main_window, "0 1 2");
    XtCallCallbacks(main_window.apply_button, XtNcallback, NULL);
    Pump();
    ASSERT_NE(nullptr, point_type_shell);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), point_type_shell));
    Widget offset = XtNameToWidget(point_type_shell, "pointTypeDialog.Offset");
    ASSERT_NE(nullptr, offset);
    Click(offset, 5, 5, 1);
    Pump();
    Expect_Vec(Vec(1, 2, 3), main_window.viewport.look_at);
    EXPECT_FALSE(main_window.mode & POINT_PICK);
    // The prompt is gone and the Apply button applies view entries again.
    EXPECT_EQ("Ready", Label(main_window.text_label));
}

TEST_F(PointSelectGuiTest, LookupKeepsTheFirstPointMarkedUntilItIsPickedAgain) {
    Lookup_Callback(NULL, &main_window, NULL);
    int k = Rightmost_Vertex(cube_);
    XPoint v = Screen(cube_, k);
    Hover(v);
    // Where square and marker overlap, red XOR blue over white shows green.
    EXPECT_EQ(0, Around(v, "#00ff00"));
    Click(main_window.view_widget, v.x, v.y, 3);
    ASSERT_EQ(1, selected_count);
    EXPECT_EQ(ABSOLUTE, selected_points[0].spec.kind);
    EXPECT_GT(Around(v, "#00ff00"), 0);
    EXPECT_TRUE(main_window.mode & POINT_PICK);

    // The same vertex again takes the mark away; picking goes on.
    Click(main_window.view_widget, v.x, v.y, 3);
    EXPECT_EQ(0, selected_count);
    EXPECT_EQ(0, Around(v, "#00ff00"));
    EXPECT_GT(Around(v, "#ff0000"), 0);
    EXPECT_TRUE(main_window.mode & POINT_PICK);
}

// A request like the add-constraint dialogs', over two cubes in the same place.
struct Picks {
    static std::vector<ReferenceSpec> got;
    static int Keep(ReferenceSpec *spec) {
        got.push_back(*spec);
        return PICK_DONE;
    }
};
std::vector<ReferenceSpec> Picks::got;

TEST_F(PointSelectGuiTest, PressOnADependentObjectStepsToTheCoincidentVertex) {
    ObjectInstance *twin = Add(cube_obj, Vec(0, 0, 0));
    Draw();
    cube_->flags |= DEPENDS_ON_EDIT;
    Picks::got.clear();
    InstanceList candidates = NULL;
    Append_Element(&candidates, cube_);
    Append_Element(&candidates, twin);
    point_selection.window = &main_window;
    point_selection.candidates = candidates;
    point_selection.reference_objects = 1;
    point_selection.allow_typed = 0;
    point_selection.origin = Vec(0, 0, 0);
    point_selection.callback = Picks::Keep;
    Start_Select_Point();
    Enter_Select_Point_Mode(&main_window);
    Highlight_Pointer_Position(ViewWindow());
    Draw_Selection_Markers(ViewWindow());

    int k = Rightmost_Vertex(cube_);
    XPoint v = Screen(cube_, k);
    Hover(v);
    ASSERT_NE(nullptr, highlight_node);
    EXPECT_EQ(cube_, highlight_node->instance);  // first in the list
    Click(main_window.view_widget, v.x, v.y, 1);
    ASSERT_EQ(1u, Picks::got.size());
    EXPECT_EQ(REFERENCE, Picks::got[0].kind);
    EXPECT_EQ(twin, Picks::got[0].target.instance);

    Leave_Select_Point_Mode(&main_window);
    cube_->flags &= ~(unsigned)DEPENDS_ON_EDIT;
    Free_List(candidates);
}

// ---- without the server ----

class PointSelectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Model_State();
        Point_Select_Reset();
        saved_ = app_resources;
        app_resources.selectPointWidth = 8;
        app_resources.selectPointLineWidth = 2;
        // A selection in a window without widgets: nothing is drawn.
        point_selection.window = &main_window;
        Start_Select_Point();
    }
    void TearDown() override {
        End_Select_Point();
        Free_List(list_);
        Point_Select_Reset();
        app_resources = saved_;
        Reset_Model_State();
    }

    // A displayed object whose vertices are drawn at distinct screen positions.
    ObjectInstance *Object(int type) {
        ObjectInstance *o = Create_Instance(&current_scene, current_scene.base_objects[type], "o");
        Append_Element(main_window.all_instances, o);
        o->flags |= DISPLAYED;
        for (int i = 0; i < o->num_vertices; i++) {
            o->view_vertices[i].sx = (int16_t)(10 * i);
            o->view_vertices[i].sy = (int16_t)(1000 + i);
            o->view_vertices[i].visible = 1;
        }
        Append_Element(&list_, o);
        point_selection.candidates = list_;
        return o;
    }

    InstanceList list_ = NULL;
    AppResources saved_;
};

TEST_F(PointSelectModelTest, SpecKindsByButtonAndObject) {
    ObjectInstance *cube = Object(cube_obj);
    cube->world_vertices[2] = Vec(1, 2, 3);
    ReferenceSpec s = Pick_Spec(cube, 2, PICK_OFFSET_BUTTON, Vec(1, 1, 1));
    EXPECT_EQ(OFFSET, s.kind);
    Expect_Vec(Vec(0, 1, 2), s.value);
    s = Pick_Spec(cube, 2, PICK_ABSOLUTE_BUTTON, Vec(1, 1, 1));
    EXPECT_EQ(ABSOLUTE, s.kind);
    Expect_Vec(Vec(1, 2, 3), s.value);
    s = Pick_Spec(cube, 2, PICK_OBJECT_BUTTON, Vec(1, 1, 1));
    EXPECT_EQ(REFERENCE, s.kind);
    EXPECT_EQ(cube, s.target.instance);
    Expect_Vec(cube->wireframe->vertices[2], s.value);

    ObjectInstance *triangle = Object(triangle_obj);
    s = Pick_Spec(triangle, 1, PICK_OBJECT_BUTTON, Vec(0, 0, 0));
    EXPECT_EQ(VERTEX, s.kind);
    Expect_Vec(Vec(1, 0, 0), s.value);
    // Its centre is no control point.
    s = Pick_Spec(triangle, triangle->num_vertices - 1, PICK_OBJECT_BUTTON, Vec(0, 0, 0));
    EXPECT_EQ(REFERENCE, s.kind);

    // A torus's data is its radius, not control points.
    ObjectInstance *torus = Object(torus_obj);
    s = Pick_Spec(torus, 0, PICK_OBJECT_BUTTON, Vec(0, 0, 0));
    EXPECT_EQ(REFERENCE, s.kind);
    Expect_Vec(torus->wireframe->vertices[0], s.value);
}

TEST_F(PointSelectModelTest, BezierPicksGiveControlPointsOrParameters) {
    ObjectInstance *patch = Object(bezier_obj);
    int real = patch->num_real_vertices;
    ASSERT_GE(patch->num_vertices, real + 16);
    int m = (int)floor(sqrt((double)real));
    ASSERT_GE(m, 2);
    // A surface vertex: its (u, v) on the patch.
    ReferenceSpec s = Pick_Spec(patch, 6, PICK_OBJECT_BUTTON, Vec(0, 0, 0));
    EXPECT_EQ(PARAMETER, s.kind);
    Expect_Vec(Vec((6 % m) / (double)(m - 1), (6 / m) / (double)(m - 1), 0), s.value);
    if (real == 16) Expect_Vec(Vec(2.0 / 3, 1.0 / 3, 0), s.value);
    // One of the trailing control-point vertices.
    s = Pick_Spec(patch, real + 5, PICK_OBJECT_BUTTON, Vec(0, 0, 0));
    EXPECT_EQ(VERTEX, s.kind);
    Expect_Vec(Vec(5, 0, 0), s.value);
    // A surface vertex drawn where control point 9 is drawn.
    patch->view_vertices[6].sx = patch->view_vertices[real + 9].sx;
    patch->view_vertices[6].sy = patch->view_vertices[real + 9].sy;
    s = Pick_Spec(patch, 6, PICK_OBJECT_BUTTON, Vec(0, 0, 0));
    EXPECT_EQ(VERTEX, s.kind);
    Expect_Vec(Vec(9, 0, 0), s.value);
}

TEST_F(PointSelectModelTest, NearestVertexWinsAndTheFirstStaysOnATie) {
    ObjectInstance *a = Object(cube_obj);
    ObjectInstance *b = Object(cube_obj);
    // b's vertex 3 and a's vertex 5 both 5 pixels from (100, 100).
    a->view_vertices[5].sx = 103, a->view_vertices[5].sy = 104;
    b->view_vertices[3].sx = 104, b->view_vertices[3].sy = 97;
    Find_Closest_Vertex(100, 100);
    ASSERT_NE(nullptr, highlight_node);
    EXPECT_EQ(a, highlight_node->instance);
    EXPECT_EQ(5, highlight_vertex);
    // Hidden vertices and objects that are not displayed are not offered.
    a->view_vertices[5].visible = 0;
    Find_Closest_Vertex(100, 100);
    EXPECT_EQ(b, highlight_node->instance);
    b->flags &= ~(unsigned)DISPLAYED;
    Find_Closest_Vertex(100, 100);
    EXPECT_NE(b, highlight_node ? highlight_node->instance : NULL);
}

TEST_F(PointSelectModelTest, CyclingIsThrottledAndSkipsDependents) {
    ObjectInstance *a = Object(cube_obj);
    ObjectInstance *b = Object(cube_obj);
    ObjectInstance *c = Object(cube_obj);
    a->view_vertices[1].sx = b->view_vertices[4].sx = c->view_vertices[2].sx = 500;
    a->view_vertices[1].sy = b->view_vertices[4].sy = c->view_vertices[2].sy = 500;
    b->flags |= DEPENDS_ON_EDIT;
    point_selection.reference_objects = 1;
    Find_Closest_Vertex(500, 500);
    ASSERT_EQ(a, highlight_node->instance);
    // Only every fourth throttled call steps.
    for (int i = 0; i < 3; i++) EXPECT_FALSE(Cycle_Coincident_Point(1));
    EXPECT_EQ(a, highlight_node->instance);
    EXPECT_TRUE(Cycle_Coincident_Point(1));
    EXPECT_EQ(c, highlight_node->instance);  // b depends on the edited object
    EXPECT_EQ(2, highlight_vertex);
    EXPECT_TRUE(Cycle_Coincident_Point(0));  // round to a again
    EXPECT_EQ(a, highlight_node->instance);
    EXPECT_EQ(1, highlight_vertex);
    // Not in object-reference mode: never.
    point_selection.reference_objects = 0;
    EXPECT_FALSE(Cycle_Coincident_Point(0));
}

int Keep(ReferenceSpec *) { return PICK_KEEP; }

TEST_F(PointSelectModelTest, KeptTwiceThenUnselectedRemovesTheFirst) {
    ObjectInstance *a = Object(cube_obj);
    a->view_vertices[2].sx = 50, a->view_vertices[2].sy = 60;
    a->world_vertices[2] = Vec(1, 2, 3);
    point_selection.callback = Keep;
    Find_Closest_Vertex(50, 60);
    Select_Point_At(55, 60, PICK_ABSOLUTE_BUTTON);  // g = 5: still on it
    Select_Point_At(50, 65, PICK_ABSOLUTE_BUTTON);
    Select_Point_At(56, 60, PICK_ABSOLUTE_BUTTON);  // beside it
    ASSERT_EQ(2, selected_count);
    selected_points[1].x = 7;  // tell the two apart
    ReferenceSpec near = selected_points[0].spec;
    near.value.x += 5e-14;
    Unselect_Point(&near);
    ASSERT_EQ(1, selected_count);
    EXPECT_EQ(7, selected_points[0].x);
    // A different kind or value is not the same point.
    near.kind = OFFSET;
    Unselect_Point(&near);
    near.kind = ABSOLUTE;
    near.value.x += 1e-12;
    Unselect_Point(&near);
    EXPECT_EQ(1, selected_count);
}

TEST_F(PointSelectModelTest, NoMoreThanSixPointsAreKept) {
    ObjectInstance *a = Object(cube_obj);
    point_selection.callback = Keep;
    Find_Closest_Vertex(a->view_vertices[0].sx, a->view_vertices[0].sy);
    for (int i = 0; i < 8; i++) Select_Point_At(a->view_vertices[0].sx, a->view_vertices[0].sy, 0);
    EXPECT_EQ(MAX_SELECTED_POINTS, selected_count);
}

}  // namespace
