// Running a piece of a test in a child process: for what ends a program
// (a signal, an exit, a wait that never ends), judged by the child's wait
// status and what it wrote on standard error.
#ifndef KIVO_TEST_CHILD_PROCESS_H
#define KIVO_TEST_CHILD_PROCESS_H

#include <signal.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace kivo_test {

struct ChildEnding {
    int status = 0;
    std::string err;
    bool Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs body in a child; its result is the child's exit status. The child
// has a time limit, so a wait that never ends shows as SIGALRM. While the
// child runs, parent (when given) is called with its process id.
static inline ChildEnding Run_Child(const std::function<int()> &body, int seconds = 30,
                                    const std::function<void(pid_t)> &parent = nullptr) {
    ChildEnding ending;
    int fds[2];
    if (pipe(fds) != 0) return ending;
    fflush(NULL);
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        alarm(seconds);
        int code = body();
        fflush(NULL);
        _exit(code);
    }
    close(fds[1]);
    if (parent) parent(child);
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) ending.err.append(buffer, (size_t)n);
    close(fds[0]);
    waitpid(child, &ending.status, 0);
    return ending;
}

}  // namespace kivo_test

#endif
