// Allocation that never hands back NULL for a non-zero size, temporary files,
// the orderly and the emergency exit, and small helpers.
#include "objects/utils.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "files/scene_writer.h"

// ---- allocation ----

int Size_Overflows(size_t count, size_t size) {
    return size != 0 && count > SIZE_MAX / size;
}

void *Alloc_Or_Exit(size_t size) {
    if (size == 0) return NULL;
    void *block = malloc(size);
    if (!block) {
        fprintf(stderr, "Unable to malloc %zu bytes.  Exiting.\n", size);
        Emergency_Save(0);
    }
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

// ---- temporary files ----

static char **temporary_files = NULL;
static int num_temporary_files = 0;

void Add_Temporary_File(const char *name) {
    if (!name) return;
    temporary_files = More(temporary_files, char *, (size_t)num_temporary_files + 1);
    temporary_files[num_temporary_files++] = Strdup_Or_Exit(name);
}

static void Forget_Temporary_Files(int remove) {
    for (int i = 0; i < num_temporary_files; i++) {
        if (remove) unlink(temporary_files[i]);  // failures do not matter here
        free(temporary_files[i]);
    }
    free(temporary_files);
    temporary_files = NULL;
    num_temporary_files = 0;
}

void Remove_Temporary_Files(void) { Forget_Temporary_Files(1); }

void Clean_Exit(int status) {
    Remove_Temporary_Files();
    exit(status);
}

// ---- emergency save ----

// sig_atomic_t because the save may start from a signal or X error handler.
static volatile sig_atomic_t emergency_save_running = 0;
static volatile sig_atomic_t popups_suppressed = 0;

void Set_Popups_Suppressed(int on) { popups_suppressed = on ? 1 : 0; }
int Popups_Suppressed(void) { return popups_suppressed; }

// write(2) rather than stdio: safe wherever the save was entered from.
static void Say(const char *text) {
    size_t len = strlen(text);
    while (len > 0) {
        ssize_t n = write(STDERR_FILENO, text, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        len -= (size_t)n;
    }
}

void Emergency_Save(int quiet) {
    // A failure inside the save itself (memory again, a signal) must not start
    // another one: end at once.
    if (emergency_save_running) abort();
    emergency_save_running = 1;

    if (!quiet) Say("Saving to kivo.save\n");
    // Never follow a link planted under the save file's name.
    int fd = open("kivo.save", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
    FILE *file = fd >= 0 ? fdopen(fd, "w") : NULL;
    if (!file) {
        if (fd >= 0) close(fd);
        if (!quiet) Say("kivo: Could not open emergency save file\n");
    } else {
        Write_Scene(file);  // closes the file
    }
    // Temporary files stay in place for the user to recover from.
    abort();
}

void Emergency_Save_From_Handler(int quiet) {
    Set_Popups_Suppressed(1);
    Emergency_Save(quiet);
}

// ---- small helpers ----

int Screen_Boxes_Overlap(int16_t a_min_x, int16_t a_min_y, int16_t a_max_x, int16_t a_max_y,
                         int16_t b_min_x, int16_t b_min_y, int16_t b_max_x, int16_t b_max_y) {
    int16_t lo_x = a_min_x > b_min_x ? a_min_x : b_min_x;
    int16_t hi_x = a_max_x < b_max_x ? a_max_x : b_max_x;
    int16_t lo_y = a_min_y > b_min_y ? a_min_y : b_min_y;
    int16_t hi_y = a_max_y < b_max_y ? a_max_y : b_max_y;
    return lo_x <= hi_x && lo_y <= hi_y ? 1 : 0;
}

const char *Error_String(int error_number) {
    if (error_number < 0) return "";
    return strerror(error_number);  // "Unknown error N" for numbers the table lacks
}

void Utils_Reset(void) {
    Forget_Temporary_Files(0);
    popups_suppressed = 0;
}
