// Instance lists, the integer-keyed hash table and the depth-aware search tree.
#include "objects/containers.h"

#include <stdlib.h>

#include "objects/allocation.h"

// ---- instance lists ----

// Appending must not walk the list, yet a list is only a pointer to its first
// node. A few remembered (first node, last node) pairs make repeated appends
// to the same lists constant time; every operation here that unlinks or frees
// a node keeps them true, and nothing outside this file touches the links.
struct ListEnds {
    InstanceList head;
    InstanceList tail;
};
enum { NUM_LIST_ENDS = 8 };
// The ends of the lists last appended to, and the slot the next one takes.
static struct {
    ListEnds ends[NUM_LIST_ENDS];
    int next;
} recent_ends;

static ListEnds *Find_Ends(InstanceList head) {
    for (int i = 0; i < NUM_LIST_ENDS; i++)
        if (recent_ends.ends[i].head == head) return &recent_ends.ends[i];
    return NULL;
}

static void Remember_Ends(InstanceList head, InstanceList tail) {
    ListEnds *ends = Find_Ends(head);
    if (!ends) {
        ends = &recent_ends.ends[recent_ends.next];
        recent_ends.next = (recent_ends.next + 1) % NUM_LIST_ENDS;
    }
    ends->head = head;
    ends->tail = tail;
}

// A node is leaving its list (unlinked or freed).
static void Forget_Node(InstanceList node) {
    for (int i = 0; i < NUM_LIST_ENDS; i++) {
        ListEnds *ends = &recent_ends.ends[i];
        if (!ends->head) continue;
        if (ends->head == node && ends->tail == node) {
            ends->head = ends->tail = NULL;
        } else if (ends->head == node) {
            // The rest of the chain keeps the same last node.
            ends->head = node->next;
            if (!ends->head) ends->tail = NULL;
        } else if (ends->tail == node) {
            // Its predecessor is the new last node of the same chain.
            ends->tail = node->prev;
            if (!ends->tail) ends->head = NULL;
        }
    }
}

static InstanceList Last_Node(InstanceList head) {
    ListEnds *ends = Find_Ends(head);
    // A remembered last node is still in the chain; nodes may have been added
    // after it, never removed without it being forgotten.
    InstanceList last = ends && ends->tail ? ends->tail : head;
    while (last->next) last = last->next;
    return last;
}

static InstanceList New_Node(ObjectInstance *instance) {
    InstanceList node = New(InstanceListElmt, 1);
    node->instance = instance;
    node->next = NULL;
    node->prev = NULL;
    return node;
}

void Insert_Element(InstanceList *where, ObjectInstance *instance) {
    InstanceList node = New_Node(instance);
    InstanceList at = *where;
    if (!at) {
        *where = node;
        // At the end of a chain: its last node changes.
        for (int i = 0; i < NUM_LIST_ENDS; i++)
            if (recent_ends.ends[i].tail && &recent_ends.ends[i].tail->next == where)
                recent_ends.ends[i].tail = node;
        return;
    }
    node->next = at;
    node->prev = at->prev;
    if (at->prev)
        at->prev->next = node;
    else
        *where = node;
    at->prev = node;
    ListEnds *ends = Find_Ends(at);
    if (ends && !node->prev) ends->head = node;
}

InstanceList Append_Element(InstanceList *list, ObjectInstance *instance) {
    InstanceList node = New_Node(instance);
    if (!*list) {
        *list = node;
        Remember_Ends(node, node);
        return node;
    }
    InstanceList last = Last_Node(*list);
    last->next = node;
    node->prev = last;
    Remember_Ends(*list, node);
    return node;
}

void Merge_Lists(InstanceList *list, InstanceList second) {
    if (!second) return;
    if (!*list) {
        *list = second;
        return;
    }
    InstanceList last = Last_Node(*list);
    last->next = second;
    second->prev = last;
    InstanceList tail = Last_Node(second);
    ListEnds *ends = Find_Ends(second);
    if (ends) ends->head = ends->tail = NULL;
    Remember_Ends(*list, tail);
}

