// Allocation that never hands back NULL for a non-zero size.
#include "objects/allocation.h"

#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "objects/program_exit.h"

#include <sys/mman.h>

#include <atomic>

namespace {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
// The heap's end as last seen (0 until Set_Up_Allocator); what lies past
// it when the heap has grown is asked to be backed by huge pages. A scene
// is hundreds of thousands of small records written once each as it is
// read: in pages of 4 KB, the faults that first touch them are about a
// third of a large load, and one fault in place of 512 takes most of that
// away. Only a heap that grows in the large steps Set_Up_Allocator sets:
// one that grows and shrinks by a little at a time would have each growth
// advised and a whole huge page cleared for it. Relaxed: two threads that
// both saw the growth only give the same advice twice.
std::atomic<uintptr_t> heap_end_seen{0};

void Advise_Heap_Growth(void) {
    uintptr_t seen = heap_end_seen.load(std::memory_order_relaxed);
    if (seen == 0) return;
    uintptr_t end = (uintptr_t)sbrk(0);
    if (end == seen) return;
    heap_end_seen.store(end, std::memory_order_relaxed);
    // A heap given back (shrunk) needs nothing: its next growth is new.
    if (end < seen) return;
    uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    uintptr_t from = seen / page * page, to = end / page * page;
    if (to > from) madvise((void *)from, to - from, MADV_HUGEPAGE);
}
#else
void Advise_Heap_Growth(void) {}
#endif

}  // namespace

void Set_Up_Allocator(void) {
#ifdef M_MXFAST
    // No fast bins. A scene is freed whole (a clear, a load over a scene,
    // the end of a session): about ten small records per object. Fast bins
    // keep each of them apart, and the next large request then has to
    // coalesce all of them at once; without them each free coalesces as it
    // goes, which takes about 40% off clearing 50,000 objects and costs
    // loading nothing (small records still pass through the per-thread
    // cache first).
    mallopt(M_MXFAST, 0);
#endif
#ifdef M_TOP_PAD
    // The heap grows, and is given back, 64 MB at a time: a large scene is
    // tens of megabytes, which growing in small steps would take a system
    // call every few pages. Untouched, the pad costs address space only.
    mallopt(M_TOP_PAD, 64 << 20);
#endif
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    heap_end_seen.store((uintptr_t)sbrk(0), std::memory_order_relaxed);
#endif
}

void Give_Back_Free_Memory(void) {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void *Alloc_Or_Exit(size_t size) {
    if (size == 0) return NULL;
    void *block = malloc(size);
    if (!block) {
        fprintf(stderr, "Unable to malloc %zu bytes.  Exiting.\n", size);
        Emergency_Save(0);
    }
    Advise_Heap_Growth();
    return block;
}

void *Realloc_Or_Exit(void *block, size_t size) {
    if (size == 0) {
        free(block);
        return NULL;
    }
    if (!block) return Alloc_Or_Exit(size);
    void *grown = realloc(block, size);
    if (!grown) {
        fprintf(stderr, "Unable to realloc %zu bytes.  Exiting.\n", size);
        Emergency_Save(0);
    }
    Advise_Heap_Growth();
    return grown;
}

void *Alloc_Array_Or_Exit(size_t count, size_t size) {
    if (Size_Overflows(count, size)) {
        // No size_t can name the request, so name its two factors.
        fprintf(stderr, "Unable to malloc %zu * %zu bytes.  Exiting.\n", count, size);
        Emergency_Save(0);
    }
    return Alloc_Or_Exit(count * size);
}

void *Realloc_Array_Or_Exit(void *block, size_t count, size_t size) {
    if (Size_Overflows(count, size)) {
        fprintf(stderr, "Unable to realloc %zu * %zu bytes.  Exiting.\n", count, size);
        Emergency_Save(0);
    }
    return Realloc_Or_Exit(block, count * size);
}

int Grow_Capacity(int current, int needed, int step) {
    // Small arrays keep their fixed steps; large ones grow by half.
    int64_t grown = (int64_t)current + (current >= 8 * step ? current / 2 : step);
    if (grown < needed) grown = needed;
    if (grown > INT32_MAX) grown = INT32_MAX;
    return (int)grown;
}

char *Strdup_Or_Exit(const char *s) {
    if (!s) return NULL;
    size_t len = strlen(s);
    // The record copies keep one spare byte beyond the terminator.
    char *copy = (char *)Alloc_Or_Exit(len + 2);
    memcpy(copy, s, len + 1);
    copy[len + 1] = '\0';
    return copy;
}
