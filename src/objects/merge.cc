// Combining placed objects into one welded wireframe, converting triangulated
// wireframes to and from the CSG engine's meshes, and the triangulated copy
// of one object that the exporters write.
#include "objects/merge.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "objects/density.h"
#include "objects/geometry.h"
#include "objects/object_types.h"
#include "objects/allocation.h"

namespace {

// Normals go through the transposed inverse. A zero result (a singular
// matrix) stays zero rather than being divided by its length.
Vector Instance_Normal_To_World(ObjectInstance *instance, Vector n) {
    return VUnit(MVMul(MTrans(instance->inverse), n));
}

Attributes *New_Attributes_Copy(Wireframe *wireframe, Attributes *source) {
    Attributes *copy = New(Attributes, 1);
    Copy_Attributes(copy, source);
    wireframe->attributes =
        More(wireframe->attributes, Attributes *, (size_t)wireframe->num_attributes + 1);
    wireframe->attributes[wireframe->num_attributes++] = copy;
    return copy;
}

// The records of one attribute table by content, so that finding a record
// equal to an object's own is not a walk over the whole table for every
// object. Attributes_Equal allows 1e-13 on each value; a float that far
// from another nonzero one of at least 1e-5 in size is that same float, so
// values that small hash alike and the others by their bits: equal records
// always share a hash. Of the equal records, the one the table's traversal
// meets first is the answer, as the walk would give. The index follows one
// table while every change to it went through the index; any other table,
// or one changed elsewhere, is walked.
struct IndexedRecord {
    Attributes *value;
    HashKey key;
    uint64_t hash;
    int32_t next;  // the next record of the same slot, or -1
};

struct AttributeIndex {
    HashTable table;
    unsigned int serial;
    unsigned int changes;
    IndexedRecord *records;
    int32_t num_records, max_records;
    int32_t *heads;  // by hash, open addressing; -1 for an empty slot
    uint32_t num_heads;
};
AttributeIndex attribute_index;

uint64_t Value_Bits(float f) {
    if (f > -1e-5f && f < 1e-5f) return 0;
    uint32_t u;
    memcpy(&u, &f, sizeof(u));
    return u;
}

uint64_t Mix_Bits(uint64_t z) {
    z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
    return z ^ (z >> 31);
}

uint64_t Content_Hash(const Attributes *a) {
    const float values[] = {a->colour.red,    a->colour.green,    a->colour.blue,
                            a->diffuse,       a->specular,        a->specular_power,
                            a->reflect,       a->transparency,    a->refraction,
                            a->intensity.red, a->intensity.green, a->intensity.blue,
                            a->radius,        a->tightness};
    uint64_t h = Mix_Bits((uint64_t)a->defined | (uint64_t)a->samples_x << 8 |
                     (uint64_t)a->samples_y << 16 | (uint64_t)a->jitter << 24 |
                     (uint64_t)a->invert << 32);
    for (float v : values) h = Mix_Bits(h ^ Value_Bits(v));
    return h;
}

void Forget_Attribute_Index(void) {
    free(attribute_index.records);
    free(attribute_index.heads);
    memset(&attribute_index, 0, sizeof(attribute_index));
}

bool Index_Follows(HashTable table) {
    AttributeIndex *index = &attribute_index;
    if (index->table == table && index->serial == table->serial &&
        index->changes == table->changes)
        return true;
    if (table->changes != 0) return false;
    Forget_Attribute_Index();
    index->table = table;
    index->serial = table->serial;
    return true;
}

int32_t *Head_Of(uint64_t hash) {
    AttributeIndex *index = &attribute_index;
    uint32_t i = (uint32_t)hash & (index->num_heads - 1);
    for (;;) {
        int32_t *head = &index->heads[i];
        if (*head < 0 || index->records[*head].hash == hash) return head;
        i = (i + 1) & (index->num_heads - 1);
    }
}

void Index_Record(HashKey key, Attributes *value) {
    AttributeIndex *index = &attribute_index;
    if (index->num_records == index->max_records) {
        index->max_records = index->max_records ? 2 * index->max_records : 16;
        index->records = More(index->records, IndexedRecord, index->max_records);
    }
    if (2 * (uint32_t)(index->num_records + 1) > index->num_heads) {
        free(index->heads);
        index->num_heads = index->num_heads ? 2 * index->num_heads : 32;
        index->heads = New(int32_t, index->num_heads);
        for (uint32_t i = 0; i < index->num_heads; i++) index->heads[i] = -1;
        // Every record goes back in, oldest first, each in front of its slot's chain.
        for (int32_t r = 0; r < index->num_records; r++) {
            int32_t *head = Head_Of(index->records[r].hash);
            index->records[r].next = *head;
            *head = r;
        }
    }
    int32_t r = index->num_records++;
    IndexedRecord *record = &index->records[r];
    record->value = value;
    record->key = key;
    record->hash = Content_Hash(value);
    int32_t *head = Head_Of(record->hash);
    record->next = *head;
    *head = r;
}

// The first value of the table's traversal equal to own, or NULL.
Attributes *First_Equal_Value(HashTable table, Attributes *own) {
    if (!Index_Follows(table)) {
        for (void *value = Hash_Traverse(table, 1); value; value = Hash_Traverse(table, 0))
            if (Attributes_Equal(own, (Attributes *)value)) return (Attributes *)value;
        return NULL;
    }
    AttributeIndex *index = &attribute_index;
    if (index->num_records == 0) return NULL;
    uint64_t hash = Content_Hash(own);
    Attributes *best = NULL;
    unsigned int best_bucket = 0, best_place = 0;
    for (int32_t r = *Head_Of(hash); r >= 0; r = index->records[r].next) {
        const IndexedRecord *record = &index->records[r];
        if (record->hash != hash || !Attributes_Equal(own, record->value)) continue;
        unsigned int bucket, place;
        if (!Hash_Traverse_Position(table, record->key, &bucket, &place)) continue;
        if (!best || bucket < best_bucket || (bucket == best_bucket && place < best_place)) {
            best = record->value;
            best_bucket = bucket;
            best_place = place;
        }
    }
    return best;
}

void Insert_Shared(HashTable table, HashKey key, Attributes *copy) {
    bool followed = Index_Follows(table);
    Hash_Insert(table, key, copy);
    if (!followed) return;
    Index_Record(key, copy);
    attribute_index.changes = table->changes;
}

Attributes *Shared_Face_Attributes(Wireframe *destination, Attributes *face_record,
                                   ObjectInstance *instance, HashTable table) {
    if (face_record && face_record->defined) {
        void *stored = Hash_Get(table, (HashKey)face_record);
        if (stored != HASH_NOT_FOUND) return (Attributes *)stored;
        Attributes *copy = New_Attributes_Copy(destination, face_record);
        Insert_Shared(table, (HashKey)face_record, copy);
        return copy;
    }
    Attributes *own = instance->attributes;
    if (!own || !own->defined) return NULL;
    // The instance's own copy first: a record that compares unequal to every
    // other (one with a target text) must still be copied only once.
    void *stored = Hash_Get(table, (HashKey)own);
    if (stored != HASH_NOT_FOUND) return (Attributes *)stored;
    Attributes *equal = First_Equal_Value(table, own);
    if (equal) return equal;
    Attributes *copy = New_Attributes_Copy(destination, own);
    Insert_Shared(table, (HashKey)own, copy);
    return copy;
}

bool Fits_Int32(int64_t value) { return value >= 0 && value <= INT32_MAX; }

}  // namespace

