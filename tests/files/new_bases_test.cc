// New CSG and aggregate bases, made as completion makes them (an evaluated
// difference, its simplified or full wireframe, a picked reference vertex;
// a group of an object and a light), written as base files and OFF objects
// and read back as the same base; and objects that a scene file put into
// the never-opened aggregate window, which Clear takes away with the rest.
#include "scene_fixture.h"  // GoogleTest before the X headers

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "csg/aggregate.h"
#include "files/base_file.h"
#include "files/scene_file.h"
#include "files/off.h"
#include "files/scene_writer.h"
#include "objects/simplify.h"
#include "objects/wireframe.h"
#include "csg/csg_evaluate.h"

namespace {

// std::set needs an ordering and EXPECT_EQ needs equality; a tuple brings both, comparing x first,
// then y, then z.
typedef std::tuple<double, double, double> Point;

// Each coordinate is rounded to six decimals, so 0.12345678 and 0.123457 give the same key. A tiny
// negative such as -0.0000001 rounds to -0.0, and adding 0.0 turns that into plain 0, so failure
// messages don't show a signed zero.
Point Key(Vector v) {
    // Rounded so that values written with "%g"-style precision compare.
    auto r = [](double x) { return std::round(x * 1e6) / 1e6 + 0.0; };
    return Point(r(v.x), r(v.y), r(v.z));
}

// The set drops vertex order and duplicates, so two wireframes compare equal when their vertices
// lie in the same places, however they are numbered. Entries past num_real_vertices are left out.
// A check that depends on numbering has to index the vertices itself.
std::set<Point> Real_Points(const Wireframe *w) {
    std::set<Point> points;
    for (int i = 0; i < w->num_real_vertices; i++) points.insert(Key(w->vertices[i]));
    return points;
}

// The corners of a box minus a smaller box through one face: the evaluated
// difference has both boxes' outer corners but none of the cut's inner ones.
CSGNode *Cut_Box_Tree() {
    ObjectInstance *box =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "box");
    ObjectInstance *cut =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "cut");
    // The matrix halves the cut along each axis and the displacement then moves it one unit up z.
    // On a cube spanning -1 to 1 the cut would reach from 0.5 to 1.5 in z and so pass through the
    // top face.
    Transformation t = TIdentity();
    t.matrix.x = Vec(0.5, 0, 0);
    t.matrix.y = Vec(0, 0.5, 0);
    t.matrix.z = Vec(0, 0, 0.5);
    t.displacement = Vec(0, 0, 1);
    Transform_Instance(cut, t, 1);
    // Operand order matters for a difference: the box is the left operand and the cut the right,
    // and the base file test checks them by name in those places.
    return Fixture_Op(DIFFERENCE, Fixture_Leaf(box), Fixture_Leaf(cut));
}

// A CSG base as Complete makes one: the evaluated mesh as the triangulated
// wireframe, its simplification (or the full wireframe) to show.
BaseObject *Completed_CSG(CSGNode *tree, const char *name, int reference, bool full) {
    // A null mesh is passed on as a null base, which the tests catch with ASSERT_NE before they
    // touch any wireframe.
    Wireframe *evaluated = Generate_CSG_Wireframe(tree, 0, 0);
    if (!evaluated) return NULL;
    // The reference argument is an index into this wireframe's vertices, so the same number can
    // mean a different point when full changes.
    Wireframe *display = full ? Full_CSG_Wireframe(tree, 0) : Simplify_Wireframe(evaluated);
    Wireframe_Build_Edges(display);
    // The base holds arrays of wireframes; one entry each is enough here, as the tests read only
    // index 0. Both arrays and their wireframes are handed to the base and not freed here.
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] = evaluated;
    Wireframe **shown = New(Wireframe *, 1);
    shown[0] = display;
    return Add_CSG_Base(&current_scene, tree, name, 0, triangulated, shown, reference,
                        full ? 1 : 0);
}

