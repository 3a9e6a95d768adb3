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
#include "objects/camera_object.h"
#include "objects/clear.h"
#include "objects/object_types.h"
#include "objects/layers.h"
#include "objects/radiance_options.h"
#include "objects/declarations.h"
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
    }
    void TearDown() override {
        Remove_Tree(dir);
        SceneFileTest::TearDown();
    }
    std::string In(const std::string &leaf) const { return dir + "/" + leaf; }

    // The whole scene as a scene file, plain.
    std::string Write_Fixture_Scene(const std::string &path) {
        FILE *file = fopen(path.c_str(), "w");
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(Write_Scene_Sections(file, &current_scene), 1);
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

// A name that cannot be opened for another reason than that nothing is
// there (a symbolic link loop, a path through a file) says why, plain or
// compressed; a name of nothing says nothing more (a new scene's name).
TEST_F(HostileFileTest, ANameThatCannotBeOpenedSaysWhy) {
    ASSERT_EQ(symlink(In("loop.scn").c_str(), In("loop.scn").c_str()), 0);
    ASSERT_EQ(symlink(In("loop.scn.gz").c_str(), In("loop.scn.gz").c_str()), 0);
    ASSERT_TRUE(Write_Whole_File(In("plain"), "Internal\n"));
    struct Case {
        std::string name;
        const char *why;
    } cases[] = {
        {In("loop.scn"), strerror(ELOOP)},
        {In("loop.scn.gz"), strerror(ELOOP)},
        {In("plain/inside.scn"), strerror(ENOTDIR)},
        {In("missing.scn"), NULL},
        {In("missing.scn.gz"), NULL},
    };
    for (const Case &c : cases) {
        char *name = Strdup_Or_Exit(c.name.c_str());
        SceneStream file = Open_Scene_File(&name);
        EXPECT_EQ(file.file, nullptr) << c.name;
        EXPECT_STREQ(file.failure, c.why) << c.name;
        EXPECT_EQ(std::string(name), c.name);
        free(name);
    }
}

// Every reader's messages reach the user's report: the first one names why
// a file was read only in part, or why its read stopped, in the older and
// the header-less forms as in the current one.
TEST_F(HostileFileTest, EveryReaderTellsWhyAFileWasReadInPart) {
    struct Case {
        const char *what, *text, *message;
        bool scene;  // read, if in part (else stopped and put back)
    } cases[] = {
        {"current, stray token", "Internal\nVersion 1.02\n7\nAmbient 0.5 0.5 0.5\n",
         "Error token 2 in file %s line 3", true},
        {"older, unknown base",
         "Internal\nVersion 0.9\nBaseObjects 1 2 3 4 5 6 7 8 9 10 11 12\nInstances\n\"X\" 5 99\n",
         "Couldn't find base object 99 line 5", true},
        {"older, stray token", "Internal\nVersion 0.9\n7\n", "Error token 2 in file %s line 3",
         true},
        {"header-less, unknown base", "Object \"first\" \"cube\"\nObject \"x\" \"no such\"\n",
         "Unable to find base \"no such\", line 2", false},
    };
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        ASSERT_TRUE(Write_Whole_File(In("part.scn"), c.text));
        // Loaded as Load does: the messages name the scene's file.
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = Strdup_Or_Exit(In("part.scn").c_str());
        char *name = Strdup_Or_Exit(In("part.scn").c_str());
        SceneStream file = Open_Scene_File(&name);
        ASSERT_NE(file.file, nullptr) << c.what;
        testing::internal::CaptureStderr();
        bool scene = Load_Scene_Stream(&file, &current_scene, 0, true);
        testing::internal::GetCapturedStderr();
        char message[400];
        snprintf(message, sizeof message, c.message, name);
        EXPECT_EQ(scene, c.scene) << c.what;
        EXPECT_EQ(file.in_part, c.scene) << c.what;
        EXPECT_STREQ(file.failure, message) << c.what;
        free(name);
    }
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
        bool scene = file.file && Load_Scene_Stream(&file, &current_scene, 0, true);
        std::string err = testing::internal::GetCapturedStderr();
        free(name);
        EXPECT_FALSE(scene) << c.suffix;
        ASSERT_NE(file.failure, nullptr) << c.suffix;
        EXPECT_STREQ(file.failure, "the compressed data is damaged or cut short");
        EXPECT_EQ(Scene_Content(In("after.scn")), content) << c.suffix << "\n" << err;
        EXPECT_EQ(current_scene.scene_changed, 1) << c.suffix;
    }
}

