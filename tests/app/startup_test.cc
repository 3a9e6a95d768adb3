// The command line, the scene named on it, the model defaults, and the
// signal handler and window-manager save as far as they need no display.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <dirent.h>

#include <algorithm>

#include <string>
#include <vector>

#include "objects/scene.h"
#include "object_dialogs/layers.h"
#include "objects/preferences.h"
#include "app/startup.h"
#include "dialogs/dialog_utils.h"
#include "objects/base_objects.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "files/replace_file.h"
#include "support/child_process.h"

namespace {

void Forget_Command_Line() {
    free(current_scene.scene_file_name);
    current_scene.scene_file_name = NULL;
    free(defaults_file_name);
    defaults_file_name = NULL;
    command_line_image = CommandLineImage{0, 0, 0};
}

// Runs the argument scan on argv (the program name is added) and returns
// what it printed on standard output.
std::string Scan(std::vector<const char *> args) {
    std::vector<char *> argv;
    std::vector<std::string> storage(args.begin(), args.end());
    storage.insert(storage.begin(), "kivo");
    for (std::string &s : storage) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    Forget_Command_Line();
    testing::internal::CaptureStdout();
    Read_Arguments((int)storage.size(), argv.data());
    return testing::internal::GetCapturedStdout();
}

struct ArgumentCase {
    std::vector<const char *> args;
    const char *scene;     // expected scene_file_name, NULL for none
    const char *defaults;  // expected defaults_file_name
    int width, height;     // expected image size, -1 when none
    const char *output;    // what goes to standard output
};

TEST(ReadArguments, Table) {
    const ArgumentCase cases[] = {
        {{"a.scn", "b.scn"}, "a.scn", NULL, -1, -1, "Unexpected argument: b.scn\n"},
        {{"-Fa.scn", "b.scn"}, "a.scn", NULL, -1, -1, "Unexpected argument: b.scn\n"},
        {{"-F", "a.scn", "b.scn"}, "a.scn", NULL, -1, -1, "Unexpected argument: b.scn\n"},
        {{"b.scn", "-F", "a.scn"}, "a.scn", NULL, -1, -1, ""},
        {{"b.scn", "-Fa.scn", "c.scn"}, "a.scn", NULL, -1, -1, "Unexpected argument: c.scn\n"},
        {{"-Ffoo"}, "foo", NULL, -1, -1, ""},
        // Only the first two characters say what an argument is.
        {{"-Fred.scn"}, "red.scn", NULL, -1, -1, ""},
        {{"-I640x480"}, NULL, NULL, 640, 480, ""},
        {{"-I", "640X480"}, NULL, NULL, 640, 480, ""},
        {{"-Imagesize"}, NULL, NULL, -1, -1, "Invalid geometry string: magesize\n"},
        {{"-I640"}, NULL, NULL, -1, -1, "Invalid geometry string: 640\n"},
        {{"-I", "640x"}, NULL, NULL, -1, -1, "Invalid geometry string: 640x\n"},
        {{"-I70000x480"}, NULL, NULL, -1, -1, "Invalid geometry string: 70000x480\n"},
        {{"-I-1x480"}, NULL, NULL, -1, -1, "Invalid geometry string: -1x480\n"},
        {{"-I99999999999999999999x1"},
         NULL,
         NULL,
         -1,
         -1,
         "Invalid geometry string: 99999999999999999999x1\n"},
        {{"-I0x0"}, NULL, NULL, 0, 0, ""},
        {{"-x"}, NULL, NULL, -1, -1, "Unknown argument: -x\n"},
        {{"-"}, NULL, NULL, -1, -1, "Unknown argument: -\n"},
        {{"--F", "a.scn"}, "a.scn", NULL, -1, -1, "Unknown argument: --F\n"},
        {{"-Dmy.rc"}, NULL, "my.rc", -1, -1, ""},
        {{"-D", "one.rc", "-Dtwo.rc"}, NULL, "two.rc", -1, -1, ""},
        // A letter option that is the last argument has no value; nothing
        // past the end is read.
        {{"a.scn", "-F"}, "a.scn", NULL, -1, -1, "Missing value for argument: -F\n"},
        {{"-D"}, NULL, NULL, -1, -1, "Missing value for argument: -D\n"},
        {{"-I"}, NULL, NULL, -1, -1, "Missing value for argument: -I\n"},
        // Parsing goes on after each complaint.
        {{"-q", "-I1x2", "x.scn", "y.scn", "-Dd.rc"},
         "x.scn",
         "d.rc",
         1,
         2,
         "Unknown argument: -q\nUnexpected argument: y.scn\n"},
    };
    for (const ArgumentCase &c : cases) {
        std::string joined;
        for (const char *a : c.args) joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        std::string out = Scan(c.args);
        EXPECT_EQ(out, c.output);
        if (c.scene)
            EXPECT_STREQ(current_scene.scene_file_name, c.scene);
        else
            EXPECT_EQ(current_scene.scene_file_name, nullptr);
        if (c.defaults)
            EXPECT_STREQ(defaults_file_name, c.defaults);
        else
            EXPECT_EQ(defaults_file_name, nullptr);
        if (c.width >= 0) {
            EXPECT_EQ(command_line_image.given, 1);
            EXPECT_EQ(command_line_image.width, c.width);
            EXPECT_EQ(command_line_image.height, c.height);
        } else {
            EXPECT_EQ(command_line_image.given, 0);
        }
    }
    Forget_Command_Line();
}

TEST(ReadArguments, LongNamesAreKeptWhole) {
    std::string name(5000, 'n');
    std::string option = "-F" + name;
    EXPECT_EQ(Scan({option.c_str()}), "");
    EXPECT_EQ(std::string(current_scene.scene_file_name), name);
    Forget_Command_Line();
}

TEST(ParseArguments, SetsTheModelDefaults) {
    preferences.autosave_minutes = 7;
    preferences.scene_directory = Strdup_Or_Exit("/somewhere");
    char arg0[] = "kivo", arg1[] = "-Fx.scn";
    char *argv[] = {arg0, arg1, nullptr};
    Parse_Arguments(2, argv);

    EXPECT_STREQ(current_scene.scene_file_name, "x.scn");
    EXPECT_EQ(preferences.autosave_minutes, 0);
    EXPECT_EQ(preferences.scene_directory, nullptr);
    EXPECT_EQ(preferences.pov3_syntax, 1);
    EXPECT_EQ(current_scene.num_base_objects, 12);
    ASSERT_NE(Find_Layer(&current_scene, 0), nullptr);
    EXPECT_STREQ(Find_Layer(&current_scene, 0)->name, "World");
    ASSERT_NE(Find_Layer(&current_scene, 1), nullptr);
    EXPECT_STREQ(Find_Layer(&current_scene, 1)->name, "Construction");
    char cwd[STARTUP_DIRECTORY_SIZE];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_STREQ(startup_directory, cwd);
    Forget_Command_Line();
}

// Each case runs in a fresh directory of its own, left again afterwards.
class InDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(old_, sizeof(old_)), nullptr);
        snprintf(dir_, sizeof(dir_), "%s/startupXXXXXX", old_);
        ASSERT_NE(mkdtemp(dir_), nullptr);
        ASSERT_EQ(chdir(dir_), 0);
        Program_Exit_Reset();
    }
    void TearDown() override {
        Forget_Command_Line();
        free(preferences.scene_directory);
        preferences.scene_directory = NULL;
        Program_Exit_Reset();
        EXPECT_EQ(chdir(old_), 0);
        std::string command = std::string("rm -rf '") + dir_ + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    std::string Path(const char *name) const { return std::string(dir_) + "/" + name; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        DIR *d = opendir(dir_);
        while (struct dirent *e = d ? readdir(d) : nullptr)
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        if (d) closedir(d);
        return names;
    }
    char old_[4096];
    char dir_[4200];
};