int Weld_Compare(SearchTreeKey node_key, SearchTreeKey key, void *points, int depth) {
    const Vector *p = (const Vector *)points;
    Vector held = p[node_key], added = p[key];
    if (VEqual(held, added)) return 0;
    int axis = depth % 3;
    return VComp(held, axis) > VComp(added, axis) ? -1 : 1;
}

// Welding a point: the k-d tree decides, but a point exactly equal to one
// looked up before needs no walk down it. The tree only grows at its leaves,
// and a stored point was no match for any node above it, so the walk for an
// exact copy of a point ends where the walk for that point ended: at the same
// index. The map remembers every looked-up point's answer; points with a NaN
// coordinate (never equal to anything) always take the tree.
//
// Nor does a point that no node lies near need the walk: it can only end in
// a new leaf. Whether any node lies within the welding tolerance is answered
// by a set of grid cells, one per node, of about 1e-12 on a side, so such a
// point is only queued for the tree. The queue goes into the tree, in its
// order, as soon as a point does come near a node (or has a NaN), before
// that point walks it: the tree every walk sees is the one inserting each
// point at once would have built, and so is every answer.
namespace {

struct ExactEntry {
    Vector key;
    int32_t index;  // -1 for an empty slot
};

// The grid cell of one point. Coordinates below 2^19 in size are cut into
// cells of 2^-40 (about 9.1e-13, wider than the tolerance both ways); above
// that two different doubles are always further apart than the tolerance,
// so the cell is the value itself (large marks which axes are so keyed).
struct CellKey {
    int64_t c[3];
    uint8_t large;
};

struct CellEntry {
    CellKey key;
    uint8_t used;
};

struct Welder {
    SearchTreeNode *tree;
    ExactEntry *slots;
    uint32_t capacity;  // a power of two, or 0
    uint32_t count;
    CellEntry *cells;
    uint32_t cell_capacity;  // a power of two, or 0
    uint32_t cell_count;
    int32_t *queued;  // indices waiting to go into the tree, in order
    uint32_t num_queued;
    uint32_t max_queued;
};

bool Has_NaN(Vector v) { return v.x != v.x || v.y != v.y || v.z != v.z; }

uint64_t Bits(double d) {
    d += 0.0;  // -0 and +0 are the same point
    uint64_t u;
    memcpy(&u, &d, sizeof(u));
    return u;
}

// Coordinates of generated shapes differ mostly in their high bits, so every
// bit is mixed down before the low ones pick the slot.
uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * UINT64_C(0xBF58476D1CE4E5B9);
    z = (z ^ (z >> 27)) * UINT64_C(0x94D049BB133111EB);
    return z ^ (z >> 31);
}

