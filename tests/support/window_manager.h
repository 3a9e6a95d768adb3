// Runs a real window manager (twm) on the test display for the length of a
// scope, for tests of where new top-level windows land when one is there.
// Windows already mapped are adopted by it; a window mapped later without a
// position in its size hints would wait for the user to place it, so a test
// that maps one times out rather than passing.
//
//   kivo_test::WindowManager wm(display(), XtWindow(top()));
//   if (!wm.Running()) GTEST_SKIP() << wm.Problem();
#ifndef KIVO_TESTS_SUPPORT_WINDOW_MANAGER_H
#define KIVO_TESTS_SUPPORT_WINDOW_MANAGER_H

#include "support/xfixture.h"

#include <sys/types.h>

#include <string>

namespace kivo_test {

class WindowManager {
public:
    // Starts twm on dpy's display and waits until it has framed `adopted` (a
    // mapped top-level window of the test).
    WindowManager(Display *dpy, Window adopted, int max_ms = 5000);
    // Stops it; its frames are taken off the test's windows again.
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool Running() const { return running_; }
    const std::string &Problem() const { return problem_; }

private:
    Display *dpy_;
    pid_t pid_ = -1;
    bool running_ = false;
    std::string problem_;
};

}  // namespace kivo_test

#endif  // KIVO_TESTS_SUPPORT_WINDOW_MANAGER_H
