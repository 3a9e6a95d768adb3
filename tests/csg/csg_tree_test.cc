// CSG tree model: counting and collecting leaves, the pruned copy, deep copies
// with references redirected among the leaves, operand exchange, searches,
// menu names and operator bitmaps, and freeing (leaks fail the run).
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <vector>

#include "csg/csg_tree.h"
#include "objects/model_test_fixture.h"

namespace {

// Checks the CSG tree operations on small trees built by hand and on one 8000 operators deep. Leaf
// and Op assemble the trees from cube instances; a test then runs an operation and compares node
// pointers, leaf names or logged calls. The second argument of Free_CSG_Tree must match who owns
// the instances: 1 for a tree that has its own, 0 for a pruned copy that shares its source's.
// Widget hooks are registered for no tree in particular, so the test that sets them takes them off
// again. The deep test runs its walks on a thread with a 256 KB stack.
class CSGTreeTest : public ModelTest {
protected:
    // Leaves own their instances: they are not on any window list.
    CSGNode *Leaf(const char *name, int layer = 0) {
        ObjectInstance *instance =
            Create_Instance(&current_scene, current_scene.base_objects[cube_obj], name);
        instance->layer = layer;
        return New_Tree_Node(NULL, instance, LEAF);
    }
    // Links parent and children both ways. Both operands must be existing nodes, since their
    // parent pointers are written without a check, and from then on they are freed with the new
    // node.
    CSGNode *Op(int op, CSGNode *left, CSGNode *right) {
        CSGNode *node = New_Tree_Node(NULL, NULL, op);
        node->left = left;
        node->right = right;
        left->parent = right->parent = node;
        return node;
    }
    // Copies the names into strings, so the result stays valid after the caller frees the list;
    // the list itself is left alone.
    static std::vector<std::string> Names(InstanceList list) {
        std::vector<std::string> names;
        for (InstanceList n = list; n; n = n->next) names.push_back(n->instance->name);
        return names;
    }
    // The constraint Add_Test_Constraint appended last.
    static ReferenceSpec *Last_Spec(ObjectInstance *instance) {
        // Looks at the origin feature only, which must already hold a constraint: with none the
        // index would be -1.
        Feature *f = instance->features + ORIGIN_FEATURE;
        return f->constraints[f->num_constraints - 1].specs;
    }
    // Recurses, so it suits shallow trees only. The root's own parent is not checked, which lets a
    // copy hang under a node that does not list it as a child.
    static void Expect_Parents_Consistent(CSGNode *node) {
        if (!node || node->op == LEAF) return;
        EXPECT_EQ(node->left->parent, node);
        EXPECT_EQ(node->right->parent, node);
        Expect_Parents_Consistent(node->left);
        Expect_Parents_Consistent(node->right);
    }
};

TEST_F(CSGTreeTest, CountAndCollectLeavesLeftSubtreeFirst) {
    EXPECT_EQ(Count_CSG_Leaves(NULL), 0);
    EXPECT_EQ(Collect_Leaves(NULL), nullptr);

    CSGNode *single = Leaf("solo");
    EXPECT_EQ(Count_CSG_Leaves(single), 1);
    Free_CSG_Tree(single, 1);

    // The leaves are named in the order expected from a left-first walk, so a swapped visit at
    // either level would show in the names.
    CSGNode *tree =
        Op(DIFFERENCE, Op(UNION, Leaf("a"), Leaf("b")), Op(INTERSECTION, Leaf("c"), Leaf("d")));
    EXPECT_EQ(Count_CSG_Leaves(tree), 4);
    InstanceList leaves = Collect_Leaves(tree);
    EXPECT_EQ(Names(leaves), (std::vector<std::string>{"a", "b", "c", "d"}));
    Free_List(leaves);
    Free_CSG_Tree(tree, 1);
}

TEST_F(CSGTreeTest, PrunedCopyDropsConstructionLeavesAndSharesInstances) {
    struct Case {
        const char *what;
        int op;
        int left_layer, right_layer;
        int expect_leaves;  // 0: no tree at all
        int expect_op;
        int expect_instance;  // with one leaf: 0 left, 1 right
    };
    // The instance column is -1 both when no tree remains and when both leaves do. For example, a
    // difference with layers 0 and 1 loses its right leaf: one leaf remains, the root is that
    // LEAF, and its instance is sides[0].
    const Case cases[] = {
        {"both kept", DIFFERENCE, 0, 0, 2, DIFFERENCE, -1},
        {"difference without its minuend is empty", DIFFERENCE, 1, 0, 0, 0, -1},
        {"difference without its subtrahend is the minuend", DIFFERENCE, 0, 1, 1, LEAF, 0},
        {"union without its left side is the right side", UNION, 1, 0, 1, LEAF, 1},
        {"union without its right side is the left side", UNION, 0, 1, 1, LEAF, 0},
        {"intersection without its left side is empty", INTERSECTION, 1, 0, 0, 0, -1},
        {"intersection without its right side is empty", INTERSECTION, 0, 1, 0, 0, -1},
        {"both excluded", UNION, 1, 1, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CSGNode *tree = Op(c.op, Leaf("l", c.left_layer), Leaf("r", c.right_layer));
        // Recognisable bounds, so that the check on max.y below can tell that a surviving operator
        // took them over from its source.
        tree->bounds.max = Vec(4, 5, 6);
        // Taken before pruning, to compare by address afterwards and to read the names once the
        // pruned copy is gone.
        ObjectInstance *sides[2] = {tree->left->instance, tree->right->instance};
        CSGNode *pruned = Prune_Excluded_Leaves(tree);
        // Also covers the cases that leave no tree, since NULL counts as 0 leaves.
        EXPECT_EQ(Count_CSG_Leaves(pruned), c.expect_leaves);
        if (pruned) {
            EXPECT_EQ(pruned->op, c.expect_op);
            EXPECT_NE(pruned, tree);
            EXPECT_EQ(pruned->widget, nullptr);
            if (c.expect_instance >= 0) {
                EXPECT_EQ(pruned->instance, sides[c.expect_instance]);
                EXPECT_EQ(pruned->left, nullptr);
                EXPECT_EQ(pruned->right, nullptr);
            } else {
                EXPECT_EQ(pruned->instance, nullptr);
                EXPECT_EQ(pruned->bounds.max.y, 5);
                EXPECT_EQ(pruned->left->instance, sides[0]);
                EXPECT_EQ(pruned->right->instance, sides[1]);
                EXPECT_NE(pruned->left, tree->left);
            }
        }
        Free_CSG_Tree(pruned, 0);  // shares the instances: they must survive
        EXPECT_STREQ(sides[0]->name, "l");
        EXPECT_STREQ(sides[1]->name, "r");
        Free_CSG_Tree(tree, 1);
    }

    // Here the excluded leaf is the root itself, with no operator above it to decide what remains.
    CSGNode *excluded = Leaf("gone", 1);
    EXPECT_EQ(Prune_Excluded_Leaves(excluded), nullptr);
    Free_CSG_Tree(excluded, 1);
}

TEST_F(CSGTreeTest, CopyRedirectsReferencesAmongLeavesOnly) {
    ObjectInstance *outside = Make(sphere_obj, "outside");
    CSGNode *tree = Op(UNION, Leaf("A"), Leaf("B"));
    ObjectInstance *a = tree->left->instance, *b = tree->right->instance;
    // One reference stays inside the tree and one leads out of it: the copy must redirect the
    // first to its own leaf and keep the second on the same target.
    Add_Test_Constraint(b, ORIGIN_FEATURE, {{REFERENCE, a}});
    Add_Test_Constraint(a, ORIGIN_FEATURE, {{VERTEX, outside}});

    // Only the address of this node matters. It has to outlive the copy, whose root points to it.
    CSGNode parent_node;
    memset(&parent_node, 0, sizeof(parent_node));
    CSGNode *copy = Copy_CSG_Tree(tree, &parent_node);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent, &parent_node);
    EXPECT_EQ(copy->op, UNION);
    Expect_Parents_Consistent(copy);
    ObjectInstance *ca = copy->left->instance, *cb = copy->right->instance;
    ASSERT_NE(ca, a);
    ASSERT_NE(cb, b);
    EXPECT_EQ(ca->base, a->base);
    EXPECT_STRNE(ca->name, a->name);

    ReferenceSpec *b_spec = Last_Spec(cb);
    EXPECT_EQ(b_spec->target.instance, ca);
    // Redirecting has two halves: the reference itself and the dependents recorded at its target.
    // The copied leaf must be counted at the copied target and not at the source one.
    EXPECT_EQ(Dependent_Count(ca, cb), 1);
    EXPECT_EQ(Dependent_Count(a, cb), 0);
    EXPECT_EQ(Dependent_Count(a, b), 1);  // the source tree is untouched

    ReferenceSpec *a_spec = Last_Spec(ca);
    EXPECT_EQ(a_spec->target.instance, outside);
    EXPECT_EQ(Dependent_Count(outside, ca), 1);
    EXPECT_EQ(Dependent_Count(outside, a), 1);

    EXPECT_EQ(Copy_CSG_Tree(NULL, NULL), nullptr);
    Free_CSG_Tree(copy, 1);
    // Freeing the copy gives up only the copy's dependency; the source leaf's lasts until its own
    // tree is freed, which brings the total to 0.
    EXPECT_EQ(Dependent_Count(outside, a), 1);
    Free_CSG_Tree(tree, 1);
    EXPECT_EQ(outside->num_dependents, 0);
}

TEST_F(CSGTreeTest, ReOrderExchangesOperandsAndTwiceRestores) {
    CSGNode *inner = Op(UNION, Leaf("b1"), Leaf("b2"));
    CSGNode *a = Leaf("A");
    CSGNode *tree = Op(DIFFERENCE, a, inner);
    ReOrder_Operands(tree);
    EXPECT_EQ(tree->left, inner);
    EXPECT_EQ(tree->right, a);
    Expect_Parents_Consistent(tree);
    // The leaf order follows the exchange, and the inner operator keeps its own operand order: b1,
    // b2, then A.
    InstanceList order = Collect_Leaves(tree);
    EXPECT_EQ(Names(order), (std::vector<std::string>{"b1", "b2", "A"}));
    Free_List(order);
    ReOrder_Operands(tree);
    EXPECT_EQ(tree->left, a);
    EXPECT_EQ(tree->right, inner);

    ReOrder_Operands(a);  // a leaf has no operands
    ReOrder_Operands(NULL);
    EXPECT_EQ(a->left, nullptr);
    Free_CSG_Tree(tree, 1);
}

// Stands in for the CSG window's buttons: each node's "button" is the node
// itself, and every call is logged.
struct ButtonLog {
    std::vector<std::string> calls;
    int right_x = 0;  // where the right operand's button is laid out
};
// Global because the hooks are lambdas without captures and receive nothing that could carry a
// log. It keeps its contents between tests unless reset.
ButtonLog button_log;

std::string Node_Label(CSGNode *node) {
    return node->op == LEAF ? node->instance->name : "op" + std::to_string(node->op);
}

// In order: create, update, reparent, destroy, horizontal position, layout. The casts back to
// CSGNode hold only because the create hook hands out the node's own address as its widget.
const CSGTreeWidgetHooks logging_buttons = {
    [](CSGNode *node) {
        button_log.calls.push_back("create " + Node_Label(node));
        node->widget = (Widget)node;
        return node->widget;
    },
    [](CSGNode *node) { button_log.calls.push_back("update " + Node_Label(node)); },
    [](Widget button, Widget) {
        button_log.calls.push_back("parent " + Node_Label((CSGNode *)button));
    },
    [](Widget button) { button_log.calls.push_back("destroy " + Node_Label((CSGNode *)button)); },
    [](Widget button) {
        // Every button but the right operand's stands at 10, so right_x above 10 means the
        // operands are in order and below 10 means they are reversed.
        return Node_Label((CSGNode *)button) == "right" ? button_log.right_x : 10;
    },
    []() { button_log.calls.push_back("layout"); },
};

TEST_F(CSGTreeTest, ButtonsComeAndGoThroughTheRegisteredHooks) {
    button_log = ButtonLog();
    CSGNode *tree = Op(UNION, Leaf("left"), Leaf("right"));
    Set_CSG_Tree_Widget_Hooks(&logging_buttons);
    Create_Tree_Widgets(tree);
    // Parents are created before their children, and the left child before the right.
    EXPECT_EQ(button_log.calls, (std::vector<std::string>{"create op" + std::to_string(UNION),
                                                          "create left", "create right"}));

    // Laid out in order: nothing to swap.
    button_log.calls.clear();
    button_log.right_x = 20;
    Keep_Operand_Order(tree);
    // The single layout comes first because positions can be compared only once the buttons are
    // placed; 20 against 10 needs no swap.
    EXPECT_EQ(button_log.calls, (std::vector<std::string>{"layout"}));
    // The right operand placed further left: the buttons swap and are laid out again.
    button_log.calls.clear();
    button_log.right_x = 0;
    Keep_Operand_Order(tree);
    EXPECT_EQ(button_log.calls,
              (std::vector<std::string>{"layout", "update left", "update right", "layout"}));
    // The buttons changed owners while the nodes stayed where they were, so the operands of the
    // operation are not exchanged.
    EXPECT_EQ(tree->left->widget, (Widget)tree->right);

    button_log.calls.clear();
    Destroy_Tree_Widgets(tree);
    // One call for each of the three nodes; their order is left open.
    EXPECT_EQ(button_log.calls.size(), 3u);
    EXPECT_EQ(tree->left->widget, nullptr);
    Set_CSG_Tree_Widget_Hooks(NULL);

    // Without hooks nodes get no button and nothing else happens.
    Create_Tree_Widgets(tree);
    Keep_Operand_Order(tree);
    EXPECT_EQ(tree->widget, nullptr);
    EXPECT_EQ(tree->left->widget, nullptr);
    Free_CSG_Tree(tree, 1);
}

TEST_F(CSGTreeTest, SearchesFindTheFirstNodeInPreOrder) {
    CSGNode *tree = Op(UNION, Op(DIFFERENCE, Leaf("x"), Leaf("y")), Leaf("z"));
    ObjectInstance *y = tree->left->right->instance;
    EXPECT_EQ(Find_Subtree_Node_By_Instance(y, tree), tree->left->right);
    EXPECT_EQ(Find_Subtree_Node_By_Instance(tree->right->instance, tree), tree->right);
    // Built on the same base as the leaves, so a search that compared bases instead of instances
    // would wrongly find a node.
    ObjectInstance *stranger = Make(cube_obj, "stranger");
    EXPECT_EQ(Find_Subtree_Node_By_Instance(stranger, tree), nullptr);
    EXPECT_EQ(Find_Subtree_Node_By_Instance(y, NULL), nullptr);

    // Only the pointers are compared; the markers are never used as widgets.
    int marks[2];
    Widget first = (Widget)&marks[0], second = (Widget)&marks[1];
    tree->left->left->widget = first;
    // Two nodes share this marker on purpose: pre-order reaches the left subtree's leaf before
    // this one, so that leaf must be the result.
    tree->right->widget = first;
    tree->left->right->widget = second;
    EXPECT_EQ(Find_Subtree_Node_By_Widget(first, tree), tree->left->left);
    EXPECT_EQ(Find_Subtree_Node_By_Widget(second, tree), tree->left->right);
    // The markers point into a local array and are not widgets, so they come off before the tree
    // is freed.
    tree->left->left->widget = tree->right->widget = tree->left->right->widget = NULL;
    Free_CSG_Tree(tree, 1);
}

TEST_F(CSGTreeTest, MenuNameFollowsKindAndPlace) {
    CSGNode *tree = Op(UNION, Leaf("l"), Leaf("r"));
    CSGNode *sub = Op(INTERSECTION, Leaf("s1"), Leaf("s2"));
    // Gives sub a parent, which turns its menu from the root kind into the inner kind.
    CSGNode *root_of_sub_parent = Op(DIFFERENCE, sub, Leaf("t"));
    EXPECT_STREQ(Node_Menu_Name(tree), "InternalRootMenu");
    EXPECT_STREQ(Node_Menu_Name(sub), "InternalMenu");
    EXPECT_STREQ(Node_Menu_Name(tree->left), "ExternalMenu");
    CSGNode *lone = Leaf("lone");
    EXPECT_STREQ(Node_Menu_Name(lone), "ExternalRootMenu");
    // The parent pointer alone decides between the root and inner menus: the operator still lists
    // this leaf as its left child. The link is restored before freeing.
    tree->left->parent = NULL;  // a leaf that has just lost its parent
    EXPECT_STREQ(Node_Menu_Name(tree->left), "ExternalRootMenu");
    tree->left->parent = tree;
    Free_CSG_Tree(tree, 1);
    Free_CSG_Tree(root_of_sub_parent, 1);
    Free_CSG_Tree(lone, 1);
}

// Row r, column c of a 16 x 16 bitmap, least significant bit leftmost.
static bool Pixel(const unsigned char *bits, int r, int c) {
    return bits[r * 2 + c / 8] & (1 << (c % 8));
}

TEST(CSGOperatorBitmaps, ShapesMatchTheirOperators) {
    const unsigned char *u = CSG_Operator_Bits(UNION);
    const unsigned char *n = CSG_Operator_Bits(INTERSECTION);
    const unsigned char *d = CSG_Operator_Bits(DIFFERENCE);
    // Stops here on a missing bitmap, because Pixel reads through the pointer unchecked.
    ASSERT_TRUE(u && n && d);
    EXPECT_EQ(CSG_Operator_Bits(LEAF), nullptr);
    // The upper twelve rows are two upright stems three pixels wide; the curve below them is only
    // sampled, in the bottom row.
    for (int r = 0; r < 12; r++)
        for (int c = 0; c < 16; c++)
            EXPECT_EQ(Pixel(u, r, c), (c >= 2 && c <= 4) || (c >= 11 && c <= 13)) << r << "," << c;
    EXPECT_TRUE(Pixel(u, 15, 7) && Pixel(u, 15, 8) && !Pixel(u, 15, 2));
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++) {
            // The intersection is the union turned upside down, so row 0 of one must equal row 15
            // of the other.
            EXPECT_EQ(Pixel(n, r, c), Pixel(u, 15 - r, c)) << r << "," << c;
            // The difference is a minus sign: a bar three rows high across the full width.
            EXPECT_EQ(Pixel(d, r, c), r >= 6 && r <= 8) << r << "," << c;
        }
    EXPECT_NE(std::string(csg_node_translations).find("PopupMenu() menu_notify()"),
              std::string::npos);
}