BaseObject *Completed_Aggregate(const char *name, int reference) {
    InstanceList selection = NULL;
    ObjectInstance *cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "member cube");
    Transform_Instance(cube, Fixture_Transform(0.25, Vec(3, 0, 0)), 1);
    Append_Element(&selection, cube);
    Append_Element(
        &selection,
        Create_Instance(&current_scene, current_scene.base_objects[light_obj], "member light"));
    Wireframe *drawn = Combine_Wireframes(selection, 0, COMBINE_DRAWN);
    Wireframe_Build_Edges(drawn);
    // The base keeps using members after this function returns, while the selection list is freed
    // on the next line, so it must be given a list of its own.
    InstanceList members = List_Union(selection, NULL);
    Free_List(selection);
    // Only the drawn wireframe is passed in; the tests still read triangulated_wireframes[0] from
    // the base this returns.
    return Add_Aggregate_Base(&current_scene, members, name, drawn, NULL, reference);
}

class NewBasesTest : public SceneFileTest {
protected:
    // Writes the base file, clears everything and reads it back.
    BaseObject *Round_Trip(BaseObject *base, const char *leaf) {
        // Copied because the base, and its name with it, must not be used once the scene is
        // cleared below.
        std::string name = base->name;
        std::string path = Fixture_Path(leaf);
        Export_Base_File(&current_scene, base, path.c_str());
        Clear_Scene(&current_scene, 1);
        // Shows that the old base is really gone, so the one found at the end can only come from
        // the file.
        EXPECT_EQ(Find_Base_Object(&current_scene, name.c_str()), nullptr);
        FILE *file = fopen(path.c_str(), "r");
        EXPECT_NE(file, nullptr);
        // ASSERT_NE can't be used in a function that returns a value, so the failure is recorded
        // above and the function returns by hand.
        if (!file) return NULL;
        Load_Scene_File(file, &current_scene, 1);
        unlink(path.c_str());
        return Find_Base_Object(&current_scene, name.c_str());
    }
    // Writes the base as an OFF object and reads the object back.
    Wireframe *OFF_Round_Trip(BaseObject *base) {
        // The path is built from the base's name, so "Cut" and "Group" get separate files.
        std::string path = Fixture_Path((std::string(base->name) + ".aoff").c_str());
        Export_OFF_Base(base, path.c_str());
        FILE *header = fopen(path.c_str(), "r");
        EXPECT_NE(header, nullptr);
        if (!header) return NULL;
        char *name = NULL;
        Wireframe *w = Read_OFF_Object(header, path.c_str(), &name);
        // The reader hands back a name that the caller must free; it isn't compared. The returned
        // wireframe belongs to the caller too.
        free(name);
        return w;
    }
};

TEST_F(NewBasesTest, CompletedCSGBaseComesBackFromItsBaseFile) {
    for (bool full : {false, true}) {
        BaseObject *base = Completed_CSG(Cut_Box_Tree(), "Cut", 3, full);
        ASSERT_NE(base, nullptr);
        // What the checks need is copied out now, since Round_Trip clears the scene and base can't
        // be read after it.
        std::set<Point> shown = Real_Points(base->display_wireframes[0]);
        std::set<Point> evaluated = Real_Points(base->triangulated_wireframes[0]);
        Vector reference = base->display_wireframes[0]->vertices[3];

        BaseObject *back = Round_Trip(base, "Cut.base");
        ASSERT_NE(back, nullptr) << full;
        EXPECT_EQ(back->type, csg_obj);
        EXPECT_EQ(back->full_wireframe, full ? 1 : 0);
        EXPECT_EQ(back->reference_vertex, 3);
        // The point sets ignore order, so this is the check that vertex 3 is still the same corner
        // after reading.
        EXPECT_TRUE(VEqual(back->display_wireframes[0]->vertices[3], reference)) << full;
        EXPECT_EQ(Real_Points(back->display_wireframes[0]), shown) << full;
        EXPECT_EQ(Real_Points(back->triangulated_wireframes[0]), evaluated) << full;
        // The tree field is cast according to the base's type: CSGNode here, AggregateData for an
        // aggregate. That is why the type is checked first.
        CSGNode *tree = (CSGNode *)back->tree;
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->op, DIFFERENCE);
        ASSERT_TRUE(tree->left && tree->right);
        EXPECT_STREQ(tree->left->instance->name, "box");
        EXPECT_STREQ(tree->right->instance->name, "cut");
        EXPECT_TRUE(VEqual(tree->right->instance->transform.displacement, Vec(0, 0, 1)));
        // The second pass builds another base named "Cut", so the one read back in this pass has
        // to go first.
        Clear_Scene(&current_scene, 1);
    }
}