uint32_t Slot_Of(Vector v, uint32_t capacity) {
    uint64_t h = Mix(Bits(v.x));
    h = Mix(h ^ Bits(v.y));
    h = Mix(h ^ Bits(v.z));
    return (uint32_t)h & (capacity - 1);
}

ExactEntry *Find_Slot(Welder *welder, Vector v) {
    uint32_t i = Slot_Of(v, welder->capacity);
    for (;;) {
        ExactEntry *entry = &welder->slots[i];
        if (entry->index < 0 || (entry->key.x == v.x && entry->key.y == v.y && entry->key.z == v.z))
            return entry;
        i = (i + 1) & (welder->capacity - 1);
    }
}

void Grow_Map(Welder *welder) {
    uint32_t old_capacity = welder->capacity;
    ExactEntry *old = welder->slots;
    welder->capacity = old_capacity ? old_capacity * 2 : 64;
    welder->slots = New(ExactEntry, welder->capacity);
    for (uint32_t i = 0; i < welder->capacity; i++) welder->slots[i].index = -1;
    for (uint32_t i = 0; i < old_capacity; i++)
        if (old[i].index >= 0) *Find_Slot(welder, old[i].key) = old[i];
    free(old);
}

const double kCellScale = 1099511627776.0;  // 2^40
const double kLargeCoordinate = 524288.0;   // 2^19
// Wider than the tolerance, for the rounding of the differences it is
// compared with; still well below a cell.
const double kReach = 2e-13;

bool Is_Large(double d) { return !(d > -kLargeCoordinate && d < kLargeCoordinate); }

int64_t Cell_Of(double d) { return (int64_t)floor(d * kCellScale); }

CellKey Point_Cell(Vector v) {
    const double d[3] = {v.x, v.y, v.z};
    CellKey key;
    key.large = 0;
    for (int a = 0; a < 3; a++) {
        if (Is_Large(d[a])) {
            key.c[a] = (int64_t)Bits(d[a]);
            key.large |= (uint8_t)(1 << a);
        } else {
            key.c[a] = Cell_Of(d[a]);
        }
    }
    return key;
}

