/*
 * Adds and removes instance pointers in an ordered array whose bookkeeping belongs to the caller
 * and is reached through the pointers in MemberArray. Appending writes a hint into the instance,
 * and removal turns it back into a position by subtracting origin and spare. Each change of the
 * array's start therefore adjusts items, spare and capacity together, so that spare plus capacity
 * stays the block's size.
 */
#include "objects/member_arrays.h"

#include <string.h>

#include "objects/allocation.h"

// The member's position in the array by its hint, or -1 when the hint is
// stale.
static int By_Hint(const MemberArray &array, ObjectInstance *instance) {
    // Unsigned arithmetic: a hint older than origin, say 2 against 5, wraps to a huge number and
    // fails the range test below.
    unsigned block_slot = instance->*array.slot - *array.origin;
    if (block_slot < (unsigned)*array.spare) return -1;
    unsigned position = block_slot - (unsigned)*array.spare;
    if (position >= (unsigned)*array.count || (*array.items)[position] != instance) return -1;
    return (int)position;
}

void Member_Append(const MemberArray &array, ObjectInstance *instance, int step) {
    int count = *array.count;
    if (count == *array.capacity) {
        ObjectInstance **block = *array.items ? *array.items - *array.spare : NULL;
        if (*array.spare > 0 && *array.spare >= count / 2) {
            // Room enough in front: close it up rather than grow.
            memmove(block, *array.items, (size_t)count * sizeof(ObjectInstance *));
            *array.capacity += *array.spare;
            *array.origin += (unsigned)*array.spare;
            *array.spare = 0;
            *array.items = block;
        } else {
            int total = *array.capacity + *array.spare;
            int grown = Grow_Capacity(total, total + 1, step);
            block = block ? More(block, ObjectInstance *, grown) : New(ObjectInstance *, grown);
            *array.items = block + *array.spare;
            *array.capacity = grown - *array.spare;
        }
    }
    // Has to look before the lines below overwrite the old hint.
    if (By_Hint(array, instance) >= 0) *array.repeats = 1;
    (*array.items)[count] = instance;
    instance->*array.slot = *array.origin + (unsigned)(*array.spare + count);
    *array.count = count + 1;
}

bool Member_Remove(const MemberArray &array, ObjectInstance *instance) {
    ObjectInstance **items = *array.items;
    int count = *array.count, i = -1;
    if (count > 0 && items[0] == instance)
        i = 0;
    else if (!*array.repeats)
        i = By_Hint(array, instance);
    if (i < 0)
        for (int k = 0; k < count; k++)
            if (items[k] == instance) {
                i = k;
                break;
            }
    if (i < 0) return false;

    // Removing index 1 of 10 moves one member up and advances the start; removing index 8 moves
    // one down. Moved members' hints go stale, while the others' hints are unaffected.
    if (i < count - 1 - i) {
        memmove(items + 1, items, (size_t)i * sizeof(ObjectInstance *));
        *array.items = items + 1;
        (*array.spare)++;
        (*array.capacity)--;
    } else {
        memmove(items + i, items + i + 1, (size_t)(count - i - 1) * sizeof(ObjectInstance *));
    }
    *array.count = count - 1;
    if (*array.count == 0 && *array.spare > 0) {
        *array.items -= *array.spare;
        *array.capacity += *array.spare;
        *array.origin += (unsigned)*array.spare;
        *array.spare = 0;
    }
    return true;
}

void Member_Free(const MemberArray &array) {
    // The allocation begins spare slots before the first member, and free needs that address.
    if (*array.items) free(*array.items - *array.spare);
    *array.items = NULL;
    *array.count = 0;
    *array.capacity = 0;
    *array.spare = 0;
    *array.repeats = 0;
}
