// Replacing a file: the new bytes appear only as a whole, a failure leaves
// the old file byte for byte as it was and no temporary file behind, and a
// symbolic link stays a link.
#include "support/isolate.h"
#include <gtest/gtest.h>

#include "files/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fault_dirs.h"

namespace {

using Names = std::vector<std::string>;

std::string Here(const std::string &leaf) { return std::string(Test_Run_Dir()) + "/" + leaf; }

bool Write_All(FILE *file, const std::string &bytes) {
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Writes bytes through a plain replacement; the close's result.
int Replace_With(const std::string &path, const std::string &bytes, int ok = 1) {
    FILE *file = Replace_File_Open(path.c_str());
    if (!file) return -1;
    int wrote = Write_All(file, bytes);
    return Replace_File_Close(file, ok && wrote);
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string &name : Directory_Entries(Test_Run_Dir())) Remove_Tree(Here(name));
    }
};

TEST_F(ReplaceFileTest, NewAndExistingFilesAreReplacedWhole) {
    std::string path = Here("scene");
    EXPECT_EQ(Replace_With(path, "first\n"), 1);
    EXPECT_EQ(File_Bytes(path), "first\n");

    // The old file's permission bits carry over to its replacement.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(Replace_With(path, Old_Contents()), 1);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"scene"});
}

TEST_F(ReplaceFileTest, NewFileFollowsTheUmask) {
    mode_t old_mask = umask(027);
    int result = Replace_With(Here("fresh"), "x");
    umask(old_mask);
    ASSERT_EQ(result, 1);
    struct stat info;
    ASSERT_EQ(stat(Here("fresh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ReplaceFileTest, NothingChangesUntilTheClose) {
    std::string path = Here("scene");
    ASSERT_TRUE(Write_Whole_File(path, Old_Contents()));
    FILE *file = Replace_File_Open(path.c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(Write_All(file, "new"));
    fflush(file);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    // The new file has no name yet where the system allows, else its one
    // fixed name beside the target.
    Names entries = Directory_Entries(Test_Run_Dir());
    EXPECT_TRUE(entries == Names{"scene"} || entries == (Names{".scene.saving", "scene"}))
        << entries.size();
    EXPECT_EQ(Replace_File_Close(file, 1), 1);
    EXPECT_EQ(File_Bytes(path), "new");
}

TEST_F(ReplaceFileTest, ACallerFailureKeepsTheOldFile) {
    std::string path = Here("scene");
    ASSERT_TRUE(Write_Whole_File(path, Old_Contents()));
    EXPECT_EQ(Replace_With(path, "half a scene", 0), 0);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"scene"});

    // A stream whose error flag is set counts as failed even with ok.
    FILE *file = Replace_File_Open(path.c_str());
    ASSERT_NE(file, nullptr);
    Write_All(file, "x");
    fgetc(file);  // reading a write-only stream sets the error flag
    ASSERT_TRUE(ferror(file));
    EXPECT_EQ(Replace_File_Close(file, 1), 0);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"scene"});
}

TEST_F(ReplaceFileTest, AFullFileSystemKeepsTheOldFile) {
    KIVO_FAULT_DIR(dir, "full", "scene", Old_Contents());
    std::string path = dir.Path() + "/scene";
    FILE *file = Replace_File_Open(path.c_str());
    ASSERT_NE(file, nullptr) << strerror(errno);
    Write_All(file, Old_Contents() + Old_Contents());
    errno = 0;
    EXPECT_EQ(Replace_File_Close(file, 1), 0);
    EXPECT_NE(errno, 0);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    EXPECT_EQ(Directory_Entries(dir.Path()), (Names{"filler", "scene"}));
}

TEST_F(ReplaceFileTest, AFileSizeLimitKeepsTheOldFile) {
    // The same fault without the right to mount: writes beyond the limit fail.
    std::string path = Here("scene");
    ASSERT_TRUE(Write_Whole_File(path, Old_Contents()));
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    signal(SIGXFSZ, SIG_IGN);
    FILE *file = Replace_File_Open(path.c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Write_All(file, Old_Contents());
    int result = Replace_File_Close(file, 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"scene"});
}

