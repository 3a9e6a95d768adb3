// Trees and nestings far deeper than a recursive walk could take, as the
// CSG window builds them by Attach: saved, exported as base-object files and
// read back whole, in the current and the older format. Every read and write
// runs on a thread with a small stack, so that a walk recursing over the
// depth shows at these depths on either build.
#include "scene_fixture.h"  // GoogleTest before the X headers


#include <functional>
#include <string>
#include <vector>

#include "support/small_stack.h"
#include "csg/csg_tree.h"
#include "files/base_file.h"
#include "files/scene_file.h"
#include "files/scene_writer.h"
#include "objects/user_base_table.h"
#include "support/text_file.h"

namespace {

// ---- the CSG window, as the reader and writer reach it ----

std::vector<CSGNode *> window_trees;

// The trees a read left for the CSG window go into it.
void Keep_Read_Trees(ReadFollowUp *follow_up) {
    for (size_t i = 0; i < follow_up->num_trees; i++) window_trees.push_back(follow_up->trees[i].root);
    follow_up->num_trees = 0;
    Free_Read_Follow_Up(follow_up);
}
// The writer finds the trees in the scene's list, each displayed; the
// test keeps owning them.
void Lend_Window_Trees() {
    for (CSGNode *root : window_trees) {
        CSGTreeItem *item = Scene_New_CSG_Tree(&current_scene);
        item->root = root;
        item->displayed = 1;
        current_scene.num_csg_trees++;
    }
}
void Take_Back_Window_Trees() { current_scene.num_csg_trees = 0; }

void Forget_Window_Trees() {
    for (CSGNode *root : window_trees) Free_CSG_Tree(root, 1);
    window_trees.clear();
}

// ---- deep trees ----

// A cube leaf that says where it stood: its name and its displacement.
CSGNode *Numbered_Leaf(int i) {
    std::string name = "L" + std::to_string(i);
    ObjectInstance *cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], name.c_str());
    cube->transform.displacement = Vec(i, 0.5 * i, -i);
    return Fixture_Leaf(cube);
}

int Operator_Of(int i) { return i % 3 == 0 ? UNION : i % 3 == 1 ? INTERSECTION : DIFFERENCE; }

// leaves - 1 operators: each new leaf attached to the whole tree (left-deep,
// as Attach onto a root makes it) or the whole tree to each new leaf
// (right-deep).
CSGNode *Deep_Tree(int leaves, bool left_deep) {
    if (left_deep) {
        CSGNode *tree = Numbered_Leaf(0);
        for (int i = 1; i < leaves; i++) tree = Fixture_Op(Operator_Of(i), tree, Numbered_Leaf(i));
        return tree;
    }
    CSGNode *tree = Numbered_Leaf(leaves - 1);
    for (int i = leaves - 2; i >= 0; i--) tree = Fixture_Op(Operator_Of(i), Numbered_Leaf(i), tree);
    return tree;
}

// Node by node in pre-order: operators, leaf names and places, and the
// parent links; "" when alike, else where they first differ.
std::string Tree_Difference(const CSGNode *a, const CSGNode *b) {
    std::vector<std::pair<const CSGNode *, const CSGNode *>> pending = {{a, b}};
    long at = 0;
    while (!pending.empty()) {
        std::pair<const CSGNode *, const CSGNode *> p = pending.back();
        pending.pop_back();
        const CSGNode *x = p.first, *y = p.second;
        std::string where = "node " + std::to_string(at++);
        if (!x || !y) {
            if (x != y) return where + ": missing";
            continue;
        }
        if (x->op != y->op) return where + ": operator";
        if (at > 1 && (!y->parent || (y->parent->left != y && y->parent->right != y)))
            return where + ": parent link";
        if (x->op == LEAF) {
            if (!x->instance || !y->instance) return where + ": leaf instance";
            if (strcmp(x->instance->name, y->instance->name) != 0)
                return where + ": " + x->instance->name + " read as " + y->instance->name;
            if (!VEqual(x->instance->transform.displacement,
                        y->instance->transform.displacement))
                return where + ": place of " + x->instance->name;
            if (y->instance->base != current_scene.base_objects[cube_obj]) return where + ": base";
            continue;
        }
        if (y->left && y->left->parent != y) return where + ": left operand's parent";
        if (y->right && y->right->parent != y) return where + ": right operand's parent";
        pending.push_back({x->right, y->right});
        pending.push_back({x->left, y->left});
    }
    return "";
}