bool Same_Cell(const CellKey &a, const CellKey &b) {
    return a.large == b.large && a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.c[2] == b.c[2];
}

uint32_t Cell_Slot(const CellKey &key, uint32_t capacity) {
    uint64_t h = Mix((uint64_t)key.c[0] ^ key.large);
    h = Mix(h ^ (uint64_t)key.c[1]);
    h = Mix(h ^ (uint64_t)key.c[2]);
    return (uint32_t)h & (capacity - 1);
}

CellEntry *Find_Cell(Welder *welder, const CellKey &key) {
    uint32_t i = Cell_Slot(key, welder->cell_capacity);
    for (;;) {
        CellEntry *entry = &welder->cells[i];
        if (!entry->used || Same_Cell(entry->key, key)) return entry;
        i = (i + 1) & (welder->cell_capacity - 1);
    }
}

void Add_Cell(Welder *welder, Vector v) {
    if (2 * (welder->cell_count + 1) > welder->cell_capacity) {
        uint32_t old_capacity = welder->cell_capacity;
        CellEntry *old = welder->cells;
        welder->cell_capacity = old_capacity ? old_capacity * 2 : 64;
        welder->cells = New(CellEntry, welder->cell_capacity);
        memset(welder->cells, 0, sizeof(CellEntry) * welder->cell_capacity);
        for (uint32_t i = 0; i < old_capacity; i++)
            if (old[i].used) *Find_Cell(welder, old[i].key) = old[i];
        free(old);
    }
    CellKey key = Point_Cell(v);
    CellEntry *entry = Find_Cell(welder, key);
    if (entry->used) return;
    entry->key = key;
    entry->used = 1;
    welder->cell_count++;
}

// Whether some node may lie within the tolerance of v: some cell within
// kReach of it along every axis holds one.
bool Near_Any_Node(Welder *welder, Vector v) {
    if (welder->cell_count == 0) return false;
    const double d[3] = {v.x, v.y, v.z};
    int64_t choices[3][2];
    int num_choices[3];
    CellKey key;
    key.large = 0;
    for (int a = 0; a < 3; a++) {
        if (Is_Large(d[a])) {
            choices[a][0] = (int64_t)Bits(d[a]);
            num_choices[a] = 1;
            key.large |= (uint8_t)(1 << a);
        } else {
            choices[a][0] = Cell_Of(d[a] - kReach);
            choices[a][1] = Cell_Of(d[a] + kReach);
            num_choices[a] = choices[a][1] == choices[a][0] ? 1 : 2;
        }
    }
    for (int i = 0; i < num_choices[0]; i++)
        for (int j = 0; j < num_choices[1]; j++)
            for (int k = 0; k < num_choices[2]; k++) {
                key.c[0] = choices[0][i];
                key.c[1] = choices[1][j];
                key.c[2] = choices[2][k];
                if (Find_Cell(welder, key)->used) return true;
            }
    return false;
}

// Search_Tree_Insert with Weld_Compare, written out: the same walk and the
// same new leaf, without a call per node.
int Weld_Tree_Insert(SearchTreeNode **root, int key, const Vector *points) {
    SearchTreeNode **link = root;
    const Vector added = points[key];
    int axis = 0;
    while (*link) {
        const Vector held = points[(*link)->key];
        if (VEqual(held, added)) return (int)(*link)->key;
        link = VComp(held, axis) > VComp(added, axis) ? &(*link)->left : &(*link)->right;
        axis = axis == 2 ? 0 : axis + 1;
    }
    SearchTreeNode *node = New(SearchTreeNode, 1);
    node->key = key;
    node->left = NULL;
    node->right = NULL;
    *link = node;
    return key;
}

// Queued points are new nodes, each sure to end in a leaf.
void Flush_Queue(Welder *welder, const Vector *points) {
    for (uint32_t i = 0; i < welder->num_queued; i++)
        Weld_Tree_Insert(&welder->tree, welder->queued[i], points);
    welder->num_queued = 0;
}

