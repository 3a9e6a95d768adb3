// Gives every test process a private working directory, made before any test
// runs and removed when the process that made it ends. Death-test children
// (re-run copies of the binary) inherit the parent's directory through the
// environment, so both sides see the same files.
#include "support/isolate.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const char kVariable[] = "KIVO_TEST_PROCESS_DIR";
std::string run_dir;
pid_t owner = 0;

int Remove_Entry(const char *path, const struct stat *, int, struct FTW *) {
    remove(path);
    return 0;
}

void Remove_Run_Dir() {
    if (owner != getpid() || run_dir.empty()) return;
    if (chdir("..") != 0) return;
    nftw(run_dir.c_str(), Remove_Entry, 16, FTW_DEPTH | FTW_PHYS);
}

struct Isolate {
    Isolate() {
        const char *inherited = getenv(kVariable);
        if (inherited && *inherited) {
            run_dir = inherited;
        } else {
            char pattern[] = "kivo-test-XXXXXX";
            char *made = mkdtemp(pattern);
            if (made == NULL) return;  // stay where ctest put us
            char *cwd = getcwd(NULL, 0);
            run_dir = std::string(cwd ? cwd : ".") + "/" + made;
            free(cwd);
            setenv(kVariable, run_dir.c_str(), 1);
            owner = getpid();
            atexit(Remove_Run_Dir);
        }
        if (chdir(run_dir.c_str()) != 0) run_dir.clear();
    }
} isolate;

}  // namespace

const char *Test_Run_Dir(void) {
    if (run_dir.empty()) {
        static char *cwd = getcwd(NULL, 0);
        return cwd ? cwd : ".";
    }
    return run_dir.c_str();
}
