#include "support/window_manager.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace kivo_test {

namespace {

bool Framed(Display *dpy, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root;
}

}  // namespace

WindowManager::WindowManager(Display *dpy, Window adopted, int max_ms) : dpy_(dpy) {
    if (access("/usr/bin/twm", X_OK) != 0) {
        problem_ = "twm is not installed";
        return;
    }
    std::string display = DisplayString(dpy);
    // twm's own default fonts are not on every server; "fixed" always is.
    // Nothing else is set: no menus or bindings, and windows without a
    // position wait to be placed by hand.
    const char *config = "kivo-test.twmrc";
    {
        std::ofstream out(config);
        for (const char *what :
             {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"})
            out << what << " \"fixed\"\n";
        if (!out) {
            problem_ = "cannot write the twm start-up file";
            return;
        }
    }
    XSync(dpy, False);
    pid_ = fork();
    if (pid_ < 0) {
        problem_ = "cannot fork";
        return;
    }
    if (pid_ == 0) {
        // Its complaints about fonts for other character sets are only noise.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl("/usr/bin/twm", "twm", "-display", display.c_str(), "-f", config,
              static_cast<char *>(nullptr));
        _exit(127);
    }
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(max_ms)) {
        if (Framed(dpy, adopted)) {
            running_ = true;
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem_ = "twm ended at once";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    problem_ = "twm did not frame the test's window";
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    XSync(dpy_, False);
}

}  // namespace kivo_test
