// Allocation that never returns NULL for a non-zero size: an exhausted heap
// ends in the emergency save (objects/program_exit.h).
#ifndef KIVO_OBJECTS_ALLOCATION_H
#define KIVO_OBJECTS_ALLOCATION_H

#include <stddef.h>
#include <stdint.h>

// NULL for size 0; otherwise never NULL (an exhausted heap ends in Emergency_Save).
void *Alloc_Or_Exit(size_t size);
void *Realloc_Or_Exit(void *block, size_t size);
// count * size with overflow checked; an overflowing request is treated as exhausted memory.
void *Alloc_Array_Or_Exit(size_t count, size_t size);
void *Realloc_Array_Or_Exit(void *block, size_t count, size_t size);
// True when count * size does not fit (so callers reading counts from files can refuse them).
// Inline and without a division: every array allocation and every count read asks.
inline int Size_Overflows(size_t count, size_t size) {
    size_t product;
    return __builtin_mul_overflow(count, size, &product);
}

#define New(type, n) ((type *)Alloc_Array_Or_Exit((size_t)(n), sizeof(type)))
#define More(block, type, n) ((type *)Realloc_Array_Or_Exit((block), (size_t)(n), sizeof(type)))

// The capacity for an array of current capacity that must hold needed
// elements: current + step while the array is small (below 8 steps), half as
// much again past that, so appending n elements costs O(n) in all. At least
// needed; never past the int range.
int Grow_Capacity(int current, int needed, int step);

// Sets the heap up for the way the program uses it; called once at the start
// of the program, and of whatever stands in for it (the benchmarks).
void Set_Up_Allocator(void);
// Gives the pages the heaps hold free back to the system (what a read used
// for itself and freed), keeping the heaps themselves for the next scene.
void Give_Back_Free_Memory(void);

// Private copy of a string in strlen + 2 bytes; NULL gives NULL.
char *Strdup_Or_Exit(const char *s);

#endif