TEST_F(CSGTreeTest, FreeingWithInstancesReleasesLinkedLeaves) {
    CSGNode *tree = Op(UNION, Leaf("p"), Op(DIFFERENCE, Leaf("q"), Leaf("r")));
    // The references run from q to p and from p to r. Freed left to right, p goes while q still
    // refers to it; freed right to left, r goes while p does. Either order has to cope with a live
    // dependent.
    Add_Test_Constraint(tree->right->left->instance, ORIGIN_FEATURE,
                        {{REFERENCE, tree->left->instance}});
    Add_Test_Constraint(tree->left->instance, ORIGIN_FEATURE,
                        {{REFERENCE, tree->right->right->instance}});
    int before = current_scene.base_objects[cube_obj]->num_instances;
    Free_CSG_Tree(tree, 1);
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, before - 3);
    Free_CSG_Tree(NULL, 1);
}

}  // namespace

// A chain of attaches can nest a tree deeper than the stack allows a
// recursive walk: every operation must walk it with its own stack. The walks
// run on a thread with a small stack, so that a modest depth shows it.
struct DeepTreeRun {
    // A thread's start function receives a single pointer, so the fixture and the body travel
    // together.
    CSGTreeTest *test;
    void (*body)(CSGTreeTest *);
};

static void *Run_Deep(void *data) {
    DeepTreeRun *run = (DeepTreeRun *)data;
    run->body(run->test);
    return NULL;
}