TEST_F(ReplaceFileTest, AnUnwritableDirectoryFailsAtTheOpen) {
    KIVO_FAULT_DIR(dir, "read-only", "scene", Old_Contents());
    std::string path = dir.Path() + "/scene";
    errno = 0;
    EXPECT_EQ(Replace_File_Open(path.c_str()), nullptr);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    EXPECT_EQ(Directory_Entries(dir.Path()), Names{"scene"});

    const char *gzip[] = {"gzip", "-c", NULL};
    EXPECT_EQ(Replace_File_Open_Compressed(path.c_str(), gzip), nullptr);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
}

TEST_F(ReplaceFileTest, AFileTheUserMayNotWriteIsNotReplaced) {
    // A writable directory would allow the rename; the file's own
    // protection must hold all the same. Run as an unprivileged user, since
    // root may write anything.
    // In /tmp: the test run directory may not be searchable by that user,
    // which would refuse the file for the wrong reason.
    char pattern[] = "/tmp/kivo-locked-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    std::string path = dir + "/locked";
    ASSERT_TRUE(Write_Whole_File(path, Old_Contents()));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        errno = 0;
        FILE *file = Replace_File_Open(path.c_str());
        _exit(file == NULL && errno == EACCES ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(File_Bytes(path), Old_Contents());
    EXPECT_EQ(Directory_Entries(dir), Names{"locked"});
    Remove_Tree(dir);
}

TEST_F(ReplaceFileTest, OpenErrorsAreReported) {
    struct Case {
        const char *name;
        int error;
    } cases[] = {
        {"", ENOENT},
        {"no-such-directory/scene", ENOENT},
        {".", EISDIR},
        {"sub/", EISDIR},
    };
    ASSERT_EQ(mkdir(Here("sub").c_str(), 0755), 0);
    for (const Case &c : cases) {
        errno = 0;
        EXPECT_EQ(Replace_File_Open(c.name), nullptr) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
    }
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"sub"});
    EXPECT_EQ(Replace_File_Close(NULL, 1), 0);
}

TEST_F(ReplaceFileTest, SymbolicLinksStayLinks) {
    // link -> chain -> other/real (relative, from each link's own directory)
    ASSERT_EQ(mkdir(Here("other").c_str(), 0755), 0);
    ASSERT_TRUE(Write_Whole_File(Here("other/real"), Old_Contents()));
    ASSERT_EQ(symlink("real", Here("other/chain").c_str()), 0);
    ASSERT_EQ(symlink("other/chain", Here("link").c_str()), 0);

    EXPECT_EQ(Replace_With(Here("link"), "through the link"), 1);
    EXPECT_EQ(File_Bytes(Here("other/real")), "through the link");
    struct stat info;
    ASSERT_EQ(lstat(Here("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(lstat(Here("other/chain").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Directory_Entries(Here("other")), (Names{"chain", "real"}));
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), (Names{"link", "other"}));

    // A failure through the link leaves the linked file alone.
    EXPECT_EQ(Replace_With(Here("link"), "lost", 0), 0);
    EXPECT_EQ(File_Bytes(Here("other/real")), "through the link");
    EXPECT_EQ(Directory_Entries(Here("other")), (Names{"chain", "real"}));
}

TEST_F(ReplaceFileTest, ADanglingLinkGetsItsTarget) {
    ASSERT_EQ(mkdir(Here("other").c_str(), 0755), 0);
    ASSERT_EQ(
        symlink((std::string(Test_Run_Dir()) + "/other/missing").c_str(), Here("dangling").c_str()),
        0);
    EXPECT_EQ(Replace_With(Here("dangling"), "made"), 1);
    EXPECT_EQ(File_Bytes(Here("other/missing")), "made");
    struct stat info;
    ASSERT_EQ(lstat(Here("dangling").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // A loop of links names no file.
    ASSERT_EQ(symlink("loop-b", Here("loop-a").c_str()), 0);
    ASSERT_EQ(symlink("loop-a", Here("loop-b").c_str()), 0);
    errno = 0;
    EXPECT_EQ(Replace_File_Open(Here("loop-a").c_str()), nullptr);
    EXPECT_EQ(errno, ELOOP);
}

TEST_F(ReplaceFileTest, DevicesAreWrittenInPlace) {
    // A rename would put a plain file where the device node was.
    EXPECT_EQ(Replace_With("/dev/null", "gone"), 1);
    struct stat info;
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    FILE *file = Replace_File_Open("/dev/full");
    ASSERT_NE(file, nullptr);
    Write_All(file, Old_Contents());
    errno = 0;
    EXPECT_EQ(Replace_File_Close(file, 1), 0);
    EXPECT_NE(errno, 0);
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    for (const std::string &name : Directory_Entries("/dev"))
        EXPECT_EQ(name.rfind(".null.", 0), std::string::npos) << name;
}

TEST_F(ReplaceFileTest, CompressedBytesComeThroughTheCommand) {
    std::string path = Here("scene.gz");
    ASSERT_TRUE(Write_Whole_File(path, "old"));
    const char *gzip[] = {"gzip", "-c", NULL};
    FILE *file = Replace_File_Open_Compressed(path.c_str(), gzip);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(Write_All(file, Old_Contents()));
    ASSERT_EQ(Replace_File_Close(file, 1), 1);
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"scene.gz"});
    std::string check = "gzip -dc " + path + " > " + Here("plain");
    ASSERT_EQ(system(check.c_str()), 0);
    EXPECT_EQ(File_Bytes(Here("plain")), Old_Contents());
}

TEST_F(ReplaceFileTest, AFailingCommandKeepsTheOldFile) {
    // "false" exits at once (our writes then hit a closed pipe, which must
    // not end the program); the sh case writes a fragment, then fails.
    const char *fails_at_once[] = {"false", NULL};
    const char *fails_late[] = {"sh", "-c", "head -c 100; exit 3", NULL};
    const char *const *commands[] = {fails_at_once, fails_late};
    std::string path = Here("scene.Z");
    for (const char *const *argv : commands) {
        ASSERT_TRUE(Write_Whole_File(path, Old_Contents()));
        FILE *file = Replace_File_Open_Compressed(path.c_str(), argv);
        ASSERT_NE(file, nullptr) << argv[0];
        for (int i = 0; i < 20; i++) Write_All(file, Old_Contents());
        EXPECT_EQ(Replace_File_Close(file, 1), 0) << argv[0];
        EXPECT_EQ(File_Bytes(path), Old_Contents()) << argv[0];
        EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"scene.Z"}) << argv[0];
    }

    const char *missing[] = {"no-such-compressor-here", NULL};
    errno = 0;
    EXPECT_EQ(Replace_File_Open_Compressed(path.c_str(), missing), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(Directory_Entries(Test_Run_Dir()), Names{"scene.Z"});
}

