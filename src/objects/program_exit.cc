// Temporary files, the orderly exit and the emergency save.
#include "objects/program_exit.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "files/scene_writer.h"
#include "objects/allocation.h"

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

void Program_Exit_Reset(void) {
    Forget_Temporary_Files(0);
    popups_suppressed = 0;
}
