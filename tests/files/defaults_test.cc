// The defaults file: where it is looked for, what each entry sets, how bad
// entries are reported and skipped, and the save that writes the owned
// entries while keeping the rest of an existing file. HOME points at a
// temporary directory throughout.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "objects/scene.h"
#include "objects/preferences.h"
#include "objects/declarations.h"
#include "files/defaults.h"
#include "files/scanner.h"
#include "objects/saved_views.h"
#include "objects/viewport.h"
#include "objects/window_info.h"
#include "support/text_file.h"

namespace {

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string and no
// error, so a comparison with expected text is what reveals it.
std::string Read_File(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so the file is complete when the function returns.
void Write_File(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

int Count(const std::string &text, const std::string &piece) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping occurrences count
    // separately: "aa" is found twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
    return n;
}

// Keeps the tests away from the user's own defaults file by pointing HOME at a temporary
// directory, and puts HOME, the current directory and the global state back afterwards. Parse
// reads a text directly through Parse_Defaults; tests of the file search and of saving call
// Load_Defaults and the save functions on files in dir_. Results are read from the globals
// preferences, current_scene and the three windows, so a test that parses several texts calls
// Reset between them.
class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kivo-defaults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char *home = getenv("HOME");
        had_home_ = home != nullptr;
        // Copied into a string before setenv runs, since the pointer from getenv may not survive a
        // change of the variable.
        if (home) old_home_ = home;
        setenv("HOME", dir_.c_str(), 1);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        // Remembered because one test moves into dir_ to try the file name that is relative to the
        // current directory.
        old_cwd_ = cwd;
        Reset();
    }

    void TearDown() override {
        Reset();
        // The process leaves the temporary directory before it is removed. A failure is recorded
        // without returning, so HOME is still restored below.
        if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
        // A HOME that was not set is removed again; setting it to an empty string would be a
        // different environment for later tests.
        if (had_home_)
            setenv("HOME", old_home_.c_str(), 1);
        else
            unsetenv("HOME");
        std::filesystem::remove_all(dir_);
    }

    // Also called inside the table-driven tests, so that one case does not inherit settings, views
    // or declarations from the case before. FailedSavesLeaveNameAndFilesAlone further relies on
    // current_defaults_file being null after it.
    static void Reset() {
        Defaults_Reset();
        Init_Preferences();
        // The scene the defaults fill (views, declarations, target) fresh.
        Scene_Reset();
        Window_Info_Reset();
        // The MainViewport, CSGViewport and AggViewport entries write into the viewports of these
        // three windows, so each is set back to its initial state.
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Init_Window_Info(&aggregate_window);
    }

    // Parses the text as a defaults file; returns what went to standard error.
    std::string Parse(const std::string &text) {
        std::string path = dir_ + "/parse.rc";
        FILE *file = kivo_test::Text_File(path, text);
        EXPECT_NE(file, nullptr);
        // Capturing begins after the file is open and ends right after the parse, so the returned
        // text holds what the parser printed.
        testing::internal::CaptureStderr();
        parsed_ = Parse_Defaults(file);
        std::string err = testing::internal::GetCapturedStderr();
        fclose(file);
        return err;
    }

    std::string dir_;
    bool parsed_ = false;  // what the last Parse's Parse_Defaults returned
    std::string old_home_;
    std::string old_cwd_;
    // Kept apart from old_home_, because an empty old_home_ could mean either an empty HOME or
    // none at all.
    bool had_home_ = false;
};

std::vector<std::string> Saved_View_Names() {
    std::vector<std::string> names;
    // names is filled from index 1 but views from index 0, so names[i + 1] belongs to views[i].
    for (int i = 0; i < current_scene.saved_views.count; i++)
        names.push_back(current_scene.saved_views.names[i + 1]);
    return names;
}

// ---- where the file is looked for ----