InstanceList Unlink_Element(InstanceList node) {
    if (!node) return NULL;
    Forget_Node(node);
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    return node;
}

InstanceList Find_Element(ObjectInstance *instance, InstanceList list) {
    for (; list; list = list->next)
        if (list->instance == instance) return list;
    return NULL;
}

InstanceList List_Union(InstanceList a, InstanceList b) {
    InstanceList result = NULL;
    for (; a; a = a->next) Insert_Element(&result, a->instance);
    for (; b; b = b->next)
        if (!Find_Element(b->instance, result)) Insert_Element(&result, b->instance);
    return result;
}

InstanceList List_Difference(InstanceList a, InstanceList b) {
    InstanceList result = NULL;
    for (; a; a = a->next)
        if (!Find_Element(a->instance, b)) Insert_Element(&result, a->instance);
    return result;
}

ObjectInstance *Delete_Element(InstanceList node) {
    if (!node) return NULL;
    Unlink_Element(node);
    ObjectInstance *instance = node->instance;
    free(node);
    return instance;
}

void Free_List(InstanceList list) {
    while (list) {
        Forget_Node(list);
        InstanceList next = list->next;
        free(list);
        list = next;
    }
}

int List_Length(InstanceList list) {
    int n = 0;
    for (; list; list = list->next) n++;
    return n;
}

// ---- hash table ----

int Hash_Bucket(HashKey key) { return (int)((key % 197) / 2); }

// A grown table spreads keys by a multiplicative hash (addresses share their
// low bits, so plain remainders would crowd buckets).
static unsigned int Bucket_Of(const HashTableRec *table, HashKey key) {
    if (table->num_buckets == HASH_TABLE_SIZE) return (unsigned int)Hash_Bucket(key);
    uint64_t mixed = (uint64_t)key * UINT64_C(0x9E3779B97F4A7C15);
    return (unsigned int)((mixed >> 32) % table->num_buckets);
}

// One traversal cursor for the whole program: the table walked, the bucket
// and the entry next.
static struct {
    HashTable table;
    unsigned int bucket;
    HashEntry *entry;
} traverse = {NULL, 0, NULL};

static void Traverse_Seek(HashTable table, unsigned int from_bucket) {
    traverse.entry = NULL;
    for (unsigned int b = from_bucket; b < table->num_buckets; b++) {
        if (table->buckets[b]) {
            traverse.bucket = b;
            traverse.entry = table->buckets[b];
            return;
        }
    }
}

HashTable Hash_Create(void) {
    static unsigned int serials = 0;
    HashTable table = New(HashTableRec, 1);
    table->num_buckets = HASH_TABLE_SIZE;
    table->num_entries = 0;
    table->serial = ++serials;
    table->changes = 0;
    table->buckets = New(HashEntry *, HASH_TABLE_SIZE);
    for (unsigned int b = 0; b < HASH_TABLE_SIZE; b++) table->buckets[b] = NULL;
    return table;
}

// Chains stay short: past four entries a bucket on average, the table grows
// about fourfold. Growing ends a traversal of the table (no caller inserts
// while it traverses).
static void Grow_Table(HashTable table) {
    unsigned int old_count = table->num_buckets;
    HashEntry **old = table->buckets;
    unsigned int count = old_count * 4 + 1;
    table->buckets = New(HashEntry *, count);
    table->num_buckets = count;
    for (unsigned int b = 0; b < count; b++) table->buckets[b] = NULL;
    for (unsigned int b = 0; b < old_count; b++) {
        HashEntry *e = old[b];
        while (e) {
            HashEntry *next = e->next;
            unsigned int nb = Bucket_Of(table, e->key);
            e->next = table->buckets[nb];
            table->buckets[nb] = e;
            e = next;
        }
    }
    free(old);
    if (traverse.table == table) traverse.table = NULL, traverse.entry = NULL;
}

