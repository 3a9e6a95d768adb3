// The redraw's decisions that need no display: which line style an object
// takes, how its edges are drawn in each draw mode, which faces and edges are
// in front, and where labels go.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "objects/base_objects.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/model_test_fixture.h"
#include "view/redraw.h"

namespace {

// Adds nothing to ModelTest but a suite name for the tests that call Make. The label test at the
// end works on plain numbers and needs no fixture.
class RedrawRulesTest : public ModelTest {};

// The rows overlap conditions to pin down which one wins. For the front style, selection outside
// an edit beats layer and alias, and dependence during an edit beats alias. The back style ranks
// differently: on layer 1 it is STYLE_CONSTRUCT_DASHED even for a selected or aliased object, and
// a selected light keeps STYLE_LIGHT_DASHED.
TEST_F(RedrawRulesTest, ObjectStylesFollowTheRulesInOrder) {
    ObjectInstance *cube = Make(cube_obj);
    ObjectInstance *light = Make(light_obj);
    ObjectInstance *other = Make(cube_obj);
    // Indexed by target, with only slot 1 filled. The loop below asks for target 1, so a row with
    // alias set finds a name there.
    char *aliases[NUM_TARGETS] = {NULL, (char *)"alias", NULL, NULL, NULL, NULL};
    struct Case {
        const char *what;
        ObjectInstance *object;
        unsigned flags;
        int layer;
        bool alias;
        int in_edit;
        ObjectInstance *edited;
        int front, back;
    } cases[] = {
        {"plain", cube, 0, 0, false, 0, NULL, STYLE_OBJECT, STYLE_OBJECT_DASHED},
        {"selected", cube, SELECTED, 0, false, 0, NULL, STYLE_SELECT, STYLE_SELECT_DASHED},
        {"selected in edit", cube, SELECTED, 0, false, 1, other, STYLE_OBJECT, STYLE_OBJECT_DASHED},
        {"the edited one", cube, 0, 0, false, 1, cube, STYLE_SKIP, STYLE_SKIP},
        {"dependent", cube, DEPENDS_ON_EDIT, 0, false, 1, other, STYLE_OBJECT_DASHED,
         STYLE_OBJECT_DASHED},
        {"dependent outside edit", cube, DEPENDS_ON_EDIT, 0, false, 0, NULL, STYLE_OBJECT,
         STYLE_OBJECT_DASHED},
        {"light", light, 0, 0, false, 0, NULL, STYLE_LIGHT, STYLE_LIGHT_DASHED},
        {"selected light", light, SELECTED, 0, false, 0, NULL, STYLE_LIGHT_SELECT,
         STYLE_LIGHT_DASHED},
        {"dependent light", light, DEPENDS_ON_EDIT, 0, false, 1, other, STYLE_LIGHT_DASHED,
         STYLE_LIGHT_DASHED},
        {"selected construction", cube, SELECTED, 1, false, 0, NULL, STYLE_SELECT,
         STYLE_CONSTRUCT_DASHED},
        {"construction", cube, 0, 1, false, 0, NULL, STYLE_CONSTRUCT, STYLE_CONSTRUCT_DASHED},
        {"alias", cube, 0, 0, true, 0, NULL, STYLE_ALIAS, STYLE_ALIAS_DASHED},
        {"dependent alias", cube, DEPENDS_ON_EDIT, 0, true, 1, other, STYLE_ALIAS_DASHED,
         STYLE_ALIAS_DASHED},
        {"alias on layer 1", cube, 0, 1, true, 0, NULL, STYLE_ALIAS, STYLE_CONSTRUCT_DASHED},
        {"selected alias", cube, SELECTED, 0, true, 0, NULL, STYLE_SELECT, STYLE_ALIAS_DASHED},
    };
    for (const Case &c : cases) {
        // Assigned, not or-ed in, because the rows share their objects: a SELECTED left over from
        // one row would change the style of the next.
        c.object->flags = DISPLAYED | c.flags;
        c.object->layer = c.layer;
        c.object->aliases = c.alias ? aliases : NULL;
        // Preset so that an output Choose_Object_Styles fails to write shows up as -2 and not as
        // an indeterminate value.
        int front = -2, back = -2;
        Choose_Object_Styles(c.object, c.in_edit, c.edited, 1, &front, &back);
        EXPECT_EQ(front, c.front) << c.what;
        EXPECT_EQ(back, c.back) << c.what;
        // The array is local to this test, so the object must not go on pointing to it. Clearing
        // the layer as well lets the checks after the loop start from a plain object.
        c.object->aliases = NULL;
        c.object->layer = 0;
    }
    // An alias for another target does not count; objects without a base take
    // no light rule.
    cube->flags = DISPLAYED;
    // The array itself is not null here, only its slot 2 is, so the choice has to look at the slot
    // of the target asked for.
    cube->aliases = aliases;
    int front, back;
    Choose_Object_Styles(cube, 0, NULL, 2, &front, &back);
    EXPECT_EQ(front, STYLE_OBJECT);
    cube->aliases = NULL;
    ObjectInstance bare;
    // Zeroing leaves base null, so the object's type cannot be read through it. DISPLAYED is not
    // set either, and the plain style is still expected.
    memset(&bare, 0, sizeof(bare));
    Choose_Object_Styles(&bare, 0, NULL, 0, &front, &back);
    EXPECT_EQ(front, STYLE_OBJECT);
}

// Selection turns a culled cube's pass into PASS_DASHED, but REDRAW_FRONT_ONLY still cuts a
// selected cube to PASS_FRONT. The triangle and the patch are open surfaces whose back can be
// seen, so their back edges are never dropped: culling becomes dashing, and REDRAW_FRONT_ONLY
// leaves the mode's own pass in place.
TEST_F(RedrawRulesTest, EdgePassByDrawModeSelectionAndOpenSurfaces) {
    ObjectInstance *cube = Make(cube_obj);
    ObjectInstance *triangle = Make(triangle_obj);
    ObjectInstance *patch = Make(bezier_obj);
    struct Case {
        ObjectInstance *object;
        unsigned flags;
        int mode, redraw_flags, pass;
    } cases[] = {
        {cube, 0, DRAW_ALL, 0, PASS_ALL},
        {cube, 0, DRAW_DASHED, 0, PASS_DASHED},
        {cube, 0, DRAW_CULLED, 0, PASS_FRONT},
        {cube, SELECTED, DRAW_CULLED, 0, PASS_DASHED},
        {cube, SELECTED, DRAW_ALL, REDRAW_FRONT_ONLY, PASS_FRONT},
        {cube, 0, 7, 0, PASS_ALL},
        {triangle, 0, DRAW_CULLED, 0, PASS_DASHED},
        {triangle, 0, DRAW_ALL, REDRAW_FRONT_ONLY, PASS_ALL},
        {patch, 0, DRAW_DASHED, REDRAW_FRONT_ONLY, PASS_DASHED},
    };
    for (const Case &c : cases) {
        c.object->flags = DISPLAYED | c.flags;
        EXPECT_EQ(Object_Edge_Pass(c.object, c.mode, c.redraw_flags), c.pass)
            << "type " << c.object->base->type << " mode " << c.mode;
    }
}

TEST_F(RedrawRulesTest, FrontFacesAndEdgesOfACube) {
    ObjectInstance *cube = Make(cube_obj);
    Viewport vp;
    memset(&vp, 0, sizeof(vp));
    Init_Viewport(&vp);  // looking from (5, 4, 3): faces +x, +y, +z in front
    Wireframe *wire = cube->wireframe;
    int front_faces = 0;
    for (int f = 0; f < wire->num_faces; f++) {
        bool front = Instance_Face_Is_Front(cube, f, &vp);
        front_faces += front;
        Vector n = wire->faces[f].normal;
        // Each normal of this cube lies along one axis, so the sum of its components has the sign
        // of the one that is not zero: positive for +x, +y and +z, negative for the three opposite
        // faces.
        EXPECT_EQ(front, n.x + n.y + n.z > 0) << "face " << f;
    }
    EXPECT_EQ(front_faces, 3);
    // The answer is left in the data field of the wireframe's edges, 1 for an edge in front and 0
    // for one behind, which the loop below reads back.
    Mark_Instance_Front_Edges(cube, &vp);
    int marked = 0, total = 0;
    for (int i = 0; i < wire->num_real_vertices; i++)
        for (int k = 0; k < wire->edges[i].num_edges; k++) {
            total++;
            const Vector &a = cube->world_vertices[i];
            const Vector &b = cube->world_vertices[wire->edges[i].edges[k].endpoint];
            // An edge is hidden only if both faces beside it are. The three hidden faces meet at
            // the all-negative corner, so the hidden edges are the three that end there. The edge
            // from (-,-,-) to (+,-,-) lies between -y and -z and is hidden; the one from (+,-,-)
            // to (+,+,-) borders +x and is marked.
            bool hidden_corner = (a.x < 0 && a.y < 0 && a.z < 0) || (b.x < 0 && b.y < 0 && b.z < 0);
            EXPECT_EQ(wire->edges[i].edges[k].data, hidden_corner ? 0 : 1);
            marked += (int)wire->edges[i].edges[k].data;
        }
    // The wireframe lists each edge under one of its two ends only, which gives 12 and not 24.
    // Taking away the 3 hidden ones leaves 9 marked.
    EXPECT_EQ(total, 12);
    EXPECT_EQ(marked, 9);

    // A face without corners is never in front.
    Face empty;
    memset(&empty, 0, sizeof(empty));
    Wireframe one;
    memset(&one, 0, sizeof(one));
    one.faces = &empty;
    one.num_faces = 1;
    // This normal points towards the eye at (5, 4, 3), so the false result has to come from the
    // missing corners and not from the direction.
    Vector normal = Vec(1, 1, 1);
    EXPECT_FALSE(Face_Is_Front(&one, cube->world_vertices, &normal, 0, &vp));
}

// Objects hold no face normals of their own; whether a face is turned to the
// eye must still follow the face's placed corners, whatever the
// transformation does to the normals (stretches and shears turn them, a
// mirror turns the corners' order). Faces seen almost edge-on are left out.
TEST_F(RedrawRulesTest, FrontFacesFollowThePlacedCornersUnderEveryTransformation) {
    struct Case {
        const char *what;
        Matrix matrix;
    } cases[] = {
        {"identity", MIdentity()},
        {"stretched", {Vec(3, 0, 0), Vec(0, 0.5, 0), Vec(0, 0, 1)}},
        {"sheared", {Vec(1, 0.8, 0), Vec(0, 1, 0), Vec(0.3, 0, 1)}},
        {"turned", {Vec(0, -1, 0), Vec(0.6, 0, 0.8), Vec(-0.8, 0, 0.6)}},
        {"mirrored", {Vec(-1, 0, 0), Vec(0, 2, 0), Vec(0, 0, 1)}},
    };
    const Vector eyes[] = {Vec(5, 4, 3), Vec(-6, 1, -2), Vec(0.5, -7, 0.2)};
    const int types[] = {cube_obj, sphere_obj, cylinder_obj, cone_obj};
    for (const Case &c : cases) {
        // The sign tells whether the matrix mirrors. Only "mirrored" is negative: (-1,0,0) ·
        // ((0,2,0) × (0,0,1)) = -2, while "stretched" gives 1.5.
        double det = VDot(c.matrix.x, VCross(c.matrix.y, c.matrix.z));
        for (int type : types) {
            ObjectInstance *o = Make((ObjectType)type);
            if (type != cube_obj) Set_Instance_Dense_Level(o, 2);
            Transformation t = TIdentity();
            t.matrix = c.matrix;
            t.displacement = Vec(0.5, -1, 2);
            ASSERT_EQ(Transform_Instance(o, t, 1), 1);
            EXPECT_EQ(o->face_normals, nullptr) << c.what;
            // Fetched after the density and the transformation are set, so the loops run over the
            // faces the object has by then.
            Wireframe *wire = o->wireframe;
            for (const Vector &eye : eyes) {
                Viewport vp;
                memset(&vp, 0, sizeof(vp));
                // Only the eye is filled in; the rest of the viewport stays zero, so the front
                // test has to manage with the eye's position.
                vp.eye = eye;
                int fronts = 0, judged = 0;
                for (int f = 0; f < wire->num_faces; f++) {
                    const Face &face = wire->faces[f];
                    const Vector *w = o->world_vertices;
                    Vector p = w[face.vertex_indices[0]], q = w[face.vertex_indices[1]],
                           r = w[face.vertex_indices[2]];
                    // The product takes r before q because corners run clockwise seen from
                    // outside: p=(0,0,0), q=(0,1,0), r=(1,0,0) gives +z. A mirror reverses that
                    // order, hence the factor -1. The first three corners must not lie on one
                    // line, or the product has no direction.
                    Vector outward = VScale(det > 0 ? 1 : -1, VCross(VSub(r, p), VSub(q, p)));
                    Vector to_eye = VSub(eye, p);
                    double side = VDot(to_eye, VUnit(outward));
                    // side is the eye's distance from the face's plane, and the limit grows with
                    // the distance to the corner: at 10 units, faces within 1e-5 of edge-on are
                    // skipped, where rounding could decide the sign.
                    if (fabs(side) < 1e-6 * VMod(to_eye)) continue;
                    judged++;
                    bool front = Instance_Face_Is_Front(o, f, &vp);
                    fronts += front;
                    EXPECT_EQ(front, side > 0)
                        << c.what << ", type " << type << ", face " << f << ", eye " << eye.x;
                }
                // Keeps the skip above from emptying the test. The next two checks expect a closed
                // body seen from outside to have faces of both kinds, so a constant answer cannot
                // pass.
                EXPECT_GT(judged, wire->num_faces / 2) << c.what;
                EXPECT_GT(fronts, 0) << c.what;
                EXPECT_LT(fronts, judged) << c.what;
            }
        }
    }
}

// A control label moves by 10 in each coordinate separately, adding below 10 and subtracting from
// 10 up: (9, 10) gives (19, 0). An axis label subtracts 10 from both, even if one turns negative,
// as (5, 50) gives (-5, 40); of these rows only (0, 0) moves it the other way. Results stay within
// 16 bits, so -32768 - 10 remains -32768.
TEST(RedrawLabels, LabelsSitUpAndLeftUnlessNearTheEdge) {
    struct Case {
        int x, y, axis_x, axis_y, control_x, control_y;
    } cases[] = {
        {0, 0, 10, 10, 10, 10},      {5, 50, -5, 40, 15, 40},
        {9, 10, -1, 0, 19, 0},       {10, 9, 0, -1, 0, 19},
        {-5, -20, -15, -30, 5, -10}, {-32768, 32767, -32768, 32757, -32758, 32757},
    };
    for (const Case &c : cases) {
        int x, y;
        Axis_Label_Position(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.axis_x) << c.x;
        EXPECT_EQ(y, c.axis_y) << c.y;
        Control_Label_Position(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.control_x) << c.x;
        EXPECT_EQ(y, c.control_y) << c.y;
    }
    // Values out of range stop at the limit and do not wrap; cut to 16 bits, 40000 would turn into
    // -25536 and land on the opposite side.
    EXPECT_EQ(Clamp16(40000), 32767);
    EXPECT_EQ(Clamp16(-40000), -32768);
    EXPECT_EQ(Clamp16(-7), -7);
}

}  // namespace
