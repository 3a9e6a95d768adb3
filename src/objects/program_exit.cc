// Temporary files, the orderly exit and the emergency save.
#include "objects/program_exit.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "objects/hooks.h"
#include "objects/allocation.h"

// ---- temporary files ----

static struct {
    char **names;
    int count;
} temporary_files = {NULL, 0};

void Add_Temporary_File(const char *name) {
    if (!name) return;
    temporary_files.names = More(temporary_files.names, char *, (size_t)temporary_files.count + 1);
    temporary_files.names[temporary_files.count++] = Strdup_Or_Exit(name);
}

static void Forget_Temporary_Files(int remove) {
    for (int i = 0; i < temporary_files.count; i++) {
        if (remove) unlink(temporary_files.names[i]);  // failures do not matter here
        free(temporary_files.names[i]);
    }
    free(temporary_files.names);
    temporary_files.names = NULL;
    temporary_files.count = 0;
}

void Remove_Temporary_Files(void) { Forget_Temporary_Files(1); }

void Clean_Exit(int status) {
    Remove_Temporary_Files();
    exit(status);
}

// ---- emergency save ----

// The emergency save's state, each member sig_atomic_t because the save
// may start from a signal or X error handler.
static struct {
    volatile sig_atomic_t running;
    volatile sig_atomic_t popups_suppressed;
    volatile sig_atomic_t pending_signal;
    // How the running save ends the program: 0 with status 1, else this signal.
    volatile sig_atomic_t ending_signal;
} emergency = {0, 0, 0, 0};

static const char save_name[] = "kivo.save";
// One fixed name, so that a save killed half-way leaves nothing the next
// emergency save does not remove.
static const char partial_name[] = ".kivo.save.saving";

void Set_Popups_Suppressed(int on) { emergency.popups_suppressed = on ? 1 : 0; }
int Popups_Suppressed(void) { return emergency.popups_suppressed; }

void Note_Emergency_Signal(int signal_number) {
    if (signal_number > 0 && !emergency.pending_signal) emergency.pending_signal = signal_number;
}

int Emergency_Signal_Pending(void) { return emergency.pending_signal; }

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

static void Say_Failure(const char *what, int error) {
    Say("kivo: Could not ");
    Say(what);
    Say(" emergency save file");
    if (error > 0) {
        Say(": ");
        Say(strerror(error));
    }
    Say("\n");
}

[[noreturn]] static void End_Program(void) {
    int signal_number = emergency.ending_signal;
    if (signal_number > 0) {
        // The signal's own default action, so that the parent (a session
        // manager, a shell) sees the program ended by it, as if no handler
        // had been installed.
        struct sigaction action;
        memset(&action, 0, sizeof(action));
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, NULL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal_number);
        sigprocmask(SIG_UNBLOCK, &set, NULL);
        raise(signal_number);
        _exit(128 + signal_number);
    }
    _exit(1);
}

// The scene writer sits in files/, above the objects; Connect_Model_Layers
// hands it down.

void Set_Emergency_Save_Writer(int (*write_scene)(FILE *file)) {
    model_hooks.emergency_writer = write_scene;
}

// Writes the scene to the partial file and renames it over kivo.save.
static void Write_Emergency_File(int quiet) {
    if (!quiet) Say("Saving to kivo.save\n");
    // Never write through a link (or over a directory) planted under the
    // save file's name.
    struct stat info;
    if (lstat(save_name, &info) == 0 && !S_ISREG(info.st_mode)) {
        Say_Failure("open", S_ISLNK(info.st_mode) ? ELOOP : EISDIR);
        return;
    }
    // A save file the user made read-only stays, as an open for writing
    // would have refused it, although the directory allows a rename.
    if (access(save_name, F_OK) == 0 && access(save_name, W_OK) != 0) {
        Say_Failure("open", errno);
        return;
    }
    unlink(partial_name);  // left by a save that was killed
    int fd = open(partial_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        Say_Failure("open", errno);
        return;
    }
    FILE *file = fdopen(fd, "w");
    if (!file) {
        int error = errno;
        close(fd);
        unlink(partial_name);
        Say_Failure("write", error);
        return;
    }
    errno = 0;
    int ok = model_hooks.emergency_writer ? model_hooks.emergency_writer(file) : 0;
    int error = errno;
    if (ok && fflush(file) != 0) ok = 0, error = errno;
    if (ok && fsync(fd) != 0) ok = 0, error = errno;
    if (fclose(file) != 0 && ok) ok = 0, error = errno;
    if (ok && rename(partial_name, save_name) != 0) ok = 0, error = errno;
    if (!ok) {
        unlink(partial_name);
        Say_Failure("write", error ? error : EIO);
        return;
    }
    int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
}

void Emergency_Save(int quiet) {
    // A failure inside the save itself (memory again) must not start
    // another one: the save has failed, and the program ends.
    if (emergency.running) {
        unlink(partial_name);
        Say_Failure("write", 0);
        End_Program();
    }
    emergency.running = 1;
    Write_Emergency_File(quiet);
    // Temporary files stay in place for the user to recover from.
    End_Program();
}

void Emergency_Save_From_Handler(int quiet) {
    Set_Popups_Suppressed(1);
    Emergency_Save(quiet);
}

void Emergency_Save_For_Signal(int signal_number) {
    if (!emergency.running) emergency.ending_signal = signal_number;
    Emergency_Save_From_Handler(1);
}

void Program_Exit_Reset(void) {
    Forget_Temporary_Files(0);
    emergency.popups_suppressed = 0;
    emergency.pending_signal = 0;
}