TEST_F(DefaultsTest, HomeFileIsReadAndNamed) {
    // With a null name and HOME set, the file looked for is .scenerc in the home directory.
    Write_File(dir_ + "/.scenerc", "Compress\nTarget Radiance\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Load_Defaults(NULL));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::string(current_defaults_file), dir_ + "/.scenerc");
    EXPECT_EQ(preferences.compress_output, 1);
    EXPECT_EQ(current_scene.target_renderer, Radiance);
}

TEST_F(DefaultsTest, MissingFilesAreQuietOnlyWhenNotNamed) {
    testing::internal::CaptureStderr();
    // Nothing could be read: a failure, though a quiet one.
    EXPECT_FALSE(Load_Defaults(NULL));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The name is recorded even though nothing was read, so it tells where the defaults were
    // looked for and not that they exist.
    EXPECT_EQ(std::string(current_defaults_file), dir_ + "/.scenerc");

    std::string given = dir_ + "/nowhere.rc";
    // A writable copy of the path; a vector adds no terminator of its own, so the null byte is
    // pushed by hand.
    std::vector<char> name(given.begin(), given.end());
    name.push_back('\0');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load_Defaults(name.data()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Couldn't open defaults file " + given + "\n");
    EXPECT_EQ(std::string(current_defaults_file), given);
    EXPECT_EQ(preferences.compress_output, 0);
}

// The name used without HOME is .scenrc, spelled differently from the .scenerc under HOME. It is
// relative, so the test has to change into dir_ before loading. The first load finds no file but
// still records the name; the second finds the one written in between.
TEST_F(DefaultsTest, WithoutHomeTheCurrentDirectoryFileIsRead) {
    unsetenv("HOME");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    Load_Defaults(NULL);
    EXPECT_STREQ(current_defaults_file, ".scenrc");
    EXPECT_EQ(preferences.compress_output, 0);

    Write_File(dir_ + "/.scenrc", "Compress\n");
    Load_Defaults(NULL);
    EXPECT_EQ(preferences.compress_output, 1);
}

// ---- entries ----

TEST_F(DefaultsTest, EveryEntryTakesEffect) {
    // Puts one of each kind of entry into a single text, so the test also shows that each entry
    // ends where the next begins, across line ends, indentation and two or three entries on one
    // line.
    std::string err = Parse(
        "# a full file\n"
        "MainViewport LookFrom 1 0 0 LookAt 1 2 3 LookUp 0 1 0 ViewDist 30 EyeDist 15.5\n"
        "    Magnify 150 Mode 1 Screen 65936 300\n"
        "CSGViewport ViewDist 7\n"
        "AggViewport EyeDist 9\n"
        "Viewport \"Top\" LookFrom 0 0 1 LookUp 0 1 0\n"
        "Attributes Color 0.5 0.25 1 Diffuse 0.75 Specular 0.5 20 Transparency 0.1\n"
        "  Reflect 0.2 Refract 1.5 Radius 2 Tightness 5 Samples 260 4 Intensity 1 0.5 0\n"
        "  Jitter Transformation Open Invert\n"
        "Rayshade \"rayshade\" \"-p\"\n"
        "POVray \"povray\" \"+i\" 2\n"
        "Radiance \"rad\" \"\"  Renderman \"rendrib\" \"-d\"  VRML \"browser\" \"-x\"\n"
        "Declare POVray \"#declare A = 1;\"\n"
        "Target VRML\n"
        "Directory \"/scenes\"\n"
        "Compress\n"
        "Wireframe Full\n"
        "Autosave 5\n");
    EXPECT_EQ(err, "");

    const Viewport &main = main_window.viewport;
    EXPECT_DOUBLE_EQ(main.look_at.z, 3.0);
    EXPECT_DOUBLE_EQ(main.view_distance, 30.0);
    EXPECT_DOUBLE_EQ(main.eye_distance, 15.5);
    EXPECT_DOUBLE_EQ(main.magnification, 150.0);
    // Magnify is stored twice, in the viewport and in the window that holds it, and the two have
    // to agree.
    EXPECT_DOUBLE_EQ(main_window.magnification, 150.0);
    EXPECT_EQ(main.draw_mode, 1);
    // 65936 is 65536 + 400, so 400 remains.
    EXPECT_EQ(main.screen_width, 400);  // the low 16 bits
    EXPECT_EQ(main.screen_height, 300);
    EXPECT_EQ(main.from_defaults, 1);
    EXPECT_DOUBLE_EQ(csg_window.viewport.view_distance, 7.0);
    EXPECT_DOUBLE_EQ(aggregate_window.viewport.eye_distance, 9.0);
    // The three window entries also add a saved view each, under a fixed name, in the order of the
    // file. The named "Top" therefore comes fourth and is views[3] below.
    EXPECT_EQ(Saved_View_Names(),
              (std::vector<std::string>{"Main_Default", "CSG_Default", "Agg_Default", "Top"}));
    for (int i = 0; i < current_scene.saved_views.count; i++)
        EXPECT_EQ(current_scene.saved_views.views[i].from_defaults, 1);
    EXPECT_DOUBLE_EQ(current_scene.saved_views.views[3].view_from.z, 1.0);

    const Attributes &a = preferences.default_attributes;
    EXPECT_FLOAT_EQ(a.colour.red, 0.5f);
    EXPECT_FLOAT_EQ(a.colour.green, 0.25f);
    EXPECT_FLOAT_EQ(a.diffuse, 0.75f);
    EXPECT_FLOAT_EQ(a.specular, 0.5f);
    EXPECT_FLOAT_EQ(a.specular_power, 20.0f);
    EXPECT_FLOAT_EQ(a.transparency, 0.1f);
    EXPECT_FLOAT_EQ(a.reflect, 0.2f);
    EXPECT_FLOAT_EQ(a.refraction, 1.5f);
    EXPECT_FLOAT_EQ(a.radius, 2.0f);
    EXPECT_FLOAT_EQ(a.tightness, 5.0f);
    EXPECT_EQ(a.samples_x, 4);  // 260 & 0xff
    EXPECT_EQ(a.samples_y, 4);
    EXPECT_FLOAT_EQ(a.intensity.green, 0.5f);
    EXPECT_EQ(a.jitter, 1);
    EXPECT_EQ(a.transform_texture, 1);
    EXPECT_EQ(a.open, 1);
    EXPECT_EQ(a.invert, 1);

    // Each renderer has different command text, so an entry stored in another renderer's slot is
    // noticed. Radiance is given empty options, which must come back as an empty string and not as
    // null.
    struct {
        int target;
        const char *command, *options;
    } renderers[] = {{Rayshade, "rayshade", "-p"},
                     {POVray, "povray", "+i"},
                     {Radiance, "rad", ""},
                     {Renderman, "rendrib", "-d"},
                     {VRML, "browser", "-x"}};
    for (const auto &r : renderers) {
        RendererCommand *entry = Renderer_Command_Entry(r.target);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->command, r.command);
        EXPECT_STREQ(entry->options, r.options);
    }
    EXPECT_STREQ(renderer_commands[RAYSHADE_COMMAND].command, "rayshade");
    // NoTarget stands for no renderer and has no command entry; callers get null for it.
    EXPECT_EQ(Renderer_Command_Entry(NoTarget), nullptr);
    // Comes from the level 2 at the end of the POVray entry. Level 3 gives 1, and so does an entry
    // cut before its level.
    EXPECT_EQ(preferences.pov3_syntax, 0);
    EXPECT_STREQ(current_scene.Declarations[POVray], "#declare A = 1;");
    EXPECT_EQ(current_scene.target_renderer, VRML);
    EXPECT_STREQ(preferences.scene_directory, "/scenes");
    EXPECT_EQ(preferences.compress_output, 1);
    EXPECT_EQ(preferences.save_simplified_wireframes, 1);
    EXPECT_EQ(preferences.autosave_minutes, 5);
}

// What a read leaves to the windows: the main view's size (the last one a
// main view entry gave) and whether the autosave interval was set.
struct FollowUpCase {
    // Shown through SCOPED_TRACE when a check fails, to tell which row it was.
    const char *name;
    const char *text;
    // When false, the width left by the read must be 0, whatever width and height say in the row.
    bool resize;
    int width, height;
    bool autosave;
};

TEST_F(DefaultsTest, TheReadReturnsWhatTheWindowsMustDo) {
    // A size counts once its view entry is complete. "Screen 640 480 LookAt 1" is cut at LookAt,
    // so the size goes with the dropped view although both of its numbers were read. The autosave
    // flag follows the statement and not the value: "Autosave 5 Autosave 0" ends at 0 and still
    // reports a change, while "Autosave often" stores nothing and reports none.
    const FollowUpCase cases[] = {
        {"nothing asked", "Compress\nTarget VRML\n", false, 0, 0, false},
        {"size and interval", "MainViewport Screen 640 480\nAutosave 3\n", true, 640, 480, true},
        {"the low 16 bits", "MainViewport Screen 65936 300", true, 400, 300, false},
        {"a zero width asks nothing", "MainViewport Screen 0 300", false, 0, 0, false},
        {"a later view without a size keeps the earlier size",
         "MainViewport Screen 640 480\nMainViewport ViewDist 9\n", true, 640, 480, false},
        {"the later size wins", "MainViewport Screen 640 480 MainViewport Screen 320 200", true,
         320, 200, false},
        {"a dropped view keeps the size before it",
         "MainViewport Screen 640 480 MainViewport LookFrom 1 2 Compress", true, 640, 480, false},
        {"a dropped first view asks nothing", "MainViewport Screen 640 480 LookAt 1", false, 0, 0,
         false},
        {"only the main view is sized", "CSGViewport Screen 640 480 AggViewport Screen 320 200",
         false, 0, 0, false},
        {"an interval set back to 0 still changed", "Autosave 5 Autosave 0", false, 0, 0, true},
        {"an interval that is no number", "Autosave often", false, 0, 0, false},
    };
    for (const FollowUpCase &c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        std::string path = dir_ + "/follow.rc";
        FILE *file = kivo_test::Text_File(path, c.text);
        ASSERT_NE(file, nullptr);
        DefaultsFollowUp follow_up;
        follow_up.main_view_width = -1;  // what the read leaves must be its own
        // Some rows are malformed on purpose. Their messages are swallowed here, and
        // BadEntriesAreReportedAndReadingGoesOn does the counting.
        testing::internal::CaptureStderr();
        Parse_Defaults(file, &follow_up);
        testing::internal::GetCapturedStderr();
        fclose(file);
        EXPECT_EQ(follow_up.main_view_resize, c.resize);
        if (c.resize) {
            EXPECT_EQ(follow_up.main_view_width, c.width);
            EXPECT_EQ(follow_up.main_view_height, c.height);
        } else {
            // The -1 set above must have been replaced by 0; a read that left the caller's value
            // alone would fail here.
            EXPECT_EQ(follow_up.main_view_width, 0);
        }
        EXPECT_EQ(follow_up.autosave_changed, c.autosave);
    }
}

// The same follow_up serves both loads. After the first it holds a size and a changed interval, so
// the second, which finds no file, has to clear it actively.
TEST_F(DefaultsTest, LoadingHandsOverTheFollowUpAndAMissingFileEmptiesIt) {
    Write_File(dir_ + "/.scenerc", "MainViewport Screen 500 400\nAutosave 2\n");
    DefaultsFollowUp follow_up;
    EXPECT_TRUE(Load_Defaults(NULL, &follow_up));
    EXPECT_TRUE(follow_up.main_view_resize);
    EXPECT_EQ(follow_up.main_view_width, 500);
    EXPECT_EQ(follow_up.main_view_height, 400);
    EXPECT_TRUE(follow_up.autosave_changed);
    // The read did what is the model's: the interval is stored already.
    EXPECT_EQ(preferences.autosave_minutes, 2);

    std::string given = dir_ + "/nowhere.rc";
    std::vector<char> name(given.begin(), given.end());
    name.push_back('\0');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load_Defaults(name.data(), &follow_up));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(follow_up.main_view_resize);
    EXPECT_FALSE(follow_up.autosave_changed);
}