void Hash_Insert(HashTable table, HashKey key, HashValue value) {
    unsigned int b = Bucket_Of(table, key);
    for (HashEntry *e = table->buckets[b]; e; e = e->next)
        if (e->key == key) return;  // the first value stays
    if (table->num_entries >= table->num_buckets * 4) {
        Grow_Table(table);
        b = Bucket_Of(table, key);
    }
    HashEntry *entry = New(HashEntry, 1);
    entry->key = key;
    entry->value = value;
    entry->next = table->buckets[b];
    table->buckets[b] = entry;
    table->num_entries++;
    table->changes++;
}

HashValue Hash_Get(HashTable table, HashKey key) {
    for (HashEntry *e = table->buckets[Bucket_Of(table, key)]; e; e = e->next)
        if (e->key == key) return e->value;
    return HASH_NOT_FOUND;
}

bool Hash_Traverse_Position(HashTable table, HashKey key, unsigned int *bucket,
                            unsigned int *place) {
    unsigned int b = Bucket_Of(table, key), k = 0;
    for (HashEntry *e = table->buckets[b]; e; e = e->next, k++)
        if (e->key == key) {
            *bucket = b;
            *place = k;
            return true;
        }
    return false;
}

HashValue Hash_Delete(HashTable table, HashKey key) {
    unsigned int b = Bucket_Of(table, key);
    for (HashEntry **link = &table->buckets[b]; *link; link = &(*link)->next) {
        HashEntry *e = *link;
        if (e->key != key) continue;
        // Never leave the traversal cursor on freed memory.
        if (e == traverse.entry) {
            if (e->next)
                traverse.entry = e->next;
            else
                Traverse_Seek(table, b + 1);
        }
        *link = e->next;
        HashValue value = e->value;
        free(e);
        table->num_entries--;
        table->changes++;
        return value;
    }
    return NULL;
}

HashValue Hash_Traverse(HashTable table, int restart) {
    if (restart) {
        traverse.table = table;
        Traverse_Seek(table, 0);
    }
    if (!traverse.entry) return NULL;
    HashValue value = traverse.entry->value;
    if (traverse.entry->next)
        traverse.entry = traverse.entry->next;
    else
        Traverse_Seek(table, traverse.bucket + 1);
    return value;
}

void Hash_Free(HashTable table) {
    if (!table) return;
    for (unsigned int b = 0; b < table->num_buckets; b++) {
        HashEntry *e = table->buckets[b];
        while (e) {
            HashEntry *next = e->next;
            free(e);
            e = next;
        }
    }
    if (table == traverse.table) {
        traverse.table = NULL;
        traverse.entry = NULL;
    }
    free(table->buckets);
    free(table);
}

// ---- search tree ----

SearchTreeKey Search_Tree_Insert(SearchTreeNode **root, SearchTreeKey key, void *data,
                                 SearchTreeCompare compare) {
    SearchTreeNode **link = root;
    int depth = 0;
    while (*link) {
        int c = compare((*link)->key, key, data, depth);
        if (c == 0) return (*link)->key;
        link = c < 0 ? &(*link)->left : &(*link)->right;
        depth++;
    }
    SearchTreeNode *node = New(SearchTreeNode, 1);
    node->key = key;
    node->left = NULL;
    node->right = NULL;
    *link = node;
    return key;
}

void Search_Tree_Free(SearchTreeNode *root) {
    // Iterative so that a degenerate (list-shaped) tree cannot exhaust the stack:
    // each node's left subtree is rotated into its right chain before it goes.
    while (root) {
        if (root->left) {
            SearchTreeNode *l = root->left;
            root->left = l->right;
            l->right = root;
            root = l;
        } else {
            SearchTreeNode *next = root->right;
            free(root);
            root = next;
        }
    }
}