// A read that fails part-way, of a plain or a compressed file, loaded or
// merged, into an empty scene or a full one, puts back all the read changed:
// the next save's bytes are the save's before it (the identities aside),
// and the next new objects and layers are numbered as they would have been.
// The failing file names a target, the declarations, a layer numbered high,
// an ambient light, a camera and 3,000 objects before its fault; the scene
// before has a view at magnification 0, which no file can give.
TEST_F(HostileFileTest, AFailedReadPutsBackTheSceneExactly) {
    Reset_Scene_State();
    Camera_Object_Create();
    Build_Full_Scene();
    for (int i = 0; i < 3000; i++) Fixture_Main(cube_obj, ("Many_" + std::to_string(i)).c_str());
    Add_Layer(&current_scene, 4000, "Far", 1);
    current_scene.target_renderer = Radiance;
    Set_Radiance_Options(&current_scene, 2, "the file's zone", "the file's exposure", 3, 3, 3, "7");
    Set_Declarations(&current_scene, 1, "#declare From_The_File = 1;", 0);
    current_scene.ambient_light.red = 0.5f;
    current_scene.camera.defined = 1;
    current_scene.camera.hfov = 33;
    std::string failing = Write_Fixture_Scene(In("failing.scn"));
    failing += "Ambient 0.5 0.5 \"not a number\"\n";
    ASSERT_TRUE(Write_Whole_File(In("failing.scn"), failing));
    ASSERT_TRUE(Run_Program({"gzip", "-c", "-f", In("failing.scn")}, In("failing.scn.gz")));

    for (const char *leaf : {"failing.scn", "failing.scn.gz"}) {
        for (int full = 0; full <= 1; full++) {
            for (int merge = 0; merge <= 1; merge++) {
                std::string what = std::string(leaf) + (full ? " into a scene" : " into none") +
                                   (merge ? ", merged" : ", loaded");
                Reset_Scene_State();
                Camera_Object_Create();
                if (full) {
                    Build_Full_Scene();
                    Fixture_Main(cone_obj, "Cone_7");
                }
                main_window.magnification = 0;
                current_scene.scene_changed = (unsigned char)full;
                Radiance_Options_Reset(&current_scene);
                std::string content = Scene_Content(In("before.scn"));
                int counters[NUM_OBJECT_TYPES];
                memcpy(counters, current_scene.Instance_Counters, sizeof(counters));
                int next_layer = Next_Layer_Number(&current_scene);
                char *next_cube =
                    Default_Object_Name(Object_Type_Row(cube_obj)->instance_name_pattern,
                                        current_scene.Instance_Counters[cube_obj]);

                char *name = Strdup_Or_Exit(In(leaf).c_str());
                testing::internal::CaptureStderr();
                SceneStream file = Open_Scene_File(&name);
                bool scene = file.file && Load_Scene_Stream(&file, &current_scene, merge, !merge);
                std::string err = testing::internal::GetCapturedStderr();
                free(name);
                EXPECT_FALSE(scene) << what;
                ASSERT_NE(file.failure, nullptr) << what;
                EXPECT_NE(err.find("Malformed input file line"), std::string::npos) << what;

                EXPECT_EQ(Scene_Content(In("after.scn")), content) << what;
                EXPECT_EQ(memcmp(counters, current_scene.Instance_Counters, sizeof(counters)), 0)
                    << what;
                char *next = Default_Object_Name(Object_Type_Row(cube_obj)->instance_name_pattern,
                                                 current_scene.Instance_Counters[cube_obj]);
                EXPECT_STREQ(next, next_cube) << what;
                free(next);
                free(next_cube);
                EXPECT_EQ(Next_Layer_Number(&current_scene), next_layer) << what;
                EXPECT_EQ(current_scene.scene_changed, full) << what;
                // Not in the save while Radiance is not the target.
                EXPECT_EQ(current_scene.radiance_options.zone, 1) << what;
                EXPECT_STREQ(current_scene.radiance_options.exposure_text, "") << what;
            }
        }
    }
}

// A name of a megabyte in a file: each message that names it (references to
// objects the file lacks, an unknown base, a singular transformation) shows
// a few hundred characters of it and "...", whatever the name's length.
TEST_F(HostileFileTest, AHugeNameIsCutInEveryMessage) {
    const std::string huge(1 << 20, 'n');
    const size_t bound = 400;  // a message with the name cut
    Camera_Object_Create();
    ObjectInstance *target = Fixture_Main(cube_obj, "Target");
    ObjectInstance *named = Fixture_Main(cube_obj, huge.c_str());
    Fixture_Constraint(named, ORIGIN_FEATURE, PLANE, HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2,
                       "Three", {{REFERENCE, target, 0, Vec(0, 0, 0)},
                                 {REFERENCE, target, 0, Vec(1, 0, 0)},
                                 {REFERENCE, target, 0, Vec(0, 1, 0)}});
    std::string scene = Write_Fixture_Scene(In("refs.scn"));
    // The target's record gets another identity: the three references name
    // an object the file lacks.
    size_t at = scene.find("\"Target\"\n");
    ASSERT_NE(at, std::string::npos);
    size_t id = scene.find('\n', at) + 1;
    scene.replace(id, scene.find('\n', id) - id, "1");
    ASSERT_TRUE(Write_Whole_File(In("refs.scn"), scene));

    struct Case {
        std::string what, text, message;
        int count;
    } cases[] = {
        {"unknown objects", scene, "Unknown object ", 3},
        {"unknown base", "Object \"x\" \"" + huge + "\"\n", "Unable to find base \"", 1},
        {"singular", "Object \"" + huge + "\" \"cube\" Scale 1 0 1\n", "Singular transformation", 1},
    };
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        ASSERT_TRUE(Write_Whole_File(In("named.scn"), c.text));
        FILE *file = fopen(In("named.scn").c_str(), "r");
        ASSERT_NE(file, nullptr);
        testing::internal::CaptureStderr();
        Load_Scene_File(file, &current_scene, 0);
        std::string err = testing::internal::GetCapturedStderr();
        int count = 0;
        for (size_t from = 0; (from = err.find(c.message, from)) != std::string::npos; from++)
            count++;
        EXPECT_EQ(count, c.count) << c.what << ": " << err.substr(0, 500);
        EXPECT_LE(err.size(), bound * (size_t)c.count) << c.what;
        EXPECT_NE(err.find(std::string(300, 'n') + "..."), std::string::npos) << c.what;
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
    EXPECT_TRUE(Load_Scene_Stream(&whole, &current_scene, 0, true));
    EXPECT_EQ(whole.failure, nullptr);
    EXPECT_FALSE(Load_Scene_Stream(&cut, &current_scene, 0, true));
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
            bool scene = Load_Scene_Stream(&file, &current_scene, 0, true);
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
            Load_Scene_Stream(&file, &current_scene, 0, true);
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
