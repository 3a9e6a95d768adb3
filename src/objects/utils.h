// Program-wide utilities: allocation that never returns NULL for a non-zero
// size, temporary files, orderly and emergency exits, small box and error helpers.
#ifndef KIVO_OBJECTS_UTILS_H
#define KIVO_OBJECTS_UTILS_H

#include <stddef.h>
#include <stdint.h>

// NULL for size 0; otherwise never NULL (an exhausted heap ends in Emergency_Save).
void *Alloc_Or_Exit(size_t size);
void *Realloc_Or_Exit(void *block, size_t size);
// count * size with overflow checked; an overflowing request is treated as exhausted memory.
void *Alloc_Array_Or_Exit(size_t count, size_t size);
void *Realloc_Array_Or_Exit(void *block, size_t count, size_t size);
// True when count * size does not fit (so callers reading counts from files can refuse them).
int Size_Overflows(size_t count, size_t size);

#define New(type, n) ((type *)Alloc_Array_Or_Exit((size_t)(n), sizeof(type)))
#define More(block, type, n) ((type *)Realloc_Array_Or_Exit((block), (size_t)(n), sizeof(type)))

// The capacity for an array of current capacity that must hold needed
// elements: current + step while the array is small (below 8 steps), half as
// much again past that, so appending n elements costs O(n) in all. At least
// needed; never past the int range.
int Grow_Capacity(int current, int needed, int step);

// Private copy of a string in strlen + 2 bytes; NULL gives NULL.
char *Strdup_Or_Exit(const char *s);

[[noreturn]] void Emergency_Save(int quiet);
// The entry for signal and X error handlers: the same save, but with popups
// suppressed so that nothing tries to run a dialog from inside the handler.
[[noreturn]] void Emergency_Save_From_Handler(int quiet);
// While set, Popup_Error writes to standard error instead of showing a dialog.
void Set_Popups_Suppressed(int on);
int Popups_Suppressed(void);
void Add_Temporary_File(const char *name);
void Remove_Temporary_Files(void);
[[noreturn]] void Clean_Exit(int status);

int Screen_Boxes_Overlap(int16_t a_min_x, int16_t a_min_y, int16_t a_max_x, int16_t a_max_y,
                         int16_t b_min_x, int16_t b_min_y, int16_t b_max_x, int16_t b_max_y);
const char *Error_String(int error_number);

// Forgets the temporary-file list (without deleting the files) and clears the
// popup suppression, so tests can start from a clean state.
void Utils_Reset(void);

#endif
