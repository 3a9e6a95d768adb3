// The real program, run as a child process on the test display: it starts,
// ends cleanly by Quit and by the window manager's close, saves for the
// window manager and goes on, and makes the emergency save on SIGTERM.
#include "support/xfixture.h"
#include "app/start_up_teardown.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "objects/scene.h"
#include "app/main_window.h"
#include "object_dialogs/quit.h"
#include "app/startup.h"
#include "view/target.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "objects/window_info.h"
#include "view/window_input.h"

namespace {

// The monotonic clock keeps the deadlines built on this right even when the wall clock is set. 2 s
// and 500000000 ns give 2500.
long Now_Ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// The program sits beside the tests' directory in the build tree.
std::string Program_Path() {
    char exe[PATH_MAX];
    // readlink adds no terminator, so one byte of the buffer is held back for the one written
    // below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    std::string dir(exe);
    // Cutting at the last slash leaves the directory: /b/tests/t becomes /b/tests, and the result
    // is /b/tests/../kivo.
    dir.erase(dir.rfind('/'));
    return dir + "/../kivo";
}

// Each test calls Launch first, which sets pid_, out_fd_ and shell_; the other methods work on
// these. The test is an X client of its own, separate from the child, and sees the child only
// through the server, the pipe, the wait status and the files in dir_.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem = kivo_test::DisplayProblem();
        if (!problem.empty()) GTEST_SKIP() << problem;
        program_ = Program_Path();
        if (access(program_.c_str(), X_OK) != 0) GTEST_SKIP() << "no program at " << program_;
        // The server may be resetting after the last test's clients left.
        for (int tries = 0; !dpy_ && tries < 40; tries++) {
            // Up to 40 tries with 50 ms between them allow the server about two seconds.
            dpy_ = XOpenDisplay(nullptr);
            if (!dpy_) usleep(50000);
        }
        ASSERT_NE(dpy_, nullptr);
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        snprintf(dir_, sizeof(dir_), "%s/programXXXXXX", cwd);
        // mkdtemp replaces the X's inside dir_ itself, so from here on dir_ holds the real name
        // that TearDown removes.
        ASSERT_NE(mkdtemp(dir_), nullptr);
    }

    // This also runs after a skip or a failed SetUp, so each step first checks that its resource
    // was obtained.
    void TearDown() override {
        // Exited sets pid_ to -1 once the child is reaped. The test matters because kill with -1
        // would signal every process the user may signal. A child still running here belongs to a
        // test that stopped early.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_fd_ >= 0) close(out_fd_);
        if (dpy_) XCloseDisplay(dpy_);
        if (dir_[0]) {
            std::string command = std::string("rm -rf '") + dir_ + "'";
            EXPECT_EQ(system(command.c_str()), 0);
        }
    }

    // Starts the program in the test's own directory with its standard output
    // on a pipe, and waits for its main window.
    void Launch(std::vector<std::string> args = {}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            // Only standard output is redirected, so the child's error messages still show up
            // among the test's own.
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            // The child leaves by _exit, so it runs none of the test process's exit handlers and
            // flushes none of its buffers. Status 126 means the directory could not be entered,
            // 127 that the program could not be run.
            if (chdir(dir_) != 0) _exit(126);
            std::vector<char *> argv;
            argv.push_back(const_cast<char *>("kivo"));
            // The pointers refer to the strings in args, which stay in place until execv has
            // copied them.
            for (std::string &a : args) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execv(program_.c_str(), argv.data());
            _exit(127);
        }
        // With the parent's copy of the write end closed, the pipe reports end of file once the
        // child's side is gone.
        close(fds[1]);
        out_fd_ = fds[0];
        // Output can then take what has arrived without hanging while the child still holds the
        // pipe open.
        fcntl(out_fd_, F_SETFL, O_NONBLOCK);
        shell_ = Wait_For_Window("Scene Window", 30000);
        ASSERT_NE(shell_, (Window)0) << "the main window never appeared";
    }

    // A viewable child of the root whose WM_NAME is the name.
    Window Find_Window(const char *name) {
        // Only direct children of the root are examined, not windows nested deeper.
        Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (!XQueryTree(dpy_, root, &root, &parent, &children, &count)) return 0;
        for (unsigned int i = 0; i < count && !found; i++) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(dpy_, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            char *window_name = nullptr;
            if (XFetchName(dpy_, children[i], &window_name) && window_name) {
                if (strcmp(window_name, name) == 0) found = children[i];
                XFree(window_name);
            }
        }
        if (children) XFree(children);
        return found;
    }

    // Looks every 50 ms and returns 0 on a timeout.
    Window Wait_For_Window(const char *name, int max_ms) {
        long end = Now_Ms() + max_ms;
        while (Now_Ms() < end) {
            Window w = Find_Window(name);
            if (w) return w;
            // A child that has ended will never show the window, so waiting out the full time
            // would be pointless. This also reaps it.
            if (Exited(nullptr)) return 0;
            usleep(50000);
        }
        return 0;
    }

    // An override-redirect window (a popup menu) that is up.
    Window Find_Popup_Menu() {
        // Unlike Find_Window, this goes through the whole list: XQueryTree gives children from
        // bottom to top, so the last match is the one on top.
        Window root = DefaultRootWindow(dpy_), parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (!XQueryTree(dpy_, root, &root, &parent, &children, &count)) return 0;
        for (unsigned int i = 0; i < count; i++) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(dpy_, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.override_redirect)
                found = children[i];  // the topmost one
        }
        if (children) XFree(children);
        return found;
    }

    // True once the child has ended; its wait status in *status.
    bool Exited(int *status) {
        // With no child, or one already reaped, the answer is true and *status is left untouched.
        // Only the call that reaps the child fills it in.
        if (pid_ <= 0) return true;
        int s = 0;
        // WNOHANG makes this a poll: 0 comes back while the child runs.
        pid_t r = waitpid(pid_, &s, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            if (status) *status = s;
            last_status_ = s;
            return true;
        }
        return false;
    }

    // On false the child is still running and pid_ is kept, so TearDown kills it.
    bool Wait_Exit(int *status, int max_ms = 30000) {
        long end = Now_Ms() + max_ms;
        while (Now_Ms() < end) {
            if (Exited(status)) return true;
            usleep(20000);
        }
        return false;
    }

    // Plays the window manager's part: a WM_PROTOCOLS message with the protocol's atom in the
    // first data word and a time in the second.
    void Send_Protocol(const char *protocol) {
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = shell_;
        event.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(dpy_, protocol, False);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, which is the program.
        XSendEvent(dpy_, shell_, False, NoEventMask, &event);
        XSync(dpy_, False);
    }

    // Reading stops at end of file or when the pipe is empty for the moment. Call it after
    // Wait_Exit to get the complete text.
    std::string Output() {
        std::string text;
        char buffer[512];
        ssize_t n;
        while (out_fd_ >= 0 && (n = read(out_fd_, buffer, sizeof(buffer))) > 0)
            text.append(buffer, (size_t)n);
        return text;
    }

    std::string Path(const char *name) const { return std::string(dir_) + "/" + name; }

    Display *dpy_ = nullptr;
    std::string program_;
    // An empty string means no directory was made, and TearDown then removes nothing.
    char dir_[PATH_MAX + 32] = {0};
    pid_t pid_ = -1;
    int out_fd_ = -1;
    int last_status_ = 0;
    Window shell_ = 0;
};