TEST_F(InDirectory, MissingSceneWithoutDirectoryKeepsTheAbsoluteNameSilently) {
    current_scene.scene_file_name = Strdup_Or_Exit("new.scn");
    testing::internal::CaptureStderr();
    Load_Command_Line_Scene();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::string(current_scene.scene_file_name), Path("new.scn"));
}

TEST_F(InDirectory, AbsoluteNamesStayAsTheyAre) {
    current_scene.scene_file_name = Strdup_Or_Exit("/nonexistent/dir/x.scn");
    Load_Command_Line_Scene();
    EXPECT_STREQ(current_scene.scene_file_name, "/nonexistent/dir/x.scn");
}

TEST_F(InDirectory, SceneIsLookedForInTheSceneDirectory) {
    ASSERT_EQ(mkdir("scenes", 0777), 0);
    FILE *f = fopen("scenes/s.scn", "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    preferences.scene_directory = Strdup_Or_Exit(Path("scenes").c_str());
    current_scene.scene_file_name = Strdup_Or_Exit("s.scn");
    testing::internal::CaptureStderr();
    Load_Command_Line_Scene();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::string(current_scene.scene_file_name), Path("scenes/s.scn"));
}

TEST_F(InDirectory, SceneMissingFromTheSceneDirectoryToo) {
    preferences.scene_directory = Strdup_Or_Exit(Path("scenes").c_str());
    current_scene.scene_file_name = Strdup_Or_Exit("gone.scn");
    testing::internal::CaptureStderr();
    Load_Command_Line_Scene();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open file gone.scn\n");
    EXPECT_EQ(std::string(current_scene.scene_file_name), Path("gone.scn"));
}