void Queue_Node(Welder *welder, int index) {
    if (welder->num_queued == welder->max_queued) {
        welder->max_queued = welder->max_queued ? welder->max_queued * 2 : 64;
        welder->queued = More(welder->queued, int32_t, welder->max_queued);
    }
    welder->queued[welder->num_queued++] = index;
}

// The walk of the tree as it stands with every queued point in it.
int Tree_Weld(Welder *welder, int slot, const Vector *points) {
    Flush_Queue(welder, points);
    int index = Weld_Tree_Insert(&welder->tree, slot, points);
    if (index == slot && !Has_NaN(points[slot])) Add_Cell(welder, points[slot]);
    return index;
}

// The index the point points[slot] welds to (slot itself when it is new).
int Weld(Welder *welder, int slot, Vector *points) {
    Vector p = points[slot];
    if (Has_NaN(p)) return Tree_Weld(welder, slot, points);
    if (2 * (welder->count + 1) > welder->capacity) Grow_Map(welder);
    ExactEntry *entry = Find_Slot(welder, p);
    if (entry->index >= 0) return entry->index;
    int index;
    if (Near_Any_Node(welder, p)) {
        index = Tree_Weld(welder, slot, points);
    } else {
        index = slot;
        Queue_Node(welder, slot);
        Add_Cell(welder, p);
    }
    entry->key = p;
    entry->index = index;
    welder->count++;
    return index;
}

void Free_Welder(Welder *welder) {
    Search_Tree_Free(welder->tree);
    free(welder->slots);
    free(welder->cells);
    free(welder->queued);
    memset(welder, 0, sizeof(*welder));
}

// The welders of the last destination appended to. Callers append many
// sources to one destination with one attribute table, so rebuilding the
// trees over everything already welded would make a combination quadratic.
// The trees hold indices, so growing the arrays does not disturb them; they
// are taken only while the destination still has exactly the vertices and
// normals the last append left, and inserting those in index order is the
// very tree a rebuild would give, so welding is unchanged.
// The destination's arrays grow geometrically while it is being built (an
// exact size per append would copy them whole every time): what was
// allocated is kept with the welders.
struct Room {
    int64_t vertices, normals, faces;
};

// Doubling: a combination of many small objects then copies each array
// about once in all, where growing by half copied it twice and touched
// fresh pages as often.
int64_t Room_For(int64_t current, int64_t needed) {
    int64_t grown = current < 32 ? 64 : 2 * current;
    if (grown < needed) grown = needed;
    if (grown > INT32_MAX) grown = INT32_MAX;
    return grown;
}

struct KeptWelders {
    Wireframe *destination;
    HashTable table;
    int num_real_vertices;
    int num_vertex_normals;
    int num_faces;
    Welder vertices;
    Welder normals;
    Room room;
};
KeptWelders kept_welders;

void Take_Welders(Wireframe *destination, HashTable table, Welder *vertices, Welder *normals,
                  Room *room) {
    KeptWelders *kept = &kept_welders;
    if (kept->destination == destination && kept->table == table &&
        kept->num_real_vertices == destination->num_real_vertices &&
        kept->num_vertex_normals == destination->num_vertex_normals &&
        kept->num_faces == destination->num_faces) {
        *vertices = kept->vertices;
        *normals = kept->normals;
        *room = kept->room;
    } else {
        // Arrays made elsewhere are taken to be exactly as long as they are full.
        room->vertices = destination->num_real_vertices;
        room->normals = destination->num_vertex_normals;
        room->faces = destination->num_faces;
        Free_Welder(&kept->vertices);
        Free_Welder(&kept->normals);
        memset(vertices, 0, sizeof(*vertices));
        memset(normals, 0, sizeof(*normals));
        for (int i = 0; i < destination->num_real_vertices; i++)
            Weld(vertices, i, destination->vertices);
        for (int i = 0; i < destination->num_vertex_normals; i++)
            Weld(normals, i, destination->vertex_normals);
    }
    memset(kept, 0, sizeof(*kept));
}