TEST_F(ProgramTest, QuitFromTheFileMenuOnAnUnchangedSceneExitsZero) {
    Launch();
    // The File button heads the column at the form's top left; its menu
    // opens below it and "Quit" is its last entry.
    ASSERT_TRUE(kivo_test::MoveTo(dpy_, shell_, 14, 12));
    // The button stays down while the pointer travels through the menu; the release further down
    // is what picks the entry.
    ASSERT_TRUE(kivo_test::Press(dpy_, 1));
    Window menu = 0;
    long end = Now_Ms() + 5000;
    while (!menu && Now_Ms() < end) {
        usleep(50000);
        menu = Find_Popup_Menu();
    }
    ASSERT_NE(menu, (Window)0) << "the File menu did not open";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(dpy_, menu, &attributes));
    usleep(100000);
    // Five pixels above the bottom edge lies in the last entry: in a menu 100 high, y is 95.
    ASSERT_TRUE(kivo_test::MoveTo(dpy_, menu, attributes.width / 2, attributes.height - 5));
    usleep(100000);
    ASSERT_TRUE(kivo_test::Release(dpy_, 1));

    int status = 0;
    ASSERT_TRUE(Wait_Exit(&status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ProgramTest, CloseByTheWindowManagerOnAnUnchangedSceneExitsZero) {
    Launch();
    // The main shell offers both protocols, save first.
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so up to 16 atoms would be returned.
    ASSERT_EQ(XGetWindowProperty(dpy_, shell_, XInternAtom(dpy_, "WM_PROTOCOLS", False), 0, 16,
                                 False, XA_ATOM, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 2u);
    // Xlib hands over format 32 data as an array of long, which is the size of Atom, so the cast
    // also holds where long has 64 bits.
    Atom *atoms = (Atom *)data;
    EXPECT_EQ(atoms[0], XInternAtom(dpy_, "WM_SAVE_YOURSELF", False));
    EXPECT_EQ(atoms[1], XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    XFree(data);
    // And the icon.
    XWMHints *hints = XGetWMHints(dpy_, shell_);
    ASSERT_NE(hints, nullptr);
    ASSERT_TRUE(hints->flags & IconPixmapHint);
    Window root;
    int x, y;
    unsigned int w = 0, h = 0, border, depth = 0;
    ASSERT_TRUE(XGetGeometry(dpy_, hints->icon_pixmap, &root, &x, &y, &w, &h, &border, &depth));
    EXPECT_EQ(w, 43u);
    EXPECT_EQ(h, 44u);
    EXPECT_EQ(depth, 1u);
    XFree(hints);

    Send_Protocol("WM_DELETE_WINDOW");
    int status = 0;
    ASSERT_TRUE(Wait_Exit(&status)) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st;
    // An ordinary close must not leave a save file behind.
    EXPECT_NE(stat(Path("kivo.save").c_str(), &st), 0);
}

TEST_F(ProgramTest, SigtermMakesTheEmergencySaveAndEndsAbnormally) {
    Launch();
    // Nothing but the signal happens: no X event wakes the program.
    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(Wait_Exit(&status)) << "the program went on after SIGTERM";
    // Either death by a signal or a nonzero exit status passes; only a normal exit with 0 fails.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    struct stat st;
    EXPECT_EQ(stat(Path("kivo.save").c_str(), &st), 0);
}

TEST_F(ProgramTest, SaveForTheWindowManagerWritesSetsTheCommandAndGoesOn) {
    Launch();
    Send_Protocol("WM_SAVE_YOURSELF");
    std::string save = Path("kivo.save");
    char **argv = nullptr;
    int argc = 0;
    long end = Now_Ms() + 10000;
    // The toolkit sets a one-word command at start-up; the save makes it two.
    while (Now_Ms() < end) {
        if (XGetCommand(dpy_, shell_, &argv, &argc)) {
            if (argc == 2) break;
            // Each list is freed and argv cleared before the next look, so a non-null argv after
            // the loop can only be the two-word command.
            XFreeStringList(argv);
            argv = nullptr;
        }
        usleep(50000);
    }
    ASSERT_NE(argv, nullptr) << "no two-word WM_COMMAND";
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[0], "kivo");
    // The second word must be the full path of the save file, not just its name.
    EXPECT_EQ(std::string(argv[1]), save);
    XFreeStringList(argv);
    struct stat st;
    EXPECT_EQ(stat(save.c_str(), &st), 0);

    // Gives the program time to end, if the save were to make it do so, before the check.
    usleep(200000);
    EXPECT_FALSE(Exited(nullptr)) << "the save ended the program";
    Send_Protocol("WM_DELETE_WINDOW");
    int status = 0;
    ASSERT_TRUE(Wait_Exit(&status));
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ProgramTest, CommandLineComplaintsGoToStandardOutputAndStartUpGoesOn) {
    // The first file name is accepted and the second is one too many. -I takes the rest of its
    // word as a geometry, so the complaint quotes 640.
    Launch({"a.scn", "b.scn", "-x", "-I640"});
    Send_Protocol("WM_DELETE_WINDOW");
    int status = 0;
    ASSERT_TRUE(Wait_Exit(&status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The whole output is compared, so the order of the complaints counts as well as their
    // wording.
    EXPECT_EQ(Output(),
              "Unexpected argument: b.scn\nUnknown argument: -x\n"
              "Invalid geometry string: 640\n");
}

// The same start-up run inside the test, where the scene can be changed.
class InProcessProgram : public XFixture {
protected:
    // Start_Up makes the application context and the shell, and SetUp then passes them to the
    // fixture through Adopt.
    bool CreatesOwnToolkit() const override { return true; }
    void SetUp() override {
        XFixture::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // again here.
        if (IsSkipped()) return;
        // In this style the death test's child starts the test binary afresh and goes through
        // SetUp itself, rather than continuing from a fork of a process that has threads and an
        // open display.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A fixed name, so that a death test's child (which runs this again)
        // saves where the parent looks.
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        old_ = cwd;
        dir_ = old_ + "/inprocess_program";
        // The result is ignored because the directory already exists when the death test's child
        // gets here.
        mkdir(dir_.c_str(), 0777);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        static char program[] = "kivo";
        char *argv[] = {program, nullptr};
        int argc = 1;
        Start_Up(&argc, argv);
        // app_context and main_window.shell are read only after Start_Up has run.
        Adopt(app_context, main_window.shell);
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), top()));
    }
    void TearDown() override {
        // The display goes with the context: forget what was made on it.
        if (app()) {
            // This has to come before the base TearDown, while the context still exists.
            Forget_Start_Up_Display();
        }
        XFixture::TearDown();
        // old_ stays empty when SetUp was skipped. Otherwise the test leaves the directory before
        // removing it.
        if (!old_.empty()) {
            EXPECT_EQ(chdir(old_.c_str()), 0);
            std::string command = "rm -rf '" + dir_ + "'";
            EXPECT_EQ(system(command.c_str()), 0);
        }
    }
    // A shell that is not realized has no window to ask about. Pending events are handled first,
    // so that a popup or popdown just requested has taken effect.
    bool Up(Widget shell) {
        if (!shell || !XtIsRealized(shell)) return false;
        Pump();
        XWindowAttributes attributes;
        XGetWindowAttributes(display(), XtWindow(shell), &attributes);
        return attributes.map_state == IsViewable;
    }
    void Send_Protocol(const char *protocol) {
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = XtWindow(top());
        event.xclient.message_type = XInternAtom(display(), "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long)XInternAtom(display(), protocol, False);
        XSendEvent(display(), XtWindow(top()), False, NoEventMask, &event);
        XSync(display(), False);
        // The receiver is this same process, so the message is acted on only when its events are
        // pumped. The time word stays 0, which is CurrentTime.
        Pump();
    }
    std::string old_, dir_;
};

TEST_F(InProcessProgram, CloseOnAChangedSceneShowsTheQuitDialog) {
    // Marks the scene as having unsaved changes, so that closing has to ask first.
    current_scene.scene_changed = 1;
    Send_Protocol("WM_DELETE_WINDOW");
    Widget shell = Quit_Dialog_Shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(Up(shell));
    char *name = nullptr;
    ASSERT_TRUE(XFetchName(display(), XtWindow(shell), &name));
    EXPECT_STREQ(name, "Quit");
    XFree(name);
    Widget cancel = XtNameToWidget(shell, "*Cancel");
    ASSERT_NE(cancel, nullptr);
    Pump();
    ASSERT_TRUE(kivo_test::Click(display(), XtWindow(cancel), 5, 5));
    Pump();
    EXPECT_FALSE(Up(shell));
    // Cancelling takes down the dialog but must leave the scene marked as changed.
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(InProcessProgram, StrayClientMessagesAreIgnored) {
    // On a changed scene a message mistaken for a close would bring up the quit dialog, which
    // makes the mistake visible at the end.
    current_scene.scene_changed = 1;
    Send_Protocol("KIVO_SOMETHING_ELSE");
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = XtWindow(top());
    event.xclient.message_type = XInternAtom(display(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Asking the server for the name of such a value gives a BadAtom error, so this also covers a
    // handler that looks names up.
    event.xclient.data.l[0] = 0x7ffffff0;  // no atom at all
    XSendEvent(display(), XtWindow(top()), False, NoEventMask, &event);
    XSync(display(), False);
    Pump();
    EXPECT_EQ(Quit_Dialog_Shell(), nullptr);
}

void Send_Sigterm_Later() {
    // The delay gives the dialog time to come up and enter its loop before the signal arrives.
    usleep(300000);
    kill(getpid(), SIGTERM);
}

TEST_F(InProcessProgram, SigtermWhileAModalDialogIsUpStillSaves) {
    std::string save = dir_ + "/kivo.save";
    // A save left by an earlier run would otherwise satisfy the check at the end.
    unlink(save.c_str());
    // The statement runs in the child and passes only if that ends by a signal or with a nonzero
    // status. The empty pattern accepts whatever it prints.
    EXPECT_DEATH(
        {
            // From another thread, so that nothing in the dialog's own loop
            // (no timer, no X event) is what wakes it.
            std::thread(Send_Sigterm_Later).detach();
            Target_Callback(nullptr, nullptr, nullptr);
            fprintf(stderr, "the target dialog returned\n");
            exit(0);
        },
        "");
    struct stat st;
    // The parent looks for the file the child wrote, which works because both use the same
    // directory name.
    EXPECT_EQ(stat(save.c_str(), &st), 0);
}

}  // namespace
