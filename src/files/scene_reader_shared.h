// What the files of the scene reader (scene_reader.cc, scene_sections.cc,
// scene_objects.cc, read_references.cc, statement_reader.cc) share among
// themselves and no other module uses: token helpers, the discarding of
// partly read objects and the pieces of records more than one section reads.
#ifndef KIVO_FILES_SCENE_READER_SHARED_H
#define KIVO_FILES_SCENE_READER_SHARED_H

#include <limits.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/allocation.h"

// Redraw_View's flag: the changed objects are projected again.
#define REDRAW_PROJECT_FLAG 1

// ---- tokens (scene_reader.cc) ----
// Whether a reference spec of this kind names an object.
inline bool Names_Object(int kind) {
    return kind == REFERENCE || kind == VERTEX || kind == PARAMETER;
}
// Takes over the text of the STRING just returned.
char *Take_String(SceneRead *read);

// Grows a caller's array so that index n fits; capacity doubles.
template <typename T>
inline void Ensure_Room(T **array, size_t *capacity, size_t n) {
    if (n < *capacity) return;
    size_t grown = *capacity ? *capacity : 8;
    while (grown <= n) grown *= 2;
    *array = More(*array, T, grown);
    *capacity = grown;
}

// Room for face i of the wireframe, cleared and already counted, so that a
// read that fails inside it frees what it holds.
Face *Next_Read_Face(Wireframe *w, size_t *capacity, int i);
// The number readers: each reads a token (or, for the common forms of
// numbers, takes them straight from the scanner) and takes it as a number /
// integer / identity / vector without any message: 1 when it was one.
// Inline: an object's record calls them about a hundred times.
inline int Lex_Number(SceneRead *read, double *value) {
    return Token_Number(read, Next_Token(read), value);
}

// Plain numbers and strings taken straight from the scanner count as
// tokens read: a string left over is freed as Next_Token would.
inline void Took_Plain_Tokens(SceneRead *read) {
    if (read->last_token == STRING && read->scanner.string) free(read->scanner.string);
    read->scanner.string = NULL;
    read->last_token = INT;
}

// A STRING's text, taken over (NULL for an empty one when empty_null);
// false for any other token.
inline bool Lex_String(SceneRead *read, char **text, bool empty_null) {
    if (!read->failed && Scene_Lex_Plain_String(&read->scanner, text, empty_null)) {
        Took_Plain_Tokens(read);
        return true;
    }
    if (Next_Token(read) != STRING) return false;
    *text = Take_String(read);
    if (empty_null && !**text) {
        free(*text);
        *text = NULL;
    }
    return true;
}

inline int Lex_Int(SceneRead *read, int *value) {
    long plain;
    if (!read->failed && Scene_Lex_Plain_Integers(&read->scanner, &plain, 1)) {
        Took_Plain_Tokens(read);
        *value = read->scanner.int_value;
        return 1;
    }
    if (Next_Token(read) != INT) return 0;
    *value = read->scanner.int_value;
    return 1;
}

inline int Lex_Long(SceneRead *read, long *value) {
    if (!read->failed && Scene_Lex_Plain_Integers(&read->scanner, value, 1)) {
        Took_Plain_Tokens(read);
        return 1;
    }
    if (Next_Token(read) != INT) return 0;
    *value = read->scanner.long_value;
    return 1;
}

// count numbers / integers in a row: 1 when all were.
inline int Lex_Numbers(SceneRead *read, double *values, int count) {
    int n = read->failed ? 0 : Scene_Lex_Plain_Numbers(&read->scanner, values, count);
    if (n) Took_Plain_Tokens(read);
    for (; n < count; n++)
        if (!Lex_Number(read, values + n)) return 0;
    return 1;
}

inline int Lex_Ints(SceneRead *read, int *values, int count) {
    // The small integers straight into place; any other goes one at a time.
    int n = 0;
    if (!read->failed) {
        n = Scene_Lex_Small_Integers(&read->scanner, values, count);
        if (n) Took_Plain_Tokens(read);
    }
    for (; n < count; n++)
        if (!Lex_Int(read, values + n)) return 0;
    return 1;
}

inline int Lex_Vector(SceneRead *read, Vector *v, bool single) {
    double c[3];
    if (!Lex_Numbers(read, c, 3)) return 0;
    if (single)
        *v = Vec(Single_Precision(c[0]), Single_Precision(c[1]), Single_Precision(c[2]));
    else
        *v = Vec(c[0], c[1], c[2]);
    return 1;
}

// Two vectors in a row (a constraint's normal and point), in one run.
inline int Lex_Vector_Pair(SceneRead *read, Vector *a, Vector *b, bool single) {
    double c[6];
    if (!Lex_Numbers(read, c, 6)) return 0;
    if (single)
        for (double &value : c) value = Single_Precision(value);
    *a = Vec(c[0], c[1], c[2]);
    *b = Vec(c[3], c[4], c[5]);
    return 1;
}

// Non-negative count read from the file; its size is checked against the
// element size so that no multiplication can overflow later.
inline int Lex_Count(SceneRead *read, int *value, size_t element_size) {
    if (!Lex_Int(read, value) || *value < 0 || Size_Overflows((size_t)*value + 1, element_size))
        return 0;
    return 1;
}

// Takes the object out of the identity map (it is being freed).
void Unmap_Object(SceneRead *read, void *object);

// ---- discarding (read_references.cc) ----
// Forgets the pending references of an owner (its features are going away)
// or hands them to new_owner.
void Drop_References_Of(SceneRead *read, ObjectInstance *owner, ObjectInstance *new_owner);
// Takes a partly read (or no longer wanted) instance out of the read and frees it.
void Discard_Read_Instance(SceneRead *read, ObjectInstance *instance);
void Discard_Tree(SceneRead *read, CSGNode *node);
void Discard_List(SceneRead *read, InstanceList *list);
void Free_Feature_Array(Feature *features, int count);
// Forgets every reference still waiting for its object (end of a read).
void Forget_Pending_References(SceneRead *read);

// ---- records (scene_objects.cc) ----
// Reads a feature list into a new array. expected: the count the object
// must have (its type's), or -1 for any.
int Read_Feature_List(SceneRead *read, ObjectInstance *owner, int expected, Feature **out,
                      int *out_count);
// After "Dependents": the count and the pairs, which are only checked (the
// dependents are made again from the references). *message: what was
// expected when it fails.
int Skip_Dependents(SceneRead *read, const char **message);

// ---- scene-wide sections (scene_sections.cc) ----
// A window's view block: into its viewport and view widget when loading,
// "Axes" mapped to axes.
int Read_Window_Viewport(SceneRead *read, WindowInfo *window, bool load, ObjectInstance *axes);

#endif