// A command must die of SIGPIPE when its own reader goes away, even while
// this program ignores the signal (as it does while it feeds a command).
TEST_F(ReplaceFileTest, TheCommandGetsTheDefaultSigpipe) {
    struct sigaction ignore = {}, saved;
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &saved), 0);
    const char *status[] = {"grep", "^SigIgn:", "/proc/self/status", NULL};
    std::string path = Here("status");
    FILE *file = Replace_File_Open_Compressed(path.c_str(), status);
    int closed = file ? Replace_File_Close(file, 1) : -1;
    sigaction(SIGPIPE, &saved, NULL);
    ASSERT_EQ(closed, 1);
    unsigned long long ignored = ~0ull;
    ASSERT_EQ(sscanf(File_Bytes(path).c_str(), "SigIgn: %llx", &ignored), 1);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
}

// The shared start of a filter (the zcat of a load uses it too): its
// standard input and output are the descriptors given; a missing program is
// its error number, with no child left.
TEST_F(ReplaceFileTest, ACommandReadsAndWritesTheDescriptorsGiven) {
    ASSERT_TRUE(Write_Whole_File(Here("in"), "line one\nline two\n"));
    int input = open(Here("in").c_str(), O_RDONLY | O_CLOEXEC);
    int output = open(Here("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(input, 0);
    ASSERT_GE(output, 0);
    const char *count[] = {"wc", "-l", NULL};
    pid_t child = -1;
    ASSERT_EQ(Spawn_Command(count, input, output, &child), 0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(File_Bytes(Here("out")), "2\n");

    const char *missing[] = {"no-such-command-here", NULL};
    EXPECT_EQ(Spawn_Command(missing, input, output, &child), ENOENT);
    EXPECT_EQ(waitpid(-1, NULL, WNOHANG), -1);
    close(input);
    close(output);
}

TEST_F(ReplaceFileTest, OtherStreamsAreJustClosed) {
    FILE *file = fopen(Here("plain").c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Replace_File_Close(file, 1), 1);
    file = fopen(Here("plain").c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Replace_File_Close(file, 0), 0);
}

}  // namespace