static void On_Small_Stack(CSGTreeTest *test, void (*body)(CSGTreeTest *)) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    // Lives on the caller's stack, which is sound because the thread is joined before this
    // function returns.
    DeepTreeRun run = {test, body};
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, Run_Deep, &run), 0);
    pthread_join(thread, NULL);
    pthread_attr_destroy(&attr);
}

class CSGDeepTreeTest : public CSGTreeTest {
public:
    // Static, so that it fits the plain function pointer. The downcast holds because the test
    // passes its own fixture object.
    static void Walk(CSGTreeTest *t) { static_cast<CSGDeepTreeTest *>(t)->Walk_Deep_Tree(); }
    void Walk_Deep_Tree() {
        // 262144 bytes of stack over 8000 levels leave under 33 bytes a level, too little for a
        // typical recursive call.
        const int depth = 8000;
        CSGNode *tree = Leaf("first");
        // Each turn puts the whole tree so far on the left, giving one long left chain. The leaf
        // added at i = 1 is excluded, and as 1 % 3 is not 0 it is the right operand of a
        // DIFFERENCE.
        for (int i = 0; i < depth; i++)
            tree = Op(i % 3 == 0 ? UNION : DIFFERENCE, tree, Leaf("next", i == 1 ? 1 : 0));
        CSGNode *bottom = tree;
        while (bottom->left) bottom = bottom->left;
        ObjectInstance *first = bottom->instance;

        EXPECT_EQ(Count_CSG_Leaves(tree), depth + 1);
        InstanceList leaves = Collect_Leaves(tree);
        EXPECT_EQ(List_Length(leaves), depth + 1);
        EXPECT_EQ(leaves->instance, first);
        Free_List(leaves);
        EXPECT_EQ(Find_Subtree_Node_By_Instance(first, tree), bottom);
        // The address of a local, which no node holds as its widget, so the search has to visit
        // the entire tree before giving up.
        EXPECT_EQ(Find_Subtree_Node_By_Widget((Widget)&depth, tree), nullptr);

        // One excluded subtrahend: its difference gives way to its minuend.
        CSGNode *pruned = Prune_Excluded_Leaves(tree);
        // Of depth + 1 leaves exactly one is excluded, which leaves depth.
        EXPECT_EQ(Count_CSG_Leaves(pruned), depth);
        Free_CSG_Tree(pruned, 0);

        CSGNode *copy = Copy_CSG_Tree(tree, NULL);
        EXPECT_EQ(Count_CSG_Leaves(copy), depth + 1);
        // No hooks are registered here, so no button is made and only the walks themselves are put
        // to the test.
        Create_Tree_Widgets(copy);
        Destroy_Tree_Widgets(copy);
        Free_CSG_Tree(copy, 1);
        Free_CSG_Tree(tree, 1);
    }
};

TEST_F(CSGDeepTreeTest, DeepTreesAreWalkedWithoutRecursion) { On_Small_Stack(this, Walk); }
