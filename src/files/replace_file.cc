// A stream opened here writes to a new file in the target's directory: an
// unnamed one (O_TMPFILE) where the system has it, linked in under the fixed
// name ".<leaf>.saving" only once complete and at once renamed over the
// target; elsewhere the file has that fixed name from the start. Either way
// a save killed half-way leaves at most that one name, which the next save
// of the same file removes and reuses. The registry below remembers, per
// stream, which temporary file becomes which target and which compression
// command (if any) still has to succeed. An existing target that is not a
// regular file (a device, a FIFO) has no temporary file: it is written in
// place.
#include "files/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>

extern char **environ;

namespace {

struct Replacement {
    std::string temporary;  // the fixed name; empty when written in place
    bool unnamed = false;   // no name yet: O_TMPFILE, linked in at the close
    bool linked = false;    // the unnamed file has got its name
    std::string target;
    int file_fd = -1;  // the temporary file itself when a command writes it
    pid_t child = -1;  // the compression command, -1 for a plain stream
};

std::map<FILE *, Replacement> &Registry() {
    static std::map<FILE *, Replacement> registry;
    return registry;
}

// While a compression command is being fed, its early death must make our
// writes fail with EPIPE instead of ending the program.
int pipes_open = 0;
struct sigaction saved_sigpipe;

void Ignore_Sigpipe() {
    if (pipes_open++ > 0) return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_sigpipe);
}

void Restore_Sigpipe() {
    if (--pipes_open > 0) return;
    sigaction(SIGPIPE, &saved_sigpipe, NULL);
}

std::string Directory_Of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string Leaf_Of(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// readlink into a string that grows as needed.
int Read_Link(const std::string &path, std::string *contents) {
    size_t size = 256;
    for (;;) {
        std::string buffer(size, '\0');
        ssize_t got = readlink(path.c_str(), &buffer[0], size);
        if (got < 0) return 0;
        if ((size_t)got < size) {
            buffer.resize((size_t)got);
            *contents = buffer;
            return 1;
        }
        size *= 2;
    }
}

// The file `name` finally names, following symbolic links (relative ones
// from the link's own directory). *exists tells whether it is there; *info
// is its status then.
int Resolve_Target(const char *name, std::string *target, struct stat *info, int *exists) {
    std::string path = name;
    for (int hops = 0;; hops++) {
        if (lstat(path.c_str(), info) != 0) {
            if (errno != ENOENT) return 0;
            *exists = 0;
            *target = path;
            return 1;
        }
        if (!S_ISLNK(info->st_mode)) {
            *exists = 1;
            *target = path;
            return 1;
        }
        if (hops >= 40) {
            errno = ELOOP;
            return 0;
        }
        std::string link;
        if (!Read_Link(path, &link)) return 0;
        if (link.empty()) {
            errno = ENOENT;
            return 0;
        }
        path = link[0] == '/' ? link : Directory_Of(path) + "/" + link;
    }
}

// FNV-1a, to tell apart long leaves cut to the same prefix.
uint32_t Leaf_Hash(const std::string &leaf) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : leaf) hash = (hash ^ c) * 16777619u;
    return hash;
}

// The one temporary name of a target: ".<leaf>.saving" beside it.
std::string Temporary_Name(const std::string &directory, const std::string &leaf) {
    std::string part = leaf;
    // Short enough for any file system's name limit, whatever the leaf.
    if (part.size() > 64) {
        char hash[16];
        snprintf(hash, sizeof(hash), "%08x", Leaf_Hash(leaf));
        part = part.substr(0, 64) + "~" + hash;
    }
    return directory + "/." + part + ".saving";
}

// Whether an unnamed file can be given a name later: linkat needs the
// descriptor's /proc entry (AT_EMPTY_PATH would need a privilege).
bool Can_Link_Unnamed() {
    static int can = -1;
    if (can < 0) can = access("/proc/self/fd", X_OK) == 0;
    return can == 1;
}

// Creates the temporary file for `name`; fills *replacement's names.
int Create_Temporary(const char *name, Replacement *replacement) {
    if (!name || !*name) {
        errno = ENOENT;
        return -1;
    }
    std::string target;
    struct stat info;
    int exists = 0;
    if (!Resolve_Target(name, &target, &info, &exists)) return -1;
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    // A file the user may not write stays protected, as an open for writing
    // would have refused it, although the directory would allow a rename.
    if (exists && access(target.c_str(), W_OK) != 0) return -1;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a FIFO cannot be replaced (a rename would put a plain
        // file in place of the device node): it is written in place.
        int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return -1;
        replacement->temporary.clear();
        replacement->target = target;
        return fd;
    }
    std::string leaf = Leaf_Of(target);
    if (leaf.empty()) {
        errno = EISDIR;
        return -1;
    }
    std::string directory = Directory_Of(target);
    std::string temporary = Temporary_Name(directory, leaf);

    int fd = -1;
    bool unnamed = false;
#ifdef O_TMPFILE
    if (Can_Link_Unnamed()) {
        fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        unnamed = fd >= 0;
    }
#endif
    for (int attempt = 0; fd < 0 && attempt < 10; attempt++) {
        // What a save killed half-way left under the name goes first.
        if (unlink(temporary.c_str()) != 0 && errno != ENOENT) return -1;
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) {
        errno = EEXIST;
        return -1;
    }
    replacement->temporary = temporary;
    replacement->unnamed = unnamed;
    replacement->target = target;
    if (exists) {
        // The owner first (only root may give a file away; failing is
        // harmless), then the bits, which a change of owner may clear.
        if (fchown(fd, info.st_uid, info.st_gid) != 0) {
        }
        if (fchmod(fd, info.st_mode & 0777) != 0) {
            int saved = errno;
            close(fd);
            if (!unnamed) unlink(temporary.c_str());
            errno = saved;
            return -1;
        }
    }
    return fd;
}

