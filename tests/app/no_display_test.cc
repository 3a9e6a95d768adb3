// The program without a display it can open: one line on standard error
// saying that an X display is needed, nothing on standard output, exit
// status 1; whether DISPLAY is unset, names no server, or -display (also
// shortened, as the toolkit reads it) names none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Program_Path() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.rfind('/'));
    return dir + "/../kivo";
}

std::string Read_All(int fd) {
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) out.append(buffer, (size_t)n);
    close(fd);
    return out;
}

struct Ending {
    int status = -1;
    std::string out, err;
};

// Runs the program with the arguments, DISPLAY set to display (unset for
// NULL), and collects what it wrote.
Ending Run_Program(const std::string &program, const char *display, std::vector<std::string> args) {
    Ending ending;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return ending;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        std::vector<char *> argv{const_cast<char *>("kivo")};
        for (std::string &a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        alarm(30);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    fcntl(err[0], F_SETFL, 0);
    ending.out = Read_All(out[0]);
    ending.err = Read_All(err[0]);
    waitpid(pid, &ending.status, 0);
    return ending;
}

TEST(NoDisplay, TheProgramSaysInOneLineThatItNeedsAnXDisplay) {
    std::string program = Program_Path();
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "no program at " << program;
    // A display number no server here answers.
    const char *nowhere = ":32123";
    const struct {
        const char *what;
        const char *display;
        std::vector<std::string> args;
    } cases[] = {
        {"DISPLAY unset", nullptr, {}},
        {"DISPLAY unset, a scene named", nullptr, {"scene.scn"}},
        {"DISPLAY naming no server", nowhere, {}},
        {"-display naming no server", nullptr, {"-display", nowhere}},
        {"-disp naming no server", nullptr, {"-disp", nowhere}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Ending e = Run_Program(program, c.display, c.args);
        ASSERT_TRUE(WIFEXITED(e.status)) << "status " << e.status;
        EXPECT_EQ(WEXITSTATUS(e.status), 1);
        EXPECT_EQ(e.out, "");
        EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
        EXPECT_EQ(e.err.back(), '\n') << e.err;
        EXPECT_NE(e.err.find("X display"), std::string::npos) << e.err;
        EXPECT_NE(e.err.find("xvfb-run"), std::string::npos) << e.err;
        if (c.display || (!c.args.empty() && c.args[0][0] == '-')) {
            EXPECT_NE(e.err.find(nowhere), std::string::npos) << e.err;
        }
    }
}

}  // namespace