TEST_F(NewBasesTest, CompletedAggregateComesBackFromItsBaseFile) {
    BaseObject *base = Completed_Aggregate("Group", 2);
    ASSERT_NE(base, nullptr);
    std::set<Point> shown = Real_Points(base->display_wireframes[0]);
    // Only the face count is kept for the triangulated wireframe; the drawn one is compared point
    // by point.
    int triangles = base->triangulated_wireframes[0]->num_faces;

    BaseObject *back = Round_Trip(base, "Group.base");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, aggregate_obj);
    EXPECT_EQ(back->reference_vertex, 2);
    AggregateData *data = (AggregateData *)back->tree;
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(List_Length(data->members), 2);
    // The reader lists what it reads head first; the members are the same.
    ObjectInstance *cube = NULL, *light = NULL;
    for (InstanceList m = data->members; m; m = m->next) {
        if (strcmp(m->instance->name, "member cube") == 0) cube = m->instance;
        if (strcmp(m->instance->name, "member light") == 0) light = m->instance;
    }
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(VEqual(cube->transform.displacement, Vec(3, 0, 0)));
    EXPECT_EQ(light->base->type, light_obj);
    EXPECT_EQ(Aggregate_Has_Lights(back, 0), 1);
    EXPECT_EQ(Real_Points(back->display_wireframes[0]), shown);
    EXPECT_EQ(back->triangulated_wireframes[0]->num_faces, triangles);
}

TEST_F(NewBasesTest, NewBasesComeBackFromTheirOFFFiles) {
    BaseObject *csg = Completed_CSG(Cut_Box_Tree(), "Cut", 0, false);
    BaseObject *group = Completed_Aggregate("Group", 0);
    for (BaseObject *base : {csg, group}) {
        ASSERT_NE(base, nullptr);
        Wireframe *back = OFF_Round_Trip(base);
        ASSERT_NE(back, nullptr) << base->name;
        // The object read back is compared with the triangulated wireframe, not the displayed one,
        // which for the CSG base is a simplified mesh.
        const Wireframe *written = base->triangulated_wireframes[0];
        EXPECT_EQ(Real_Points(back), Real_Points(written)) << base->name;
        EXPECT_EQ(back->num_faces, written->num_faces) << base->name;
        Free_Wireframe(back);
    }
}

TEST_F(NewBasesTest, ClearTakesObjectsAScenePutIntoTheUnopenedAggregateWindow) {
    ObjectInstance *waiting =
        Create_Instance(&current_scene, current_scene.base_objects[cone_obj], "waiting");
    // Appending straight to the window's list puts an object there without opening the window.
    Append_Element(aggregate_window.all_instances, waiting);
    std::string path = Fixture_Path("agg.scn");
    FILE *out = fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    Write_Scene(out, &current_scene);
    Clear_Scene(&current_scene, 0);
    // The list must be empty before loading, or the object found afterwards might not have come
    // from the file.
    ASSERT_EQ(*aggregate_window.all_instances, nullptr);

    FILE *in = fopen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    Load_Scene_File(in, &current_scene, 0);
    // A null shell confirms that loading filled the list without creating the window.
    ASSERT_EQ(aggregate_window.shell, nullptr);
    ASSERT_EQ(List_Length(*aggregate_window.all_instances), 1);
    EXPECT_STREQ((*aggregate_window.all_instances)->instance->name, "waiting");

    // Clear_Scene is run with both values of its flag, and each time the list is checked in memory
    // and in the text of a new save.
    for (int full : {0, 1}) {
        Clear_Scene(&current_scene, full);
        EXPECT_EQ(*aggregate_window.all_instances, nullptr) << full;
        out = fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        Write_Scene(out, &current_scene);
        std::string text = Read_Whole_File(path);
        EXPECT_NE(text.find("Aggregate 0\n"), std::string::npos) << full;
        EXPECT_EQ(text.find("waiting"), std::string::npos) << full;
        in = fopen(path.c_str(), "r");
        ASSERT_NE(in, nullptr);
        Load_Scene_File(in, &current_scene, 0);
    }
    unlink(path.c_str());
}

}  // namespace