// Gives the unnamed file on fd its fixed name (replacing what a killed save
// left there), so that it can be renamed over the target.
int Link_Unnamed(int fd, Replacement *replacement) {
    if (!replacement->unnamed || replacement->linked) return 1;
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 10; attempt++) {
        if (unlink(replacement->temporary.c_str()) != 0 && errno != ENOENT) return 0;
        if (linkat(AT_FDCWD, path, AT_FDCWD, replacement->temporary.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            replacement->linked = true;
            return 1;
        }
        if (errno != EEXIST) return 0;
    }
    return 0;
}

void Discard(const Replacement &replacement) {
    if (replacement.temporary.empty() || (replacement.unnamed && !replacement.linked)) return;
    int saved = errno;
    unlink(replacement.temporary.c_str());
    errno = saved;
}

void Sync_Directory(const std::string &target) {
    int fd = open(Directory_Of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Records the first failure's errno.
void Fail(int *ok, int *first_errno, int error) {
    if (*ok) *first_errno = error ? error : EIO;
    *ok = 0;
}

}  // namespace

int Spawn_Command(const char *const argv[], int input, int output, pid_t *child) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    // The command gets the default SIGPIPE even while we ignore it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    int error = posix_spawnp(child, argv[0], &actions, &attributes, (char *const *)argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

FILE *Replace_File_Open(const char *name) {
    Replacement replacement;
    int fd = Create_Temporary(name, &replacement);
    if (fd < 0) return NULL;
    FILE *file = fdopen(fd, "w");
    if (!file) {
        int saved = errno;
        close(fd);
        Discard(replacement);
        errno = saved;
        return NULL;
    }
    Registry()[file] = replacement;
    return file;
}

FILE *Replace_File_Open_Compressed(const char *name, const char *const argv[]) {
    if (!argv || !argv[0]) {
        errno = EINVAL;
        return NULL;
    }
    Replacement replacement;
    int fd = Create_Temporary(name, &replacement);
    if (fd < 0) return NULL;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        int saved = errno;
        close(fd);
        Discard(replacement);
        errno = saved;
        return NULL;
    }
    pid_t child = -1;
    int spawned = Spawn_Command(argv, fds[0], fd, &child);
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        close(fd);
        Discard(replacement);
        errno = spawned;
        return NULL;
    }
    FILE *file = fdopen(fds[1], "w");
    if (!file) {
        int saved = errno;
        close(fds[1]);
        while (waitpid(child, NULL, 0) < 0 && errno == EINTR) {
        }
        close(fd);
        Discard(replacement);
        errno = saved;
        return NULL;
    }
    Ignore_Sigpipe();
    replacement.file_fd = fd;
    replacement.child = child;
    Registry()[file] = replacement;
    return file;
}

int Replace_File_Through_Command(FILE *file) {
    std::map<FILE *, Replacement>::const_iterator found = Registry().find(file);
    return found != Registry().end() && found->second.child >= 0;
}

int Replace_File_Close(FILE *file, int ok) {
    if (!file) {
        errno = EINVAL;
        return 0;
    }
    std::map<FILE *, Replacement> &registry = Registry();
    std::map<FILE *, Replacement>::iterator found = registry.find(file);
    if (found == registry.end()) {
        int closed = fclose(file) == 0;
        return ok && closed;
    }
    Replacement replacement = found->second;
    registry.erase(found);

    int first_errno = 0;
    ok = ok ? 1 : 0;
    if (!ok) first_errno = ECANCELED;
    // A write that failed earlier left only the flag; a later flush or
    // close usually tells why (ENOSPC), so the flag's EIO comes last.
    int write_failed = ferror(file);
    if (fflush(file) != 0) Fail(&ok, &first_errno, errno);
    int in_place = replacement.temporary.empty();
    if (replacement.child < 0 && !in_place && fsync(fileno(file)) != 0)
        Fail(&ok, &first_errno, errno);
    if (replacement.child < 0 && ok && !write_failed && !in_place &&
        !Link_Unnamed(fileno(file), &replacement))
        Fail(&ok, &first_errno, errno);
    if (fclose(file) != 0) Fail(&ok, &first_errno, errno);

    if (replacement.child >= 0) {
        int status = 0;
        pid_t waited;
        do {
            waited = waitpid(replacement.child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited != replacement.child)
            Fail(&ok, &first_errno, errno);
        else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Fail(&ok, &first_errno, EIO);
        Restore_Sigpipe();
        if (!in_place && fsync(replacement.file_fd) != 0) Fail(&ok, &first_errno, errno);
        if (ok && !write_failed && !in_place && !Link_Unnamed(replacement.file_fd, &replacement))
            Fail(&ok, &first_errno, errno);
        if (close(replacement.file_fd) != 0) Fail(&ok, &first_errno, errno);
    }

    if (write_failed) Fail(&ok, &first_errno, EIO);
    if (ok && !in_place && rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0)
        Fail(&ok, &first_errno, errno);
    if (!ok) {
        Discard(replacement);
        errno = first_errno;
        return 0;
    }
    if (!in_place) Sync_Directory(replacement.target);
    return 1;
}