// ---- runs on a small stack ----

// 512 KB: ample for every read and write that keeps its own stack, and a
// small part of what a walk recursing 20,000 levels deep needs.
void On_Small_Stack(std::function<void()> body) {
    kivo_test::On_Small_Stack(512 * 1024, std::move(body));
}

class DeepTreesTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
    }
    void TearDown() override {
        Forget_Window_Trees();
        for (const std::string &path : written_) unlink(path.c_str());
        SceneFileTest::TearDown();
    }
    void Fresh() {
        Forget_Window_Trees();
        Reset_Scene_State();
        Camera_Object_Create();
    }
    // The whole scene as Save writes it.
    std::string Scene_Text() {
        std::string text;
        Lend_Window_Trees();
        On_Small_Stack([&] {
            text = kivo_test::Written(
                [](FILE *f) { EXPECT_EQ(Write_Scene_Sections(f, &current_scene), 1); });
        });
        Take_Back_Window_Trees();
        return text;
    }
    // Standard error of the read (load, or merge).
    std::string Read_Text(const std::string &text, bool merge = false) {
        std::string err;
        On_Small_Stack([&] {
            ReadFollowUp follow_up;
            err = Read_Scene_Text(text, merge, &follow_up);
            Keep_Read_Trees(&follow_up);
        });
        return err;
    }
    std::string Path(const char *leaf) {
        written_.push_back(Fixture_Path(leaf));
        return written_.back();
    }
    std::vector<std::string> written_;
};

// Whether two saved scenes hold the same objects: the same bytes from the
// BaseObjects section on (the views before it settle only after a first
// read), identities aside.
bool Same_Objects(const std::string &a, const std::string &b) {
    size_t x = a.find("\nBaseObjects\n"), y = b.find("\nBaseObjects\n");
    if (x == std::string::npos || y == std::string::npos) return false;
    return Comparable_Scene_Text("\n\n" + a.substr(x + 1)) ==
           Comparable_Scene_Text("\n\n" + b.substr(y + 1));
}

BaseObject *Find_Base(const char *name) {
    for (int i = NUM_BUILTIN_BASES; i < current_scene.num_base_objects; i++)
        if (current_scene.base_objects[i]->name &&
            strcmp(current_scene.base_objects[i]->name, name) == 0)
            return current_scene.base_objects[i];
    return NULL;
}

BaseObject *CSG_Base_Of(CSGNode *tree, const char *name) {
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    return Add_CSG_Base(&current_scene, tree, name, 0, triangulated, NULL, 0, 0);
}

// The CSG window's trees, left- and right-deep, 1,200 leaves (the issue's
// tree) and 20,000, saved and loaded; saved again they give the same file.
TEST_F(DeepTreesTest, WindowTreesOfAnyDepthReadBackWhole) {
    for (int leaves : {1200, 20000}) {
        SCOPED_TRACE(leaves);
        Fresh();
        window_trees.push_back(Deep_Tree(leaves, true));
        window_trees.push_back(Deep_Tree(leaves, false));
        std::string first = Scene_Text();
        // The trees stay with the test while the read makes its own.
        std::vector<CSGNode *> written;
        written.swap(window_trees);
        std::string err = Read_Text(first);
        EXPECT_EQ(err, "");
        ASSERT_EQ(window_trees.size(), 2u);
        EXPECT_EQ(Tree_Difference(written[0], window_trees[0]), "");
        EXPECT_EQ(Tree_Difference(written[1], window_trees[1]), "");
        EXPECT_EQ(window_trees[0]->parent, nullptr);
        EXPECT_EQ(Count_CSG_Leaves(window_trees[1]), leaves);
        for (CSGNode *root : written) Free_CSG_Tree(root, 1);
        EXPECT_TRUE(Same_Objects(Scene_Text(), first));
    }
}

