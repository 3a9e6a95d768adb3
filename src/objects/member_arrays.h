// Arrays of instances kept in order of joining (a layer's members, a base's
// instances) from which any member can leave in constant time when it
// leaves from either end, as clearing a scene takes them.
//
// The array may start some slots into its block: a member leaving from the
// front moves the start on instead of shifting the rest down, and one
// leaving from elsewhere shifts the shorter side. Each instance keeps where
// it joined, a hint that is checked (by comparing pointers only) before it
// is trusted, so finding a member needs no search; a member a shift moved,
// or an array in which some instance was put twice, is searched for from
// the front, so that the first occurrence leaves, as it always did. Nothing
// here looks into any instance but the one joining or leaving: an array may
// still hold instances that were freed without leaving it.
#ifndef KIVO_OBJECTS_MEMBER_ARRAYS_H
#define KIVO_OBJECTS_MEMBER_ARRAYS_H

#include "objects/objects.h"

struct MemberArray {
    ObjectInstance ***items;  // the array's first member; block = *items - *spare
    int *count;
    int *capacity;  // room from *items on
    int *spare;     // unused slots before *items
    unsigned char *repeats;  // set once an instance was put in twice
    // Hints count from here: the block's first slot is *origin, so a
    // hint stays right when the members are moved down to the block's start.
    unsigned *origin;
    unsigned ObjectInstance::*slot;
};

// Appends the instance; grows by Grow_Capacity(…, step) when the block is full.
void Member_Append(const MemberArray &array, ObjectInstance *instance, int step);
// Removes the first occurrence of the instance; false when it is not a member.
bool Member_Remove(const MemberArray &array, ObjectInstance *instance);
// Frees the block.
void Member_Free(const MemberArray &array);

#endif