TEST_F(DefaultsTest, RendererCommandsStartEmpty) {
    Load_Defaults(NULL);  // no file
    // Walks the targets as consecutive integers from POVray to VRML; a target placed between them
    // needs a command entry too, or the ASSERT stops the test.
    for (int target = POVray; target <= VRML; target++) {
        RendererCommand *entry = Renderer_Command_Entry(target);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->command, "");
        EXPECT_STREQ(entry->options, "");
    }
}

// One file text, the number of complaints it gives, and what must hold after.
struct ParseCase {
    // Names the row in a failure trace.
    const char *name;
    const char *text;
    // The exact number of lines expected on standard error; 0 also means that Parse_Defaults must
    // return true.
    int messages;
    // Runs after the parse and looks at the globals, so it must hold for a state that was reset
    // just before this one text.
    std::function<void()> check;
};

TEST_F(DefaultsTest, BadEntriesAreReportedAndReadingGoesOn) {
    // A viewport as Init_Viewport makes it, for comparison with one whose entry gave no items. It
    // is zeroed first, so that a field the initialiser might skip has a defined value.
    const Viewport fresh = [] {
        Viewport v;
        memset(&v, 0, sizeof(v));
        Init_Viewport(&v);
        return v;
    }();
    // The counts follow from what happens to the token that cuts a statement. If it starts an
    // entry it is read as one: "LookFrom 1 2 Compress" costs one message. If not, it is reported
    // again as a stray: "Screen 4 x" costs two, and "Samples 2.5 3" three, for the cut and both
    // numbers. Directory, Wireframe and Target use up their wrong operand, so "Directory 5
    // Compress" costs one.
    std::vector<ParseCase> cases = {
        {"empty", "", 0, [] { EXPECT_EQ(current_scene.saved_views.count, 0); }},
        {"comments only", "# one\n   # two\n", 0,
         [] { EXPECT_EQ(preferences.compress_output, 0); }},
        {"view entry with no items", "MainViewport Directory \"/d\"", 0,
         [&] {
             // Even an entry without items adds its saved view and marks the window's viewport as
             // coming from the defaults.
             EXPECT_EQ(Saved_View_Names(), std::vector<std::string>{"Main_Default"});
             EXPECT_DOUBLE_EQ(main_window.viewport.view_distance, fresh.view_distance);
             EXPECT_EQ(main_window.viewport.from_defaults, 1);
             EXPECT_STREQ(preferences.scene_directory, "/d");
         }},
        {"short LookFrom drops the view", "MainViewport LookFrom 1 2 Compress", 1,
         [] {
             // The view is dropped as a whole: nothing is saved and the window is not marked, yet
             // the Compress that cut it takes effect.
             EXPECT_EQ(current_scene.saved_views.count, 0);
             EXPECT_EQ(main_window.viewport.from_defaults, 0);
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"FLOAT magnification keeps the view", "Viewport \"Top\" Magnify 2.5", 2,
         [] {
             ASSERT_EQ(Saved_View_Names(), std::vector<std::string>{"Top"});
             // Magnify takes an integer. Unlike a short LookFrom, the wrong operand does not cost
             // the view, which keeps a magnification of 100.
             EXPECT_DOUBLE_EQ(current_scene.saved_views.views[0].magnification, 100.0);
         }},
        {"Screen with a wrong operand drops the view", "AggViewport Screen 4 x", 2,
         [] { EXPECT_EQ(current_scene.saved_views.count, 0); }},
        {"Viewport without a name", "Viewport Compress", 1,
         [] {
             EXPECT_EQ(current_scene.saved_views.count, 0);
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"two main views", "MainViewport ViewDist 5 MainViewport ViewDist 6", 0,
         [] {
             // Equal names are not merged: both entries stay in the list, while the window shows
             // the later one.
             EXPECT_EQ(Saved_View_Names(),
                       (std::vector<std::string>{"Main_Default", "Main_Default"}));
             EXPECT_DOUBLE_EQ(main_window.viewport.view_distance, 6.0);
         }},
        {"POVray level 3", "POVray \"p\" \"o\" 3", 0,
         [] { EXPECT_EQ(preferences.pov3_syntax, 1); }},
        {"POVray level 3.0", "POVray \"p\" \"o\" 3.0", 0,
         [] { EXPECT_EQ(preferences.pov3_syntax, 1); }},
        {"POVray level 2.5", "POVray \"p\" \"o\" 2.5", 0,
         [] { EXPECT_EQ(preferences.pov3_syntax, 0); }},
        {"POVray without level", "POVray \"p\" \"o\" Compress", 1,
         [] {
             EXPECT_STREQ(renderer_commands[POVRAY_COMMAND].command, "p");
             EXPECT_STREQ(renderer_commands[POVRAY_COMMAND].options, "o");
             // The command and options read before the cut stay, and the missing level leaves the
             // newer syntax switched on.
             EXPECT_EQ(preferences.pov3_syntax, 1);
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"POVray without options, with level", "POVray \"p\" 2", 1,
         [] {
             EXPECT_STREQ(renderer_commands[POVRAY_COMMAND].command, "p");
             // The missing options cost one message, but the 2 is not lost: it is still read as
             // the level.
             EXPECT_STREQ(renderer_commands[POVRAY_COMMAND].options, "");
             EXPECT_EQ(preferences.pov3_syntax, 0);
         }},
        {"POVray with nothing", "POVray Compress", 2,
         [] { EXPECT_EQ(preferences.compress_output, 1); }},
        {"Rayshade without options", "Rayshade \"r\" Compress", 1,
         [] {
             EXPECT_STREQ(renderer_commands[RAYSHADE_COMMAND].command, "r");
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"Samples keep their low eight bits", "Attributes Samples 260 4", 0,
         [] {
             EXPECT_EQ(preferences.default_attributes.samples_x, 4);
             EXPECT_EQ(preferences.default_attributes.samples_y, 4);
         }},
        {"attributes cut by a word", "Attributes Diffuse 0.5 Specular 0.3 shiny", 2,
         [] {
             EXPECT_FLOAT_EQ(preferences.default_attributes.diffuse, 0.5f);
             EXPECT_FLOAT_EQ(preferences.default_attributes.specular, 0.3f);
             // Specular stores its first number at once; the power behind it was never read and
             // stays at its start value.
             EXPECT_FLOAT_EQ(preferences.default_attributes.specular_power, 0.0f);
         }},
        {"colour stored only whole", "Attributes Color 0 0 Compress", 1,
         [] {
             // Two of three numbers are not enough, so red keeps its start value 1 and does not
             // become 0.
             EXPECT_FLOAT_EQ(preferences.default_attributes.colour.red, 1.0f);
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"Samples with a float", "Attributes Samples 2.5 3", 3,
         [] { EXPECT_EQ(preferences.default_attributes.samples_x, 3); }},
        {"Target VRML", "Target VRML", 0, [] { EXPECT_EQ(current_scene.target_renderer, VRML); }},
        {"Target of no renderer", "Target Tarnwick Compress", 1,
         [] {
             EXPECT_EQ(current_scene.target_renderer, 0);
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"Target with a string", "Target \"VRML\"", 1,
         [] { EXPECT_EQ(current_scene.target_renderer, 0); }},
        {"Wireframe Dense", "Wireframe Dense", 1,
         [] { EXPECT_EQ(preferences.save_simplified_wireframes, 0); }},
        {"Autosave 0", "Autosave 0", 0, [] { EXPECT_EQ(preferences.autosave_minutes, 0); }},
        {"Autosave of a word", "Autosave often Compress", 2,
         [] {
             EXPECT_EQ(preferences.autosave_minutes, 0);
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"Declare of no renderer", "Declare Compress", 0,
         [] { EXPECT_EQ(preferences.compress_output, 1); }},
        {"Declare without text", "Declare Rayshade 5", 2,
         [] { EXPECT_EQ(current_scene.Declarations[Rayshade], nullptr); }},
        {"Declare replaces", "Declare Radiance \"a\" Declare Radiance \"b\"", 0,
         [] { EXPECT_STREQ(current_scene.Declarations[Radiance], "b"); }},
        {"Directory of a number", "Directory 5 Compress", 1,
         [] {
             EXPECT_EQ(preferences.scene_directory, nullptr);
             EXPECT_EQ(preferences.compress_output, 1);
         }},
        {"stray tokens", "\"loose\" 12 1.5 name Camera", 5, [] {}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, since settings made by one text would otherwise satisfy or break
        // the checks of the next.
        Reset();
        std::string err = Parse(c.text);
        EXPECT_EQ(Count(err, "Error in defaults file line "), c.messages) << err;
        // Together with the count above this proves that each complaint is one line and that
        // nothing else was printed.
        EXPECT_EQ(Count(err, "\n"), c.messages) << err;
        // Reading goes on after a complaint, but the result tells of it.
        EXPECT_EQ(parsed_, c.messages == 0) << err;
        c.check();
    }
}

TEST_F(DefaultsTest, MessagesNameTheLine) {
    std::string err = Parse("Compress\n# two\n\n  Bogus\n");
    EXPECT_EQ(err, "Error in defaults file line 4\n");
}

// ---- the word reader ----

TEST_F(DefaultsTest, WordsCarryTheirEndingAndLongRunsComeInPieces) {
    // Longer than the 256-byte buffer below: 600 characters come out as pieces of 253, 253 and 94,
    // and the last of them carries the line end.
    std::string run(600, 'x');
    Write_File(dir_ + "/words", "  ab\tcd\n\n  \nef " + run + "\ngh");
    FILE *file = fopen((dir_ + "/words").c_str(), "r");
    ASSERT_NE(file, nullptr);
    char buffer[256];
    std::vector<std::string> words;
    int length;
    // A negative length marks the end of the file. A length of 0 would not end the loop.
    while ((length = Read_Defaults_Word(file, buffer, sizeof(buffer))) >= 0) {
        EXPECT_EQ((size_t)length, strlen(buffer));
        words.push_back(buffer);
    }
    fclose(file);
    // Each word keeps the one blank, tab or line end that closed it. Leading blanks are skipped,
    // but a line end with no word before it is returned by itself, so blank lines are not lost. A
    // piece of a split run and the last word of the file have no closing character.
    std::vector<std::string> expected = {"ab\t",
                                         "cd\n",
                                         "\n",
                                         "\n",
                                         "ef ",
                                         run.substr(0, 253),
                                         run.substr(253, 253),
                                         run.substr(506) + "\n",
                                         "gh"};
    EXPECT_EQ(words, expected);
}

// ---- saving ----

Preferences Record(void) {
    Preferences record = preferences;
    // The struct copy shares the directory pointer with the global preferences. Clearing it makes
    // the record independent of that string, and a null directory is written as an empty one.
    record.scene_directory = NULL;
    return record;
}

// What a save writes for a record with start-up values, down to the tabs. Flags that are off, an
// interval of 0 and the unset compress and wireframe options give no line, whereas Directory is
// written even when empty. The saving tests compare against it exactly, so a changed start value
// or number format has to be changed here too.
const char kStartUpEntries[] =
    "Attributes\n"
    "\tColor 1 1 1\n"
    "\tDiffuse 1\n"
    "\tSpecular 0 0\n"
    "\tReflect 0\n"
    "\tRefract 1\n"
    "\tTransparency 0\n"
    "\tIntensity 1 1 1\n"
    "\tRadius 1\n"
    "\tTightness 10\n"
    "\tSamples 3 3\n"
    "Directory \"\"\n";

TEST_F(DefaultsTest, NewFileHoldsTheDatedCommentAndTheOwnedEntries) {
    Preferences record = Record();
    std::string path = dir_ + "/new.rc";
    ASSERT_EQ(Save_New_Defaults(path.c_str(), &record), 1);
    std::string text = Read_File(path);
    // rfind with position 0 tests for a prefix. The rest of that comment is the date, which
    // differs from run to run and is not compared.
    ASSERT_EQ(text.rfind("# Kivo defaults. Created ", 0), 0u) << text;
    // The first blank line ends the dated comment; the entries start two characters further on.
    size_t blank = text.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    EXPECT_EQ(text.substr(blank + 2), kStartUpEntries);
    EXPECT_EQ(std::string(current_defaults_file), path);
}

TEST_F(DefaultsTest, FlagsAndIntervalAddTheirLines) {
    Preferences record = Record();
    record.default_attributes.transform_texture = 1;
    record.default_attributes.open = 1;
    record.default_attributes.invert = 1;
    record.default_attributes.jitter = 1;
    record.compress_output = 1;
    record.save_simplified_wireframes = 1;
    record.autosave_minutes = 7;
    // A writable array, as scene_directory is a plain char pointer into it; it has to live as long
    // as the record is used.
    char directory[] = "/with \"quotes\"";
    record.scene_directory = directory;
    std::string path = dir_ + "/flags.rc";
    FILE *file = fopen(path.c_str(), "w");
    // Success is 0 here, unlike Save_New_Defaults and Save_Defaults_Into, which return 1.
    ASSERT_EQ(Write_Defaults_Entries(file, &record), 0);
    fclose(file);
    // Pins the order of the lines: Transform and Open come before Intensity, Invert and Jitter
    // after Samples. The quotes in the directory are written with a backslash before them, which
    // lets the reader tell them from the closing quote.
    EXPECT_EQ(Read_File(path),
              "Attributes\n\tColor 1 1 1\n\tDiffuse 1\n\tSpecular 0 0\n\tReflect 0\n"
              "\tRefract 1\n\tTransparency 0\n\tTransform\n\tOpen\n\tIntensity 1 1 1\n"
              "\tRadius 1\n\tTightness 10\n\tSamples 3 3\n\tInvert\n\tJitter\n"
              "Directory \"/with \\\"quotes\\\"\"\nCompress\nWireframe Full\nAutosave 7\n");
}

TEST_F(DefaultsTest, SavedFileReadsBackToTheSameSettings) {
    Preferences record = Record();
    Attributes &a = record.default_attributes;
    a.colour = {0.25f, 0.5f, 0.75f};
    a.diffuse = 0.6f;
    a.specular = 0.3f;
    a.specular_power = 12.5f;
    a.reflect = 0.1f;
    a.refraction = 1.33f;
    a.transparency = 0.2f;
    a.intensity = {0.9f, 0.8f, 0.7f};
    a.radius = 3.5f;
    a.tightness = 40.0f;
    a.samples_x = 5;
    a.samples_y = 9;
    a.jitter = a.invert = a.open = a.transform_texture = 1;
    char directory[] = "/my scenes/with \"quotes\"";
    record.scene_directory = directory;
    record.compress_output = 1;
    record.save_simplified_wireframes = 1;
    record.autosave_minutes = 3;
    std::string path = dir_ + "/round.rc";
    ASSERT_EQ(Save_New_Defaults(path.c_str(), &record), 1);

    // Puts the start values back, so the settings checked below must come from the file and not
    // from what was there before.
    Init_Preferences();
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    testing::internal::CaptureStderr();
    Load_Defaults(name.data());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const Attributes &b = preferences.default_attributes;
    // EXPECT_FLOAT_EQ allows a few units in the last place, so a decimal text need not bring back
    // the identical bits for values such as 1.33f.
    EXPECT_FLOAT_EQ(b.colour.red, 0.25f);
    EXPECT_FLOAT_EQ(b.colour.blue, 0.75f);
    EXPECT_FLOAT_EQ(b.diffuse, 0.6f);
    EXPECT_FLOAT_EQ(b.specular_power, 12.5f);
    EXPECT_FLOAT_EQ(b.refraction, 1.33f);
    EXPECT_FLOAT_EQ(b.intensity.blue, 0.7f);
    EXPECT_FLOAT_EQ(b.tightness, 40.0f);
    EXPECT_EQ(b.samples_x, 5);
    EXPECT_EQ(b.samples_y, 9);
    EXPECT_EQ(b.jitter + b.invert + b.open + b.transform_texture, 4);
    EXPECT_STREQ(preferences.scene_directory, directory);
    EXPECT_EQ(preferences.compress_output, 1);
    EXPECT_EQ(preferences.save_simplified_wireframes, 1);
    EXPECT_EQ(preferences.autosave_minutes, 3);
}

// The owned entries are Attributes with its statements, Directory, Compress, Wireframe and
// Autosave: they are taken out wherever they stand and written anew at the end. The rest is kept
// in its order, with indentation dropped and runs of blanks reduced to one, so "Target   VRML"
// becomes "Target VRML". Owned words inside quotes or comments are not entries and stay, even
// where a quoted text continues on the next line with "Diffuse 3".
TEST_F(DefaultsTest, RewriteKeepsForeignEntriesAndDropsOwnedOnes) {
    std::string path = dir_ + "/old.rc";
    Write_File(path,
               "# my header\n"
               "MainViewport\n"
               "\tLookFrom 1 2 3\n"
               "Autosave 5\n"
               "Attributes\n"
               "\tColour 1 0 0\n"
               "\tSpecular 0.5 10 Samples 2 2\n"
               "Target   VRML\n"
               "\n"
               "Rayshade \"rayshade -Compress\" \"\"\n"
               "Declare POVray \"#declare Color = rgb 1;\nDiffuse 3\"\n"
               "# Compress stays a comment, Directory too\n"
               "Directory \"/old dir/with spaces\" Compress\n"
               "Wireframe Full\n");
    // A mode that a newly created file would not normally have, so the check after the save shows
    // that the old permissions were carried over.
    chmod(path.c_str(), 0640);
    Preferences record = Record();
    ASSERT_EQ(Save_Defaults_Into(path.c_str(), &record), 1);
    std::string text = Read_File(path);
    std::string kept =
        "# my header\n"
        "MainViewport\n"
        "LookFrom 1 2 3\n"
        "Target VRML\n"
        "\n"
        "Rayshade \"rayshade -Compress\" \"\"\n"
        "Declare POVray \"#declare Color = rgb 1;\nDiffuse 3\"\n"
        "# Compress stays a comment, Directory too\n";
    EXPECT_EQ(text, kept + kStartUpEntries);
    EXPECT_EQ(std::string(current_defaults_file), path);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(path + ".transient"));

    // The rewritten file reads without complaint and keeps its entries.
    EXPECT_EQ(Parse(text), "");
    EXPECT_EQ(current_scene.target_renderer, VRML);
    EXPECT_STREQ(current_scene.Declarations[POVray], "#declare Color = rgb 1;\nDiffuse 3");
    EXPECT_STREQ(renderer_commands[RAYSHADE_COMMAND].command, "rayshade -Compress");

    // A second rewrite keeps the same part again.
    record.autosave_minutes = 4;
    // The file now ends in entries from the first save. They have to be recognised as owned and
    // replaced; otherwise they would pile up with every save.
    ASSERT_EQ(Save_Defaults_Into(path.c_str(), &record), 1);
    EXPECT_EQ(Read_File(path), kept + kStartUpEntries + "Autosave 4\n");
    record.autosave_minutes = 0;
    // An interval of 0 is expressed by leaving the line out, so the Autosave 4 written before must
    // disappear.
    ASSERT_EQ(Save_Defaults_Into(path.c_str(), &record), 1);
    EXPECT_EQ(Read_File(path), kept + kStartUpEntries);
}

TEST_F(DefaultsTest, RewriteSeparatesALastLineWithoutLineEnd) {
    // Without an added line end the first tail would run into "VRMLAttributes", and the second
    // would pull the word Attributes into its comment. The third ends in blanks after a quoted
    // text, where the line end is also missing.
    const char *tails[] = {"Target VRML", "Target VRML # note", "Declare VRML \"a\"  "};
    for (const char *tail : tails) {
        SCOPED_TRACE(tail);
        std::string path = dir_ + "/tail.rc";
        Write_File(path, tail);
        Preferences record = Record();
        ASSERT_EQ(Save_Defaults_Into(path.c_str(), &record), 1);
        std::string text = Read_File(path);
        EXPECT_NE(text.find(std::string("\nAttributes\n")), std::string::npos) << text;
        Reset();
        EXPECT_EQ(Parse(text), "");
        EXPECT_FLOAT_EQ(preferences.default_attributes.tightness, 10.0f);
    }
}

TEST_F(DefaultsTest, LongWordsSurviveTheRewrite) {
    // Long enough to be split into several pieces by a word buffer like the one above. The quoted
    // state must carry across the pieces, or the Color 1 2 3 at the end would be taken for an
    // owned statement and dropped.
    std::string long_text(700, 'q');
    std::string path = dir_ + "/long.rc";
    Write_File(path, "Declare Renderman \"" + long_text + " Color 1 2 3\"\n");
    Preferences record = Record();
    ASSERT_EQ(Save_Defaults_Into(path.c_str(), &record), 1);
    EXPECT_EQ(Parse(Read_File(path)), "");
    EXPECT_EQ(std::string(current_scene.Declarations[Renderman]), long_text + " Color 1 2 3");
}

TEST_F(DefaultsTest, FailedSavesLeaveNameAndFilesAlone) {
    Preferences record = Record();
    // The two calls fail differently: Save_New_Defaults cannot create a file in a directory that
    // does not exist, and Save_Defaults_Into needs an existing file to rewrite and does not create
    // one.
    std::string missing_dir = dir_ + "/no/such/dir.rc";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Save_New_Defaults(missing_dir.c_str(), &record), 0);
    EXPECT_EQ(Save_Defaults_Into((dir_ + "/absent.rc").c_str(), &record), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "Error opening file: Defaults not saved"), 2) << err;
    // The name changes with a successful save; after two failures it is still null, as Reset left
    // it.
    EXPECT_EQ(current_defaults_file, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/absent.rc.transient"));
}

TEST_F(DefaultsTest, TheRewriteNeverOpensAFixedNameBesideTheFile) {
    // Whatever sits under "<name>.transient" (here a link to another file)
    // is left alone: the new text goes to a file created exclusively.
    Preferences record = Record();
    std::string path = dir_ + "/kept.rc";
    Write_File(path, "Target VRML\n");
    Write_File(dir_ + "/victim", "not yours\n");
    ASSERT_EQ(symlink((dir_ + "/victim").c_str(), (path + ".transient").c_str()), 0);
    ASSERT_EQ(Save_Defaults_Into(path.c_str(), &record), 1);
    // Opening the fixed name for writing would have followed the link and changed this file.
    EXPECT_EQ(Read_File(dir_ + "/victim"), "not yours\n");
    EXPECT_EQ(Read_File(path).rfind("Target VRML\nAttributes\n", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_symlink(path + ".transient"));
}

}  // namespace
