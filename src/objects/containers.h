// Instance lists, the integer-keyed hash table and the depth-aware binary
// search tree (run as a k-d tree by the welding code).
#ifndef KIVO_OBJECTS_CONTAINERS_H
#define KIVO_OBJECTS_CONTAINERS_H

#include <stdint.h>

struct ObjectInstance;

// A list is a pointer to its first node; lists never own their instances.
struct InstanceListElmt {
    ObjectInstance *instance;
    InstanceListElmt *next;
    InstanceListElmt *prev;
};
typedef InstanceListElmt *InstanceList;

void Insert_Element(InstanceList *where, ObjectInstance *instance);
InstanceList Append_Element(InstanceList *list, ObjectInstance *instance);
void Merge_Lists(InstanceList *list, InstanceList second);
InstanceList Unlink_Element(InstanceList node);
InstanceList Find_Element(ObjectInstance *instance, InstanceList list);
InstanceList List_Union(InstanceList a, InstanceList b);
InstanceList List_Difference(InstanceList a, InstanceList b);
ObjectInstance *Delete_Element(InstanceList node);
void Free_List(InstanceList list);
int List_Length(InstanceList list);

// Keys are wide enough to hold a pointer (object identities are addresses).
typedef uintptr_t HashKey;
typedef void *HashValue;
#define HASH_TABLE_SIZE 99
#define HASH_NOT_FOUND ((void *)(intptr_t)-1)

struct HashEntry {
    HashKey key;
    HashValue value;
    HashEntry *next;
};
// Starts with HASH_TABLE_SIZE buckets chosen by Hash_Bucket, so small tables
// keep their order of traversal; a table that fills grows its bucket array.
struct HashTableRec {
    HashEntry **buckets;
    unsigned int num_buckets;
    unsigned int num_entries;
    // A cache of a table's contents checks these: serial differs for every
    // table made, changes counts every insertion and deletion.
    unsigned int serial;
    unsigned int changes;
};
typedef HashTableRec *HashTable;

HashTable Hash_Create(void);
void Hash_Insert(HashTable table, HashKey key, HashValue value);
HashValue Hash_Get(HashTable table, HashKey key);     // HASH_NOT_FOUND when absent
HashValue Hash_Delete(HashTable table, HashKey key);  // NULL when absent
HashValue Hash_Traverse(HashTable table, int restart);
void Hash_Free(HashTable table);
int Hash_Bucket(HashKey key);
// Where the key's value comes in a traversal: its bucket, and its place in
// that bucket's chain (0 first); false when the key is absent.
bool Hash_Traverse_Position(HashTable table, HashKey key, unsigned int *bucket,
                            unsigned int *place);

// Keys are pointer-wide so callers can store an index or an address.
typedef intptr_t SearchTreeKey;
struct SearchTreeNode {
    SearchTreeKey key;
    SearchTreeNode *left;
    SearchTreeNode *right;
};
// (key held by the visited node, key being inserted, caller data, depth of the visited node)
typedef int (*SearchTreeCompare)(SearchTreeKey node_key, SearchTreeKey new_key, void *data,
                                 int depth);

SearchTreeKey Search_Tree_Insert(SearchTreeNode **root, SearchTreeKey key, void *data,
                                 SearchTreeCompare compare);
void Search_Tree_Free(SearchTreeNode *root);

#endif