void Keep_Welders(Wireframe *destination, HashTable table, const Welder *vertices,
                  const Welder *normals, const Room *room) {
    kept_welders.num_faces = destination->num_faces;
    kept_welders.room = *room;
    kept_welders.destination = destination;
    kept_welders.table = table;
    kept_welders.num_real_vertices = destination->num_real_vertices;
    kept_welders.num_vertex_normals = destination->num_vertex_normals;
    kept_welders.vertices = *vertices;
    kept_welders.normals = *normals;
}
}  // namespace

void Forget_Weld_Trees(void) {
    Forget_Attribute_Index();
    Free_Welder(&kept_welders.vertices);
    Free_Welder(&kept_welders.normals);
    memset(&kept_welders, 0, sizeof(kept_welders));
}

void Forget_Weld_Trees_Of(const Wireframe *destination) {
    if (destination && kept_welders.destination == destination) Forget_Weld_Trees();
}

int Append_Wireframe(Wireframe *destination, Wireframe *source, ObjectInstance *instance,
                     HashTable table) {
    int src_real = source->num_real_vertices;
    int src_normals = source->num_vertex_normals;
    int src_faces = source->num_faces;

    // Faces may use reference vertices (a spotlight's apex): those are taken
    // over too, after the real ones. Bad indices refuse the whole append.
    int src_all = source->num_vertices;
    char *used_reference = NULL;
    int extra = 0;
    if (src_all > src_real) {
        used_reference = New(char, src_all - src_real);
        memset(used_reference, 0, (size_t)(src_all - src_real));
    }
    for (int f = 0; f < src_faces; f++) {
        const Face *face = &source->faces[f];
        for (int k = 0; k < face->num_vertices; k++) {
            int v = face->vertex_indices[k], n = face->normal_indices[k];
            if (v < 0 || v >= src_all || n < 0 || n >= src_normals) {
                fprintf(stderr, "Append_Wireframe: Bad face index.\n");
                free(used_reference);
                return 0;
            }
            if (v >= src_real && !used_reference[v - src_real]) {
                used_reference[v - src_real] = 1;
                extra++;
            }
        }
    }
    int fetched = src_real + extra;
    int64_t vertex_room = (int64_t)destination->num_real_vertices + fetched;
    int64_t normal_room = (int64_t)destination->num_vertex_normals + src_normals;
    int64_t face_room = (int64_t)destination->num_faces + src_faces;
    if (!Fits_Int32(vertex_room) || !Fits_Int32(normal_room) || !Fits_Int32(face_room)) {
        fprintf(stderr, "Append_Wireframe: Too many elements.\n");
        free(used_reference);
        return 0;
    }

    int first_free = destination->num_real_vertices;
    int first_free_normal = destination->num_vertex_normals;
    Welder vertex_welder, normal_welder;
    Room room;
    Take_Welders(destination, table, &vertex_welder, &normal_welder, &room);
    if (vertex_room > room.vertices) {
        room.vertices = Room_For(room.vertices, vertex_room);
        destination->vertices = More(destination->vertices, Vector, room.vertices);
    }
    if (normal_room > room.normals) {
        room.normals = Room_For(room.normals, normal_room);
        destination->vertex_normals = More(destination->vertex_normals, Vector, room.normals);
    }
    int *vertex_map = New(int, src_all);
    int *normal_map = New(int, src_normals);
    for (int i = 0; i < src_all; i++) vertex_map[i] = -1;

    // Fetch the object-space geometry into the free space behind the arrays.
    Vector *free_vertices = destination->vertices + first_free;
    Vector *free_normals = destination->vertex_normals + first_free_normal;
    int *fetched_index = New(int, fetched);
    if (SpeciesPatch *patch = Instance_Control_Points(instance)) {
        patch->compute_vertices(instance, free_vertices, src_real, src_real);
        patch->full_normals(instance, free_normals, src_normals);
    } else {
        if (src_real > 0)
            memcpy(free_vertices, source->vertices, (size_t)src_real * sizeof(Vector));
        if (src_normals > 0)
            memcpy(free_normals, source->vertex_normals, (size_t)src_normals * sizeof(Vector));
    }
    for (int i = 0; i < src_real; i++) fetched_index[i] = i;
    for (int r = 0, slot = src_real; r < src_all - src_real; r++)
        if (used_reference[r]) {
            free_vertices[slot] = source->vertices[src_real + r];
            fetched_index[slot++] = src_real + r;
        }
    free(used_reference);

    // Each vertex is read before its slot (never behind it) is written.
    for (int i = 0; i < fetched; i++) {
        int slot = destination->num_real_vertices;
        destination->vertices[slot] = Instance_Point_To_World(instance, free_vertices[i]);
        int index = Weld(&vertex_welder, slot, destination->vertices);
        vertex_map[fetched_index[i]] = index;
        if (index == slot) {
            destination->num_real_vertices++;
            destination->num_vertices++;
        }
    }
    for (int i = 0; i < src_normals; i++) {
        int slot = destination->num_vertex_normals;
        destination->vertex_normals[slot] = Instance_Normal_To_World(instance, free_normals[i]);
        int index = Weld(&normal_welder, slot, destination->vertex_normals);
        normal_map[i] = index;
        if (index == slot) destination->num_vertex_normals++;
    }
    free(fetched_index);

    if (face_room > room.faces) {
        room.faces = Room_For(room.faces, face_room);
        destination->faces = More(destination->faces, Face, room.faces);
    }
    for (int f = 0; f < src_faces; f++) {
        const Face *from = &source->faces[f];
        Face *to = &destination->faces[destination->num_faces + f];
        int n = from->num_vertices;
        to->num_vertices = n;
        to->vertex_indices = New(int32_t, n);
        to->normal_indices = New(int32_t, n);
        for (int k = 0; k < n; k++) {
            to->vertex_indices[k] = vertex_map[from->vertex_indices[k]];
            to->normal_indices[k] = normal_map[from->normal_indices[k]];
        }
        to->normal = Face_Normal_From_Corners(destination->vertices, to->vertex_indices, n);
        to->attributes = Shared_Face_Attributes(destination, from->attributes, instance, table);
    }
    destination->num_faces += src_faces;
    Keep_Welders(destination, table, &vertex_welder, &normal_welder, &room);
    free(vertex_map);
    free(normal_map);
    return 1;
}

