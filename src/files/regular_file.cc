// The open goes through O_NONBLOCK so that a FIFO without a writer does not
// hold it, then fstat on the open descriptor decides (no window between the
// test and the open for the name to change).
#include "files/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int Open_Regular_Fd(const char *name, bool *not_regular) {
    if (not_regular) *not_regular = false;
    if (!name || !*name) {
        errno = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        if (not_regular) *not_regular = true;
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE *Open_Regular_File(const char *name, bool *not_regular) {
    int fd = Open_Regular_Fd(name, not_regular);
    if (fd < 0) return NULL;
    FILE *file = fdopen(fd, "r");
    if (!file) {
        int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}