// A CSG base's tree is read by the same reader inside its block (and its
// boxes are computed when the base is made, on the way in and out).
TEST_F(DeepTreesTest, ACSGBaseKeepsItsDeepTree) {
    const int leaves = 20000;
    CSGNode *tree = Deep_Tree(leaves, true);
    BaseObject *deep = nullptr;
    On_Small_Stack([&] { deep = CSG_Base_Of(tree, "Deep"); });
    ASSERT_NE(deep, nullptr);
    std::string first = Scene_Text();

    Fresh();
    EXPECT_EQ(Read_Text(first), "");
    CSGNode *copy = Deep_Tree(leaves, true);
    BaseObject *read = Find_Base("Deep");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Tree_Difference(copy, (CSGNode *)read->tree), "");
    EXPECT_TRUE(Same_Objects(Scene_Text(), first));
    Free_CSG_Tree(copy, 1);
}

// Base-object files: a deep tree, and aggregates nested 20,000 deep, each
// holding an instance of the one before; every base is written once, each
// before the one it builds, and Merge reads them all back.
TEST_F(DeepTreesTest, BaseFilesOfDeepTreesAndNestedAggregatesMergeBackWhole) {
    const int depth = 20000;
    BaseObject *inner = nullptr;
    On_Small_Stack([&] { inner = CSG_Base_Of(Deep_Tree(1200, false), "Deep"); });
    BaseObject *outer = inner;
    for (int i = 0; i < depth; i++) {
        std::string name = "Nest" + std::to_string(i);
        InstanceList members = NULL;
        Append_Element(&members,
                       Create_Instance(&current_scene, outer, (name + " member").c_str()));
        outer = Add_Aggregate_Base(&current_scene, members, name.c_str(), Cube_Base_Wireframe(),
                                   NULL, 0);
    }
    std::string path = Path("nest.base");
    On_Small_Stack([&] { Export_Base_File(&current_scene, outer, path.c_str()); });
    std::string first = Read_Whole_File(path);
    size_t deep_at = first.find("\"Deep\"\nCSG\n");
    size_t last_at = first.find("\"Nest" + std::to_string(depth - 1) + "\"\nAggregate\n");
    ASSERT_NE(deep_at, std::string::npos);
    ASSERT_NE(last_at, std::string::npos);
    EXPECT_LT(deep_at, first.find("\"Nest0\"\n"));
    EXPECT_LT(first.find("\"Nest" + std::to_string(depth - 2) + "\"\n"), last_at);

    Fresh();
    EXPECT_EQ(Read_Text(first, true), "");
    CSGNode *copy = Deep_Tree(1200, false);
    EXPECT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES + depth + 1);
    BaseObject *read = Find_Base("Deep");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Tree_Difference(copy, (CSGNode *)read->tree), "");
    Free_CSG_Tree(copy, 1);
    // Each aggregate holds the one before it, down to the tree.
    BaseObject *base = Find_Base(("Nest" + std::to_string(depth - 1)).c_str());
    ASSERT_NE(base, nullptr);
    int nesting = 0;
    while (base && base->type == aggregate_obj) {
        InstanceList members = ((AggregateData *)base->tree)->members;
        ASSERT_EQ(List_Length(members), 1);
        base = members->instance->base;
        nesting++;
    }
    EXPECT_EQ(nesting, depth);
    EXPECT_EQ(base, read);

    std::string again = Path("again.base");
    On_Small_Stack([&] {
        Export_Base_File(&current_scene, Find_Base(("Nest" + std::to_string(depth - 1)).c_str()),
                         again.c_str());
    });
    EXPECT_TRUE(Comparable_Scene_Text(Read_Whole_File(again)) == Comparable_Scene_Text(first));
}

// ---- the older format ----

const char kOldBuiltins[] = "BaseObjects 1 2 3 4 5 6 7 8 9 10 11 12\n";

