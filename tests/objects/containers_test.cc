#include "objects/containers.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <set>
#include <vector>

namespace {

// The lists only compare instance addresses, so any distinct addresses do.
ObjectInstance *Obj(int i) {
    static char storage[16];
    return reinterpret_cast<ObjectInstance *>(&storage[i]);
}
#define A Obj(0)
#define B Obj(1)
#define C Obj(2)
#define D Obj(3)

InstanceList Make(std::vector<ObjectInstance *> items) {
    InstanceList list = NULL;
    for (ObjectInstance *o : items) Append_Element(&list, o);
    return list;
}

// Walks the list both ways, checking the links agree, and returns its contents.
std::vector<ObjectInstance *> Contents(InstanceList list) {
    std::vector<ObjectInstance *> out;
    InstanceList last = NULL;
    if (list) {
        EXPECT_EQ(nullptr, list->prev);
    }
    for (InstanceList n = list; n; n = n->next) {
        if (n->next) {
            EXPECT_EQ(n, n->next->prev);
        }
        out.push_back(n->instance);
        last = n;
    }
    std::vector<ObjectInstance *> back;
    for (InstanceList n = last; n; n = n->prev) back.insert(back.begin(), n->instance);
    EXPECT_EQ(out, back);
    return out;
}

typedef std::vector<ObjectInstance *> Items;

TEST(InstanceList, InsertPutsBeforeTheDesignatedNode) {
    InstanceList list = NULL;
    Insert_Element(&list, A);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, list->next);
    EXPECT_EQ(nullptr, list->prev);

    Insert_Element(&list, B);  // at the head: first
    EXPECT_EQ(Items({B, A}), Contents(list));

    // Through the `next` pointer of the first node: before A, after B.
    Insert_Element(&list->next, C);
    EXPECT_EQ(Items({B, C, A}), Contents(list));

    // Before the last node, through the previous node's `next`.
    Insert_Element(&list->next->next, D);
    EXPECT_EQ(Items({B, C, D, A}), Contents(list));
    Free_List(list);
}

TEST(InstanceList, AppendMergeLengthFind) {
    InstanceList list = NULL;
    EXPECT_EQ(0, List_Length(list));
    InstanceList first = Append_Element(&list, A);
    EXPECT_EQ(first, list);
    InstanceList second = Append_Element(&list, B);
    EXPECT_EQ(first, second->prev);
    EXPECT_EQ(Items({A, B}), Contents(list));

    InstanceList other = Make({C, A});
    Merge_Lists(&list, other);
    EXPECT_EQ(Items({A, B, C, A}), Contents(list));
    EXPECT_EQ(4, List_Length(list));
    EXPECT_EQ(list, Find_Element(A, list));  // the first one
    EXPECT_EQ(C, Find_Element(C, list)->instance);
    EXPECT_EQ(nullptr, Find_Element(D, list));

    InstanceList empty = NULL;
    Merge_Lists(&empty, Make({D}));
    EXPECT_EQ(Items({D}), Contents(empty));
    Merge_Lists(&empty, NULL);
    EXPECT_EQ(1, List_Length(empty));
    Free_List(empty);
    Free_List(list);
}

TEST(InstanceList, UnlinkAndDelete) {
    InstanceList list = Make({A, B, C});
    InstanceList middle = list->next;
    EXPECT_EQ(middle, Unlink_Element(middle));
    EXPECT_EQ(Items({A, C}), Contents(list));
    // The unlinked node keeps its own links.
    EXPECT_EQ(list, middle->prev);
    EXPECT_EQ(C, middle->next->instance);
    // Its neighbours already point past it, so deleting it changes nothing else.
    EXPECT_EQ(B, Delete_Element(middle));
    EXPECT_EQ(Items({A, C}), Contents(list));

    // Deleting the first node: the caller moves the head.
    InstanceList head = list;
    list = list->next;
    EXPECT_EQ(A, Delete_Element(head));
    EXPECT_EQ(Items({C}), Contents(list));
    EXPECT_EQ(nullptr, Unlink_Element(NULL));
    Free_List(list);
}