CSGPolyhedron *Wireframe_To_CSG(Wireframe *wireframe, char with_planes) {
    for (int f = 0; f < wireframe->num_faces; f++) {
        const Face *face = &wireframe->faces[f];
        if (face->num_vertices != 3) {
            fprintf(stderr, "Wireframe_To_CSG: Src not triangulated.\n");
            return NULL;
        }
        for (int k = 0; k < 3; k++)
            if (face->vertex_indices[k] < 0 ||
                face->vertex_indices[k] >= wireframe->num_real_vertices ||
                face->normal_indices[k] < 0 ||
                face->normal_indices[k] >= wireframe->num_vertex_normals) {
                fprintf(stderr, "Wireframe_To_CSG: Src has bad indices.\n");
                return NULL;
            }
    }

    CSGPolyhedron *poly = New(CSGPolyhedron, 1);
    memset(poly, 0, sizeof(*poly));
    int nv = wireframe->num_real_vertices;
    poly->num_vertices = poly->max_vertices = nv;
    poly->vertices = New(CSGVertex, nv);
    for (int i = 0; i < nv; i++) {
        CSGVertex *v = &poly->vertices[i];
        v->position = wireframe->vertices[i];
    }
    int nn = wireframe->num_vertex_normals;
    poly->num_normals = poly->max_normals = nn;
    poly->normals = New(Vector, nn);
    if (nn > 0) memcpy(poly->normals, wireframe->vertex_normals, (size_t)nn * sizeof(Vector));

    int nt = wireframe->num_faces;
    poly->num_triangles = poly->max_triangles = nt;
    poly->triangles = New(CSGTriangle, nt);
    if (nt > 0) memset(poly->triangles, 0, (size_t)nt * sizeof(CSGTriangle));
    for (int f = 0; f < nt; f++) {
        const Face *face = &wireframe->faces[f];
        CSGTriangle *t = &poly->triangles[f];
        for (int k = 0; k < 3; k++) {
            t->vertices[k] = face->vertex_indices[2 - k];
            t->normals[k] = face->normal_indices[2 - k];
        }
        t->attributes = face->attributes;
        if (with_planes) {
            t->plane_normal = face->normal;
            t->plane_point = wireframe->vertices[t->vertices[0]];
        }
    }
    return poly;
}