// A cube record of version 0.9, placed by its number.
std::string Old_Cube(int i) {
    return "\"L" + std::to_string(i) + "\" " + std::to_string(1000 + i) +
           " 1\nTransformation 1 0 0 0 1 0 0 0 1 " + std::to_string(i) + " " +
           std::to_string(0.5 * i) + " " + std::to_string(-i) +
           "\nAttributes \nLayer 0\nAxes 0 0 1 1 0 0 0 1 0\nOrigin 0 0 0\nReference 1 1 1\n"
           "Constraints\n0\n0\n0\n0\nDependents 0\n";
}

// The tree of Deep_Tree in prefix order, as the older releases wrote it.
std::string Old_Tree(int leaves, bool left_deep) {
    static const char *const names[] = {"Union\n", "Intersection\n", "Difference\n"};
    std::string text;
    if (left_deep) {
        for (int i = leaves - 1; i >= 1; i--) text += names[Operator_Of(i)];
        text += Old_Cube(0);
        for (int i = 1; i < leaves; i++) text += Old_Cube(i);
    } else {
        for (int i = 0; i < leaves - 1; i++) text += names[Operator_Of(i)] + Old_Cube(i);
        text += Old_Cube(leaves - 1);
    }
    return text;
}

TEST_F(DeepTreesTest, OlderFilesReadDeepTreesWhole) {
    std::string text = std::string("Internal\nVersion 0.9\n") + kOldBuiltins + "CSG 2\n" +
                       Old_Tree(20000, true) + "1\n" + Old_Tree(1200, false) + "0\n";
    EXPECT_EQ(Read_Text(text), "");
    ASSERT_EQ(window_trees.size(), 2u);
    CSGNode *left = Deep_Tree(20000, true), *right = Deep_Tree(1200, false);
    EXPECT_EQ(Tree_Difference(left, window_trees[0]), "");
    EXPECT_EQ(Tree_Difference(right, window_trees[1]), "");
    Free_CSG_Tree(left, 1);
    Free_CSG_Tree(right, 1);
}

// ---- header-less files ----

// A header-less CSG statement: its tree, read from the statement's tokens,
// is evaluated into the base's mesh (the first cube: every other one
// misses it).
TEST_F(DeepTreesTest, HeaderlessStatementsReadDeepTreesWhole) {
    const int leaves = 5000;
    std::string text = "CSG \"Deep\"\n";
    for (int i = leaves - 1; i >= 1; i--) text += "Difference\n";
    for (int i = 0; i < leaves; i++)
        text += "Object \"L" + std::to_string(i) + "\" \"cube\" Position " +
                std::to_string(3 * i) + " 0 0\n";
    text += "Object \"after\" \"sphere\"\n";
    std::string path = Path("deep.txt");
    FILE *f = kivo_test::Text_File(path, text);
    ASSERT_NE(f, nullptr);
    std::string err;
    On_Small_Stack([&] {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Load_Scene_File(f, &current_scene, 0));
        err = testing::internal::GetCapturedStderr();
    });
    EXPECT_EQ(err, "");
    BaseObject *deep = Find_Base("Deep");
    ASSERT_NE(deep, nullptr);
    CSGNode *root = (CSGNode *)deep->tree;
    EXPECT_EQ(Count_CSG_Leaves(root), leaves);
    CSGNode *bottom = root;
    int depth = 0;
    while (bottom->left) {
        EXPECT_EQ(bottom->op, DIFFERENCE);
        EXPECT_EQ(bottom->left->parent, bottom);
        bottom = bottom->left;
        depth++;
    }
    EXPECT_EQ(depth, leaves - 1);
    EXPECT_STREQ(bottom->instance->name, "L0");
    EXPECT_STREQ(root->right->instance->name, ("L" + std::to_string(leaves - 1)).c_str());
    EXPECT_EQ(deep->triangulated_wireframes[0]->num_real_vertices, 8);
    // The statement after the tree is read as well.
    EXPECT_NE(Find_Main_Instance("after"), nullptr);
}

}  // namespace