TEST(InstanceList, UnionAndDifferenceOrder) {
    struct Case {
        const char *name;
        Items a, b, union_ab, diff_ab;
    } cases[] = {
        {"overlap", {A, B}, {B, C}, {C, B, A}, {A}},
        {"duplicates in a stay", {A, A}, {}, {A, A}, {A, A}},
        {"duplicates in b collapse", {}, {C, C}, {C}, {}},
        {"difference reverses", {A, B, C}, {B}, {C, B, A}, {C, A}},
        {"both empty", {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InstanceList a = Make(c.a), b = Make(c.b);
        InstanceList u = List_Union(a, b);
        InstanceList d = List_Difference(a, b);
        EXPECT_EQ(c.union_ab, Contents(u));
        EXPECT_EQ(c.diff_ab, Contents(d));
        EXPECT_EQ(c.a, Contents(a));  // arguments untouched
        EXPECT_EQ(c.b, Contents(b));
        Free_List(a);
        Free_List(b);
        Free_List(u);
        Free_List(d);
    }
}

TEST(HashTable, BucketRule) {
    struct {
        HashKey key;
        int bucket;
    } cases[] = {{0, 0}, {1, 0}, {197, 0}, {198, 0}, {2, 1}, {196, 98}, {195, 97}, {393, 98}};
    for (auto &c : cases) EXPECT_EQ(c.bucket, Hash_Bucket(c.key)) << "key " << c.key;
    // Pointer-wide keys use the whole value, not a truncated one.
    HashKey wide = (HashKey)UINT32_MAX + 1;  // 2^32
    EXPECT_EQ((int)((wide % 197) / 2), Hash_Bucket(wide));
}

TEST(HashTable, InsertGetDelete) {
    int p, q, r;
    HashTable t = Hash_Create();
    EXPECT_EQ(HASH_NOT_FOUND, Hash_Get(t, 5));
    Hash_Insert(t, 5, &p);
    Hash_Insert(t, 5, &q);  // the first value stays
    EXPECT_EQ(&p, Hash_Get(t, 5));
    Hash_Insert(t, 5 + 197, &q);  // same bucket, different key
    Hash_Insert(t, 0, NULL);      // a NULL value is a real value, not "absent"
    EXPECT_EQ(&p, Hash_Get(t, 5));
    EXPECT_EQ(&q, Hash_Get(t, 5 + 197));
    EXPECT_EQ(nullptr, Hash_Get(t, 0));
    EXPECT_EQ(HASH_NOT_FOUND, Hash_Get(t, 6));

    // Keys that differ only above 32 bits are different keys.
    HashKey k1 = ((HashKey)1 << 40) | 7, k2 = 7;
    Hash_Insert(t, k1, &r);
    EXPECT_EQ(&r, Hash_Get(t, k1));
    EXPECT_EQ(HASH_NOT_FOUND, Hash_Get(t, k2));

    EXPECT_EQ(nullptr, Hash_Delete(t, 12345));  // absent
    EXPECT_EQ(&p, Hash_Get(t, 5));
    EXPECT_EQ(&p, Hash_Delete(t, 5));
    EXPECT_EQ(HASH_NOT_FOUND, Hash_Get(t, 5));
    EXPECT_EQ(&q, Hash_Get(t, 5 + 197));
    EXPECT_EQ(&q, Hash_Delete(t, 5 + 197));
    EXPECT_EQ(&r, Hash_Delete(t, k1));
    Hash_Free(t);

    HashTable empty = Hash_Create();
    EXPECT_EQ(HASH_NOT_FOUND, Hash_Get(empty, 0));
    EXPECT_EQ(nullptr, Hash_Traverse(empty, 1));
    EXPECT_EQ(nullptr, Hash_Traverse(empty, 0));
    Hash_Free(empty);
}

TEST(HashTable, TraverseGoesBucketByBucketNewestFirst) {
    static int v[6];
    HashTable t = Hash_Create();
    // Buckets: 196 -> 98, 2 -> 1, 0 and 197 -> 0 (197 newer), 4 -> 2.
    Hash_Insert(t, 196, &v[0]);
    Hash_Insert(t, 2, &v[1]);
    Hash_Insert(t, 0, &v[2]);
    Hash_Insert(t, 197, &v[3]);
    Hash_Insert(t, 4, &v[4]);
    std::vector<void *> got;
    for (void *x = Hash_Traverse(t, 1); x; x = Hash_Traverse(t, 0)) got.push_back(x);
    EXPECT_EQ((std::vector<void *>{&v[3], &v[2], &v[1], &v[4], &v[0]}), got);
    EXPECT_EQ(nullptr, Hash_Traverse(t, 0));  // stays finished
    EXPECT_EQ(&v[3], Hash_Traverse(t, 1));    // restart
    Hash_Free(t);
}

TEST(HashTable, DeletingTheEntryUnderTheCursorKeepsTheTraversalSound) {
    static int v[3];
    HashTable t = Hash_Create();
    Hash_Insert(t, 2, &v[0]);   // bucket 1
    Hash_Insert(t, 10, &v[1]);  // bucket 5
    Hash_Insert(t, 20, &v[2]);  // bucket 10
    EXPECT_EQ(&v[0], Hash_Traverse(t, 1));
    EXPECT_EQ(&v[1], Hash_Delete(t, 10));  // the cursor's entry
    EXPECT_EQ(&v[2], Hash_Traverse(t, 0));
    EXPECT_EQ(nullptr, Hash_Traverse(t, 0));
    Hash_Free(t);
}

// Many keys: the table grows, yet every key is found, deleted once, and a
// traversal visits each remaining value exactly once.
TEST(HashTable, AGrowingTableKeepsEveryEntry) {
    const int n = 50000;
    std::vector<int> values(n);
    HashTable t = Hash_Create();
    for (int i = 0; i < n; i++) Hash_Insert(t, (HashKey)(i * 8 + 0x10000), &values[i]);
    for (int i = 0; i < n; i++) ASSERT_EQ(&values[i], Hash_Get(t, (HashKey)(i * 8 + 0x10000)));
    for (int i = 0; i < n; i += 2)
        ASSERT_EQ(&values[i], Hash_Delete(t, (HashKey)(i * 8 + 0x10000)));
    std::set<void *> seen;
    int visits = 0;
    for (void *x = Hash_Traverse(t, 1); x; x = Hash_Traverse(t, 0)) {
        seen.insert(x);
        visits++;
    }
    EXPECT_EQ(n / 2, visits);
    EXPECT_EQ((size_t)(n / 2), seen.size());
    for (int i = 0; i < n; i++)
        EXPECT_EQ(i % 2 ? (void *)&values[i] : HASH_NOT_FOUND,
                  Hash_Get(t, (HashKey)(i * 8 + 0x10000)));
    Hash_Free(t);
}

// Appends reach the end in constant time through remembered last nodes; every
// other operation must keep those true. A random mix is checked against a
// model after each step.
TEST(InstanceList, RandomMixOfOperationsKeepsListsConsistent) {
    srand(7);
    const int kLists = 12;  // more than are remembered at once
    InstanceList lists[kLists] = {};
    std::vector<ObjectInstance *> model[kLists];
    for (int step = 0; step < 20000; step++) {
        int l = rand() % kLists;
        ObjectInstance *item = Obj(rand() % 16);
        int op = rand() % 7;
        std::vector<ObjectInstance *> &m = model[l];
        if (op <= 2) {
            Append_Element(&lists[l], item);
            m.push_back(item);
        } else if (op == 3) {
            Insert_Element(&lists[l], item);
            m.insert(m.begin(), item);
        } else if (op == 4 && !m.empty()) {
            // Delete a random node; the head moves when it goes.
            int at = rand() % (int)m.size();
            InstanceList node = lists[l];
            for (int k = 0; k < at; k++) node = node->next;
            if (node == lists[l]) lists[l] = node->next;
            Delete_Element(node);
            m.erase(m.begin() + at);
        } else if (op == 5) {
            int other = rand() % kLists;
            if (other == l) continue;
            Merge_Lists(&lists[l], lists[other]);
            m.insert(m.end(), model[other].begin(), model[other].end());
            lists[other] = NULL;
            model[other].clear();
        } else if (op == 6 && rand() % 20 == 0) {
            Free_List(lists[l]);
            lists[l] = NULL;
            m.clear();
        }
        ASSERT_EQ(m, Contents(lists[l])) << "step " << step;
    }
    for (int l = 0; l < kLists; l++) {
        EXPECT_EQ(model[l], Contents(lists[l]));
        Free_List(lists[l]);
    }
}

// Orders integer keys; counts the calls and records depths.
struct TreeLog {
    std::vector<int> depths;
};
int CompareInts(SearchTreeKey node_key, SearchTreeKey new_key, void *data, int depth) {
    static_cast<TreeLog *>(data)->depths.push_back(depth);
    return (int)((new_key > node_key) - (new_key < node_key));
}

int CountNodes(SearchTreeNode *n) { return n ? 1 + CountNodes(n->left) + CountNodes(n->right) : 0; }

TEST(SearchTree, InsertFindsOrAddsWithDepth) {
    SearchTreeNode *root = NULL;
    TreeLog log;
    EXPECT_EQ(50, Search_Tree_Insert(&root, 50, &log, CompareInts));
    EXPECT_TRUE(log.depths.empty());  // an empty tree asks nothing
    EXPECT_EQ(30, Search_Tree_Insert(&root, 30, &log, CompareInts));
    EXPECT_EQ(70, Search_Tree_Insert(&root, 70, &log, CompareInts));
    log.depths.clear();
    EXPECT_EQ(40, Search_Tree_Insert(&root, 40, &log, CompareInts));
    EXPECT_EQ((std::vector<int>{0, 1}), log.depths);
    ASSERT_NE(nullptr, root->left);
    EXPECT_EQ(30, root->left->key);  // negative goes left
    EXPECT_EQ(70, root->right->key);
    EXPECT_EQ(40, root->left->right->key);
    EXPECT_EQ(4, CountNodes(root));

    // An equal key returns the stored one and adds nothing.
    EXPECT_EQ(40, Search_Tree_Insert(&root, 40, &log, CompareInts));
    EXPECT_EQ(4, CountNodes(root));
    Search_Tree_Free(root);
    Search_Tree_Free(NULL);
}

// A k-d style comparison: equal when the points match, else split on axis depth % 2.
struct Point2 {
    double x, y;
};
int ComparePoints(SearchTreeKey node_key, SearchTreeKey new_key, void *data, int depth) {
    const Point2 *pts = static_cast<const Point2 *>(data);
    const Point2 &a = pts[node_key], &b = pts[new_key];
    if (a.x == b.x && a.y == b.y) return 0;
    double d = depth % 2 == 0 ? b.x - a.x : b.y - a.y;
    return d < 0 ? -1 : 1;
}

TEST(SearchTree, WeldsEqualPointsAsAKdTree) {
    Point2 pts[] = {{0, 0}, {1, 1}, {0, 0}, {2, -1}, {1, 1}, {-3, 4}};
    SearchTreeNode *root = NULL;
    std::vector<SearchTreeKey> found;
    for (SearchTreeKey i = 0; i < 6; i++)
        found.push_back(Search_Tree_Insert(&root, i, pts, ComparePoints));
    EXPECT_EQ((std::vector<SearchTreeKey>{0, 1, 0, 3, 1, 5}), found);
    EXPECT_EQ(4, CountNodes(root));
    Search_Tree_Free(root);
}

TEST(SearchTree, FreesADegenerateDeepTree) {
    // Sorted input makes a list-shaped tree; freeing it must not recurse per level.
    SearchTreeNode *root = NULL;
    SearchTreeNode **tail = &root;
    for (SearchTreeKey i = 0; i < 200000; i++) {
        // Attach directly to keep the test fast; the shape is what matters.
        SearchTreeNode *n = static_cast<SearchTreeNode *>(malloc(sizeof(SearchTreeNode)));
        n->key = i;
        n->left = NULL;
        n->right = NULL;
        *tail = n;
        tail = (i % 2) ? &n->left : &n->right;
    }
    Search_Tree_Free(root);  // ASan reports any node left behind
}

}  // namespace
