// Instance lists, the integer-keyed hash table and the depth-aware search tree.
#include "objects/containers.h"

#include <stdlib.h>

#include "objects/utils.h"

// ---- instance lists ----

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
        return;
    }
    node->next = at;
    node->prev = at->prev;
    if (at->prev)
        at->prev->next = node;
    else
        *where = node;
    at->prev = node;
}

InstanceList Append_Element(InstanceList *list, ObjectInstance *instance) {
    InstanceList node = New_Node(instance);
    if (!*list) {
        *list = node;
        return node;
    }
    InstanceList last = *list;
    while (last->next) last = last->next;
    last->next = node;
    node->prev = last;
    return node;
}

void Merge_Lists(InstanceList *list, InstanceList second) {
    if (!second) return;
    if (!*list) {
        *list = second;
        return;
    }
    InstanceList last = *list;
    while (last->next) last = last->next;
    last->next = second;
    second->prev = last;
}

InstanceList Unlink_Element(InstanceList node) {
    if (!node) return NULL;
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

// One traversal cursor for the whole program.
static HashTable traverse_table = NULL;
static int traverse_bucket = 0;
static HashEntry *traverse_entry = NULL;

static void Traverse_Seek(HashTable table, int from_bucket) {
    traverse_entry = NULL;
    for (int b = from_bucket; b < HASH_TABLE_SIZE; b++) {
        if (table->buckets[b]) {
            traverse_bucket = b;
            traverse_entry = table->buckets[b];
            return;
        }
    }
}

HashTable Hash_Create(void) {
    HashTable table = New(HashTableRec, 1);
    for (int b = 0; b < HASH_TABLE_SIZE; b++) table->buckets[b] = NULL;
    return table;
}

void Hash_Insert(HashTable table, HashKey key, HashValue value) {
    int b = Hash_Bucket(key);
    for (HashEntry *e = table->buckets[b]; e; e = e->next)
        if (e->key == key) return;  // the first value stays
    HashEntry *entry = New(HashEntry, 1);
    entry->key = key;
    entry->value = value;
    entry->next = table->buckets[b];
    table->buckets[b] = entry;
}

HashValue Hash_Get(HashTable table, HashKey key) {
    for (HashEntry *e = table->buckets[Hash_Bucket(key)]; e; e = e->next)
        if (e->key == key) return e->value;
    return HASH_NOT_FOUND;
}

HashValue Hash_Delete(HashTable table, HashKey key) {
    int b = Hash_Bucket(key);
    for (HashEntry **link = &table->buckets[b]; *link; link = &(*link)->next) {
        HashEntry *e = *link;
        if (e->key != key) continue;
        // Never leave the traversal cursor on freed memory.
        if (e == traverse_entry) {
            if (e->next)
                traverse_entry = e->next;
            else
                Traverse_Seek(table, b + 1);
        }
        *link = e->next;
        HashValue value = e->value;
        free(e);
        return value;
    }
    return NULL;
}

HashValue Hash_Traverse(HashTable table, int restart) {
    if (restart) {
        traverse_table = table;
        Traverse_Seek(table, 0);
    }
    if (!traverse_entry) return NULL;
    HashValue value = traverse_entry->value;
    if (traverse_entry->next)
        traverse_entry = traverse_entry->next;
    else
        Traverse_Seek(table, traverse_bucket + 1);
    return value;
}

void Hash_Free(HashTable table) {
    if (!table) return;
    for (int b = 0; b < HASH_TABLE_SIZE; b++) {
        HashEntry *e = table->buckets[b];
        while (e) {
            HashEntry *next = e->next;
            free(e);
            e = next;
        }
    }
    if (table == traverse_table) {
        traverse_table = NULL;
        traverse_entry = NULL;
    }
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