// A file that holds something but no scene (here a ".gz" that is no gzip
// data, and a text of another program) keeps its bytes: the scene gets no
// name, so the next Save asks for one instead of overwriting the file.
TEST_F(InDirectory, UnreadableSceneFileLeavesTheSceneWithoutAName) {
    for (const char *leaf : {"broken.scn.gz", "letter.scn"}) {
        FILE *f = fopen(leaf, "w");
        ASSERT_NE(f, nullptr);
        fputs("Dear reader,\nthis is no scene.\n", f);
        fclose(f);
        current_scene.scene_file_name = Strdup_Or_Exit(leaf);
        testing::internal::CaptureStderr();
        Load_Command_Line_Scene();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(current_scene.scene_file_name, nullptr) << leaf;
        // What zcat rejects is said to be damaged; a text is no scene.
        std::string said = std::string(leaf) == "broken.scn.gz"
                               ? "Unable to open file broken.scn.gz: the compressed data is "
                                 "damaged or cut short\n"
                               : "No scene in file " + Path(leaf);
        EXPECT_NE(err.find(said), std::string::npos) << err;
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
    }
}

TEST_F(InDirectory, SignalOnlyRecordsAndTheProgramGoesOn) {
    Install_Protocols();
    EXPECT_EQ(Signal_Pending(), 0);
    raise(SIGTERM);
    // Still here: the handler saved nothing and ended nothing.
    EXPECT_EQ(Signal_Pending(), 1);
    EXPECT_TRUE(Entries().empty());
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}

using kivo_test::ChildEnding;

// Runs body in a child process (20 seconds at most), calling parent with
// the child's id while it runs.
template <typename Body, typename Parent>
ChildEnding Run_Child(Body body, Parent parent) {
    return kivo_test::Run_Child(
        [&] {
            body();
            return 0;
        },
        20, parent);
}

// A logout or a kill must not look like a crash: after the save the
// program ends as the signal ends it, without abort() and its core file.
TEST_F(InDirectory, TheSavedProgramEndsByTheSignal) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        unlink("kivo.save");
        ChildEnding ending = Run_Child(
            [signal_number] {
                Install_Protocols();
                raise(signal_number);
                Check_Signals();
            },
            [](pid_t) {});
        ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.status;
        EXPECT_EQ(WTERMSIG(ending.status), signal_number);
        EXPECT_FALSE(WCOREDUMP(ending.status));
        EXPECT_EQ(ending.err, "");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"kivo.save"}));
    }
}

// A save to a FIFO nobody reads waits in its open; SIGTERM must still end
// the program (with its emergency save) instead of letting the open start
// again.
TEST_F(InDirectory, ASignalEndsAWaitInAnOpen) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ChildEnding ending = Run_Child(
        [] {
            Install_Protocols();
            FILE *file = Replace_File_Open("pipe");
            if (file) fclose(file);
            Check_Signals();
            fprintf(stderr, "the program went on\n");
        },
        [](pid_t child) {
            usleep(300000);
            kill(child, SIGTERM);
        });
    ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.status << " " << ending.err;
    EXPECT_EQ(WTERMSIG(ending.status), SIGTERM) << ending.err;
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"kivo.save", "pipe"}));
}

// A FIFO or a device named on the command line is refused at once, with a
// message, and the program starts with an empty scene.
TEST_F(InDirectory, ACommandLineSceneThatIsNoFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo("fifo.scn", 0600), 0);
    for (const char *name : {"fifo.scn", "/dev/zero"}) {
        ChildEnding ending = Run_Child(
            [name] {
                current_scene.scene_file_name = Strdup_Or_Exit(name);
                Load_Command_Line_Scene();
            },
            [](pid_t) {});
        ASSERT_TRUE(WIFEXITED(ending.status)) << name << " " << ending.status;
        EXPECT_EQ(WEXITSTATUS(ending.status), 0);
        EXPECT_NE(ending.err.find("not a regular file"), std::string::npos) << ending.err;
    }
}

TEST_F(InDirectory, WindowManagerSaveWritesKeepsTemporaryFilesAndTheChangedFlag) {
    FILE *t = fopen("preview123", "w");
    ASSERT_NE(t, nullptr);
    fclose(t);
    Add_Temporary_File(Path("preview123").c_str());
    current_scene.scene_changed = 1;
    // Left by an earlier save that was killed half-way.
    t = fopen(".kivo.save.saving", "w");
    ASSERT_NE(t, nullptr);
    fclose(t);

    EXPECT_EQ(Save_Yourself(), 1);
    // kivo.save is not the user's file: Quit must still ask.
    EXPECT_EQ(current_scene.scene_changed, 1);
    struct stat st;
    EXPECT_EQ(stat("kivo.save", &st), 0);
    // The program goes on, so its temporary files must stay.
    EXPECT_EQ(stat("preview123", &st), 0);
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"kivo.save", "preview123"}));
    current_scene.scene_changed = 0;
}

TEST_F(InDirectory, FailedWindowManagerSaveKeepsTheChangedFlag) {
    // A directory in the way makes the save fail.
    ASSERT_EQ(mkdir("kivo.save", 0777), 0);
    current_scene.scene_changed = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Save_Yourself(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("kivo.save"), std::string::npos);
    EXPECT_EQ(current_scene.scene_changed, 1);
    // Nothing half-written is left behind.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"kivo.save"}));
    current_scene.scene_changed = 0;
}

}  // namespace