Wireframe *CSG_To_Wireframe(CSGPolyhedron *polyhedron) {
    int nv = polyhedron->num_vertices;
    if (nv < 0 || nv == INT32_MAX || polyhedron->num_normals < 0 || polyhedron->num_triangles < 0) {
        fprintf(stderr, "CSG_To_Wireframe: Bad counts.\n");
        return NULL;
    }
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    w->num_real_vertices = nv;
    w->num_vertices = nv + 1;
    w->vertices = New(Vector, (size_t)nv + 1);
    for (int i = 0; i < nv; i++) w->vertices[i] = polyhedron->vertices[i].position;
    w->vertices[nv] = Vec(0, 0, 0);

    int nn = polyhedron->num_normals;
    w->num_vertex_normals = nn;
    w->vertex_normals = New(Vector, nn);
    if (nn > 0) memcpy(w->vertex_normals, polyhedron->normals, (size_t)nn * sizeof(Vector));
    w->edges = NULL;

    int nt = polyhedron->num_triangles;
    w->num_faces = nt;
    w->faces = New(Face, nt);
    HashTable copies = Hash_Create();
    for (int t = 0; t < nt; t++) {
        const CSGTriangle *tri = &polyhedron->triangles[t];
        Face *face = &w->faces[t];
        face->num_vertices = 3;
        face->vertex_indices = New(int32_t, 3);
        face->normal_indices = New(int32_t, 3);
        for (int k = 0; k < 3; k++) {
            face->vertex_indices[k] = tri->vertices[2 - k];
            face->normal_indices[k] = tri->normals[2 - k];
        }
        face->normal = tri->plane_normal;
        face->attributes = NULL;
        Attributes *tag = tri->attributes;
        if (tag && tag->defined) {
            void *stored = Hash_Get(copies, (HashKey)tag);
            if (stored == HASH_NOT_FOUND) {
                stored = New_Attributes_Copy(w, tag);
                Hash_Insert(copies, (HashKey)tag, stored);
            }
            face->attributes = (Attributes *)stored;
        }
    }
    Hash_Free(copies);
    return w;
}

Wireframe *Instance_Wireframe(ObjectInstance *instance, char world) {
    if (!instance || !instance->base) return NULL;
    int level = Instance_Dense_Level(instance);
    Wireframe *source = Dense_Wireframe(instance->base, level, 1);
    if (!source) return NULL;
    Wireframe *copy = Copy_Wireframe(source);
    if (copy->edges) {
        Edge_Table_Free(copy->edges, copy->num_real_vertices);
        copy->edges = NULL;
    }

    SpeciesPatch *sp = Instance_Control_Points(instance);
    bool patch = sp != NULL;
    if (patch) {
        sp->compute_vertices(instance, copy->vertices, copy->num_real_vertices,
                             copy->num_real_vertices);
        sp->full_normals(instance, copy->vertex_normals, copy->num_vertex_normals);
    }
    if (!world) return copy;

    for (int i = 0; i < copy->num_vertices; i++)
        copy->vertices[i] = Instance_Point_To_World(instance, copy->vertices[i]);
    for (int i = 0; i < copy->num_vertex_normals; i++)
        copy->vertex_normals[i] = Instance_Normal_To_World(instance, copy->vertex_normals[i]);
    for (int f = 0; f < copy->num_faces; f++) {
        Face *face = &copy->faces[f];
        if (patch)
            face->normal =
                Face_Normal_From_Corners(copy->vertices, face->vertex_indices, face->num_vertices);
        else if (!VZero(face->normal))
            face->normal = Instance_Normal_To_World(instance, face->normal);
    }
    return copy;
}
