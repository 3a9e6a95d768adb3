// Test helpers for compressed files: whether a path exists, and what the
// real zcat makes of a file.
#ifndef KIVO_TESTS_FILES_ZCAT_H
#define KIVO_TESTS_FILES_ZCAT_H

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char **environ;

inline bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Runs zcat on the file (as one argument, no shell) and gives its output;
// "<failed>" when zcat does not succeed.
inline std::string Zcat(const std::string &path) {
    int fds[2];
    if (pipe(fds) != 0) return "<failed>";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char *argv[] = {(char *)"zcat", (char *)path.c_str(), NULL};
    pid_t child;
    int failed = posix_spawnp(&child, "zcat", &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, (size_t)n);
    close(fds[0]);
    if (failed) return "<failed>";
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "<failed>";
}

#endif
