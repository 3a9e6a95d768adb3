// Files that are no scene files, judged by what the user would see: a FIFO,
// a device or a directory named as a scene, defaults or OFF file is refused
// at once with a message; a compressed scene that is cut short loads nothing
// and keeps the scene there was; a gzip bomb is read within the memory its
// scene needs; and a save killed half-way leaves nothing a later save does
// not remove.
//
// What could wait for ever (an open of a FIFO, a read of /dev/zero) runs in
// a child with a time limit: a hang shows as SIGALRM, not as a timing.
#include "scene_fixture.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "fault_dirs.h"
#include "files/defaults.h"
#include "files/off.h"
#include "files/replace_file.h"
#include "files/scene_file.h"
#include "files/scene_writer.h"
#include "objects/clear.h"
#include "support/child_process.h"

namespace {

using Names = std::vector<std::string>;

using kivo_test::ChildEnding;

// Runs body in a child with a time limit; the body's result is the child's
// exit status.
ChildEnding Run_Limited(const std::function<int()> &body, int seconds = 30) {
    return kivo_test::Run_Child(body, seconds);
}

// Runs the command line through no shell.
bool Run_Program(std::vector<std::string> argv, const std::string &stdout_path = "") {
    pid_t child = fork();
    if (child == 0) {
        if (!stdout_path.empty()) {
            int fd = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(126);
            dup2(fd, STDOUT_FILENO);
        }
        std::vector<char *> args;
        for (std::string &a : argv) args.push_back(&a[0]);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const SceneFileHooks clearing_hooks = {Clear_Scene};

class HostileFileTest : public SceneFileTest {
protected:
    std::string dir = Fixture_Path("hostile");
    void SetUp() override {
        SceneFileTest::SetUp();
        Remove_Tree(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(mkfifo(In("fifo.scn").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(In("fifo.scn.gz").c_str(), 0600), 0);
        ASSERT_EQ(mkdir(In("folder.scn").c_str(), 0755), 0);
        Set_Scene_File_Hooks(&clearing_hooks);
    }
    void TearDown() override {
        Set_Scene_File_Hooks(NULL);
        Remove_Tree(dir);
        SceneFileTest::TearDown();
    }
    std::string In(const std::string &leaf) const { return dir + "/" + leaf; }

    // The whole scene as a scene file, plain.
    std::string Write_Fixture_Scene(const std::string &path) {
        FILE *file = fopen(path.c_str(), "w");
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(Write_Scene_Sections(file), 1);
        fclose(file);
        return File_Bytes(path);
    }
    // The same without what differs between two copies of one scene: the
    // date in the header and the identities (addresses).
    std::string Scene_Content(const std::string &path) {
        std::string text = Write_Fixture_Scene(path);
        text.erase(0, text.find("Internal"));
        return std::regex_replace(text, std::regex("\\b[0-9]{9,}\\b"), "#");
    }
};

// A FIFO nobody writes, a device without end and a directory, as the name
// Load or Merge opens: each refused at once, saying why, without waiting.
TEST_F(HostileFileTest, ScenesThatAreNoFilesAreRefusedAtOnce) {
    for (std::string name :
         {In("fifo.scn"), In("fifo.scn.gz"), std::string("/dev/zero"), In("folder.scn")}) {
        ChildEnding ending = Run_Limited([name] {
            char *n = Strdup_Or_Exit(name.c_str());
            SceneStream file = Open_Scene_File(&n);
            const char *why = file.failure;
            int code = !file.file && why && strcmp(why, "not a regular file") == 0 ? 0 : 1;
            Close_Scene_File(&file);
            free(n);
            return code;
        });
        EXPECT_TRUE(ending.Exited(0)) << name << ": status " << ending.status;
    }
    // Nothing was made beside them (no ".Z" file looked for and kept).
    EXPECT_EQ(Directory_Entries(dir), (Names{"fifo.scn", "fifo.scn.gz", "folder.scn"}));
}

TEST_F(HostileFileTest, DefaultsAndOffFilesThatAreNoFilesAreRefusedAtOnce) {
    std::string fifo = In("fifo.scn");
    ChildEnding ending = Run_Limited([fifo] {
        char *name = Strdup_Or_Exit(fifo.c_str());
        bool read = Load_Defaults(name);
        free(name);
        return read ? 1 : 0;
    });
    EXPECT_TRUE(ending.Exited(0)) << ending.status;
    EXPECT_EQ(ending.err, "Couldn't open defaults file " + fifo + ": not a regular file\n");

    // An OFF header whose geometry file is a FIFO, then one naming /dev/zero.
    ASSERT_EQ(symlink("/dev/zero", In("zero").c_str()), 0);
    for (std::string geometry : {std::string("fifo.scn"), std::string("zero")}) {
        std::string header = In("object.aoff");
        ASSERT_TRUE(Write_Whole_File(
            header, "name thing\ntype polygon\ngeometry indexed_poly fff " + geometry + "\n"));
        ending = Run_Limited([header] {
            FILE *file = fopen(header.c_str(), "r");
            char *name = NULL;
            Wireframe *wireframe = Read_OFF_Object(file, header.c_str(), &name);
            return wireframe ? 1 : 0;
        });
        EXPECT_TRUE(ending.Exited(0)) << geometry << ": status " << ending.status;
        EXPECT_NE(ending.err.find("Unable to open geometry file: "), std::string::npos)
            << ending.err;
        EXPECT_NE(ending.err.find("(not a regular file)\n"), std::string::npos) << ending.err;
    }
}

// Cut short, neither kind of compressed file loads anything: the scene that
// was there stays, unchanged, and the user is told.
TEST_F(HostileFileTest, ACutShortCompressedSceneLeavesTheSceneAsItWas) {
    Build_Full_Scene();
    std::string before = Write_Fixture_Scene(In("before.scn"));
    std::string content = Scene_Content(In("before.scn"));
    current_scene.scene_changed = 1;

    struct Case {
        const char *program;
        const char *suffix;
    } cases[] = {{"gzip", ".gz"}, {"compress", ".Z"}};
    for (const Case &c : cases) {
        std::string plain = In(std::string("whole") + c.suffix + ".scn");
        ASSERT_TRUE(Write_Whole_File(plain, before));
        std::string packed = plain + c.suffix;
        ASSERT_TRUE(Run_Program({c.program, "-c", "-f", plain}, packed)) << c.program;
        std::string bytes = File_Bytes(packed);
        std::string cut = In(std::string("cut.scn") + c.suffix);
        ASSERT_TRUE(Write_Whole_File(cut, bytes.substr(0, bytes.size() / 2)));

        char *name = Strdup_Or_Exit(cut.c_str());
        testing::internal::CaptureStderr();
        SceneStream file = Open_Scene_File(&name);
        bool scene = file.file && Load_Scene_Stream(&file, 0, true);
        std::string err = testing::internal::GetCapturedStderr();
        free(name);
        EXPECT_FALSE(scene) << c.suffix;
        ASSERT_NE(file.failure, nullptr) << c.suffix;
        EXPECT_STREQ(file.failure, "the compressed data is damaged or cut short");
        EXPECT_EQ(Scene_Content(In("after.scn")), content) << c.suffix << "\n" << err;
        EXPECT_EQ(current_scene.scene_changed, 1) << c.suffix;
    }
}

// Two compressed files open at once, each read through its own zcat: the
// one loaded second still finds its cut-short data and puts the scene back.
TEST_F(HostileFileTest, TwoOpenCompressedScenesKeepTheirOwnZcat) {
    Build_Full_Scene();
    std::string before = Write_Fixture_Scene(In("before.scn"));
    std::string content = Scene_Content(In("before.scn"));
    std::string plain = In("whole.scn");
    ASSERT_TRUE(Write_Whole_File(plain, before));
    ASSERT_TRUE(Run_Program({"gzip", "-c", "-f", plain}, plain + ".gz"));
    ASSERT_TRUE(Run_Program({"compress", "-c", "-f", plain}, plain + ".Z"));
    std::string bytes = File_Bytes(plain + ".Z");
    ASSERT_TRUE(Write_Whole_File(In("cut.scn.Z"), bytes.substr(0, bytes.size() / 2)));

    char *cut_name = Strdup_Or_Exit(In("cut.scn.Z").c_str());
    char *whole_name = Strdup_Or_Exit((plain + ".gz").c_str());
    testing::internal::CaptureStderr();
    SceneStream cut = Open_Scene_File(&cut_name);
    SceneStream whole = Open_Scene_File(&whole_name);
    ASSERT_NE(cut.file, nullptr);
    ASSERT_NE(whole.file, nullptr);
    EXPECT_TRUE(Load_Scene_Stream(&whole, 0, true));
    EXPECT_EQ(whole.failure, nullptr);
    EXPECT_FALSE(Load_Scene_Stream(&cut, 0, true));
    std::string err = testing::internal::GetCapturedStderr();
    free(cut_name);
    free(whole_name);
    EXPECT_STREQ(cut.failure, "the compressed data is damaged or cut short");
    EXPECT_EQ(cut.child, -1);
    EXPECT_EQ(whole.child, -1);
    EXPECT_EQ(Scene_Content(In("after.scn")), content) << err;
}

// A compressed scene whose read stops at a fault near its start, with
// megabytes after it: the scanner lets go of zcat's pipe before zcat is
// waited for, so zcat, still writing, ends and the load returns.
TEST_F(HostileFileTest, ACompressedSceneThatStopsEarlyLetsItsZcatGo) {
    std::string text = "Internal\nVersion 1.01\nAmbient oops\n";
    for (int i = 0; i < 1 << 20; i++) text += "1 2 3 4 5 6 7 8\n";
    std::string plain = In("early.scn");
    ASSERT_TRUE(Write_Whole_File(plain, text));
    ASSERT_TRUE(Run_Program({"gzip", "-c", "-f", plain}, plain + ".gz"));
    std::string packed = plain + ".gz";
    ChildEnding ending = Run_Limited(
        [packed] {
            char *name = Strdup_Or_Exit(packed.c_str());
            SceneStream file = Open_Scene_File(&name);
            if (!file.file) return 5;
            bool scene = Load_Scene_Stream(&file, 0, true);
            free(name);
            return scene ? 6 : 0;
        },
        60);
    EXPECT_TRUE(ending.Exited(0)) << "status " << ending.status << "\n" << ending.err;
}

// A little gzip file that decompresses to far more than the memory the
// program may have: read as a stream, it needs no more than its scene.
TEST_F(HostileFileTest, AGzipBombIsReadWithinTheMemoryOfItsScene) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
#endif
    const size_t expanded = (size_t)192 << 20;  // blank lines after a valid header
    std::string bomb = In("bomb.scn.gz");
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        if (child == 0) {
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
            int fd = open(bomb.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            execlp("gzip", "gzip", "-c", (char *)NULL);
            _exit(127);
        }
        close(fds[0]);
        std::string head = "Internal\nVersion 1.01\nAmbient 0.5 0.25 0.125\n";
        ASSERT_EQ(write(fds[1], head.data(), head.size()), (ssize_t)head.size());
        std::string blanks(1 << 20, '\n');
        for (size_t done = 0; done < expanded; done += blanks.size())
            ASSERT_EQ(write(fds[1], blanks.data(), blanks.size()), (ssize_t)blanks.size());
        close(fds[1]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_LT(File_Bytes(bomb).size(), (size_t)1 << 20);

    ChildEnding ending = Run_Limited(
        [bomb, expanded] {
            // Room for the program as it stands and half the expanded text.
            long pages = 0;
            FILE *statm = fopen("/proc/self/statm", "r");
            if (!statm || fscanf(statm, "%ld", &pages) != 1) return 3;
            fclose(statm);
            rlim_t limit = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + expanded / 2;
            struct rlimit rl = {limit, limit};
            if (setrlimit(RLIMIT_AS, &rl) != 0) return 4;
            char *name = Strdup_Or_Exit(bomb.c_str());
            SceneStream file = Open_Scene_File(&name);
            if (!file.file) return 5;
            Load_Scene_Stream(&file, 0, true);
            return current_scene.ambient_light.red == 0.5f ? 0 : 6;
        },
        120);
    EXPECT_TRUE(ending.Exited(0)) << "status " << ending.status << "\n" << ending.err;
#endif
}

// kill -9 in the middle of a save, then a second save: the old file stays
// whole until the second save replaces it, and the folder holds the file
// alone again, also when the first save's file had got its name.
TEST_F(HostileFileTest, ASaveKilledHalfWayLeavesNothingAfterTheNextSave) {
    std::string path = In("s.scn");
    std::string old_bytes = Old_Contents();
    ASSERT_TRUE(Write_Whole_File(path, old_bytes));
    Remove_Tree(In("fifo.scn"));
    Remove_Tree(In("fifo.scn.gz"));
    Remove_Tree(In("folder.scn"));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        FILE *file = Replace_File_Open(path.c_str());
        if (!file) _exit(1);
        std::string chunk(1 << 20, 'x');
        fwrite(chunk.data(), 1, chunk.size(), file);
        fflush(file);
        if (write(ready[1], "r", 1) != 1) _exit(2);
        pause();
        _exit(3);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    EXPECT_EQ(File_Bytes(path), old_bytes);

    // The first save's file as it is when the kill comes between its link
    // and its rename.
    ASSERT_TRUE(Write_Whole_File(In(".s.scn.saving"), "half a scene"));
    for (int save = 0; save < 2; save++) {
        FILE *file = Replace_File_Open(path.c_str());
        ASSERT_NE(file, nullptr);
        fputs("the new scene\n", file);
        ASSERT_EQ(Replace_File_Close(file, 1), 1);
        EXPECT_EQ(File_Bytes(path), "the new scene\n");
        EXPECT_EQ(Directory_Entries(dir), Names{"s.scn"});
    }
}

}  // namespace
