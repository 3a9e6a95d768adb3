// File "Load" and "Merge" through the real dialogs: the "Changed Files"
// question before a changed scene is replaced, and the file selector, driven
// from timers its own loop fires with real XTest clicks.
#include "objects/program_exit.h"
#include "support/xfixture.h"
#include "support/modal_driver.h"

#include "files/scene_fixture.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Text.h>

#include <ctype.h>
#include <errno.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "file_menus/load.h"
#include "file_menus/save.h"
#include "files/scene_writer.h"
#include "dialogs/dialog_utils.h"
#include "support/window_placement.h"
#include "support/written.h"

namespace {

using kivo_test::Step;
using kivo_test::Viewable;

class LoadGuiTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Program_Exit_Reset();
        Reset_Scene_State();
        Camera_Object_Create();
        Save_Reset();
        Load_Reset();
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
        saved_context_ = app_context;
        app_context = app();
        dir_ = Fixture_Path("load_gui_XXXXXX");
        ASSERT_NE(mkdtemp(&dir_[0]), nullptr);
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        // A file holding one object, "FromFile".
        Fixture_Main(sphere_obj, "FromFile");
        FILE *f = fopen(In("other.scn").c_str(), "w");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(Write_Scene_Sections(f, &current_scene), 1);
        fclose(f);
        Reset_Scene_State();
        Camera_Object_Create();
        main_window.shell = top();  // the reset forgot it
    }

    void TearDown() override {
        // A scene with a CSG section builds the CSG window: take it down.
        if (csg_window.shell) {
            Clear_CSG_Window();
            Close_CSG_Window();
        }
        CSG_Window_Reset();
        CSG_Tree_List_Reset();
        Save_Reset();
        Load_Reset();
        app_context = saved_context_;
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        main_window.shell = NULL;
        Set_Main_Shell(NULL);
        Reset_Scene_State();
        Program_Exit_Reset();
        XFixture::TearDown();
        if (!dir_.empty()) {
            std::string command = "rm -rf '" + dir_ + "'";
            if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
        }
    }

    void Drive(std::vector<Step> steps, const std::function<void()> &body) {
        Widget shell = top();
        kivo_test::ModalDriver driver(app(), [shell] { kivo_test::End_File_Dialogs(shell); });
        driver.Run(std::move(steps), body);
    }

    Widget W(const char *name) {
        return XtNameToWidget(top(), (std::string("fileShell.fileForm.") + name).c_str());
    }
    Widget Changed(const char *button) {
        Widget shell = Changed_Dialog_Shell();
        return shell ? XtNameToWidget(shell, (std::string("changedLoadDialog.") + button).c_str())
                     : NULL;
    }
    bool FileDialogUp() { return Viewable(W("fileText")); }
    std::string Label() {
        String s = NULL;
        XtVaGetValues(W("fileLabel"), XtNlabel, &s, NULL);
        return s ? s : "";
    }
    std::string Text() {
        String s = NULL;
        XtVaGetValues(W("fileText"), XtNstring, &s, NULL);
        return s ? s : "";
    }
    bool Click(Widget w) { return kivo_test::Click(display(), XtWindow(w), 5, 5); }

    // Accepts the proposed name (the tests propose the one they want), after
    // noting the prompt and the name.
    Step Accept(std::string *prompt, std::string *proposed = nullptr) {
        return [this, prompt, proposed]() {
            if (!FileDialogUp()) return false;
            *prompt = Label();
            if (proposed) *proposed = Text();
            EXPECT_TRUE(Click(W("fileDone")));
            return true;
        };
    }
    // Replaces the proposed name by another one and accepts it.
    Step Choose(const std::string &path) {
        return [this, path]() {
            if (!FileDialogUp()) return false;
            Widget text = W("fileText");
            XawTextBlock block;
            block.firstPos = 0;
            block.length = (int)path.size();
            block.ptr = (char *)path.c_str();
            block.format = XawFmt8Bit;
            XawTextPosition end = (XawTextPosition)Text().size();
            EXPECT_EQ(XawTextReplace(text, 0, end, &block), XawEditDone);
            EXPECT_EQ(Text(), path);
            EXPECT_TRUE(Click(W("fileDone")));
            return true;
        };
    }
    void Propose(char **name, const std::string &path) {
        free(*name);
        *name = Strdup_Or_Exit(path.c_str());
    }
    Step Acknowledge(std::string *message) {
        return [this, message]() {
            Widget ack = XtNameToWidget(top(), "Error.errDialog.Acknowledge");
            if (!Viewable(ack)) return false;
            String s = NULL;
            XtVaGetValues(XtNameToWidget(top(), "Error.errDialog.label"), XtNlabel, &s, NULL);
            *message = s ? s : "";
            EXPECT_TRUE(Click(ack));
            return true;
        };
    }
    void Settle() {
        for (int i = 0; i < 20; i++) {
            XSync(display(), False);
            while (XtAppPending(app())) XtAppProcessEvent(app(), XtIMAll);
        }
    }

    std::string In(const std::string &leaf) { return dir_ + "/" + leaf; }

    std::string dir_;
    XtAppContext saved_context_ = nullptr;
};

TEST_F(LoadGuiTest, LoadOnAChangedSceneAsksFirstAndCancelKeepsIt) {
    Fixture_Main(cube_obj, "Mine");
    current_scene.scene_changed = 1;
    for (int round = 0; round < 2; round++) {
        Load_Callback(NULL, NULL, NULL);
        Settle();
        ASSERT_NE(Changed_Dialog_Shell(), nullptr);
        EXPECT_TRUE(Viewable(Changed_Dialog_Shell())) << round;
        EXPECT_FALSE(FileDialogUp());
        String label = NULL;
        XtVaGetValues(XtNameToWidget(Changed_Dialog_Shell(), "changedLoadDialog"), XtNlabel, &label,
                      NULL);
        EXPECT_STREQ(label, "The scene has changed:");
        EXPECT_TRUE(Click(Changed("Cancel")));
        Settle();
        EXPECT_FALSE(Viewable(Changed_Dialog_Shell()));
        // Still changed, so the next Load asks again.
        EXPECT_EQ(current_scene.scene_changed, 1);
        EXPECT_NE(Find_Main_Instance("Mine"), nullptr);
    }
}

TEST_F(LoadGuiTest, TheDialogsLoadButtonGoesOnToTheFileQuestion) {
    Fixture_Main(cube_obj, "Mine");
    current_scene.scene_changed = 1;
    Propose(&current_scene.scene_file_name, In("other.scn"));
    Load_Callback(NULL, NULL, NULL);
    Settle();
    ASSERT_TRUE(Viewable(Changed_Dialog_Shell()));
    std::string prompt;
    Drive({Accept(&prompt)}, [&] {
        // The button's callback runs the file question's own loop.
        XtCallCallbacks(Changed("Load"), XtNcallback, NULL);
    });
    EXPECT_EQ(prompt, "Load Filename:");
    EXPECT_FALSE(Viewable(Changed_Dialog_Shell()));
    EXPECT_EQ(Find_Main_Instance("Mine"), nullptr);
    EXPECT_NE(Find_Main_Instance("FromFile"), nullptr);
    EXPECT_EQ(current_scene.scene_changed, 0);
    ASSERT_NE(current_scene.scene_file_name, nullptr);
    EXPECT_EQ(std::string(current_scene.scene_file_name), In("other.scn"));
}

TEST_F(LoadGuiTest, AnUnchangedSceneGoesStraightToTheQuestionWithTheProposedName) {
    preferences.scene_directory = Strdup_Or_Exit(dir_.c_str());
    Fixture_Main(cube_obj, "Mine");
    current_scene.scene_changed = 0;
    std::string proposed;
    Drive({[&] {
              if (!FileDialogUp()) return false;
              proposed = Text();
              EXPECT_TRUE(Click(W("fileCancel")));
              return true;
          }},
          [&] { Load_Callback(NULL, NULL, NULL); });
    EXPECT_EQ(proposed, dir_ + "/*.scn");
    // Cancelled: nothing changed, the scene keeps having no name.
    EXPECT_NE(Find_Main_Instance("Mine"), nullptr);
    EXPECT_EQ(current_scene.scene_file_name, nullptr);

    // With a scene name, that name is proposed and the file it names is read.
    Propose(&current_scene.scene_file_name, In("other.scn"));
    std::string prompt;
    Drive({Accept(&prompt, &proposed)}, [&] { Load_Callback(NULL, NULL, NULL); });
    EXPECT_EQ(proposed, In("other.scn"));
    EXPECT_EQ(Find_Main_Instance("Mine"), nullptr);
    EXPECT_NE(Find_Main_Instance("FromFile"), nullptr);
}

// A load that reads nothing says so and leaves the scene, its name and its
// changed flag alone, so that the next Save cannot overwrite the file.
TEST_F(LoadGuiTest, ALoadThatReadsNothingKeepsTheSceneItsNameAndItsFlag) {
    FILE *f = fopen(In("fake.gz").c_str(), "w");  // a scene, but not gzip data
    ASSERT_NE(f, nullptr);
    fputs("Internal Version 1.01\nAmbient 1 1 1\n", f);
    fclose(f);
    fclose(fopen(In("empty.gz").c_str(), "w"));
    fclose(fopen(In("empty.scn").c_str(), "w"));
    f = fopen(In("junk.scn").c_str(), "w");
    fputs("\x01\x02 not a scene\n", f);
    fclose(f);
    // The first 20 bytes of a real gzip file.
    std::string gz = In("whole.gz");
    std::string command = "printf 'Internal Version 1.01\\n' | gzip > '" + gz +
                          "' && head -c 20 '" + gz + "' > '" + In("short.gz") + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    // A FIFO is refused at once (it would hold the open for ever).
    ASSERT_EQ(mkfifo(In("fifo.scn").c_str(), 0600), 0);
    const char *damaged = " (the compressed data is damaged or cut short)";
    const char *not_regular = " (not a regular file)";
    struct Case {
        const char *leaf, *message, *why;
    } cases[] = {
        {"missing.scn", "Unable to load file: ", ""},
        {"fake.gz", "Unable to load file: ", damaged},
        {"empty.gz", "Unable to load file: ", damaged},
        {"short.gz", "Unable to load file: ", damaged},
        {"empty.scn", "No scene in file: ", ""},
        {"junk.scn", "No scene in file: ", ""},
        {"fifo.scn", "Unable to load file: ", not_regular},
    };
    for (const Case &c : cases) {
        for (int changed = 0; changed <= 1; changed++) {
            Reset_Scene_State();
            Camera_Object_Create();
            main_window.shell = top();
            Fixture_Main(cube_obj, "Mine");
            Propose(&current_scene.scene_file_name, In("mine.scn"));
            current_scene.scene_changed = (unsigned char)changed;
            if (changed) Create_Changed_Dialog();
            std::string message;
            testing::internal::CaptureStderr();
            Drive({Choose(In(c.leaf)), Acknowledge(&message)}, [&] {
                Load_Callback(NULL, changed ? (void *)Changed_Dialog_Shell() : NULL, NULL);
            });
            testing::internal::GetCapturedStderr();  // zcat's own complaint
            EXPECT_EQ(message, c.message + In(c.leaf) + c.why) << c.leaf;
            EXPECT_NE(Find_Main_Instance("Mine"), nullptr) << c.leaf;
            ASSERT_NE(current_scene.scene_file_name, nullptr);
            EXPECT_EQ(std::string(current_scene.scene_file_name), In("mine.scn")) << c.leaf;
            EXPECT_EQ(current_scene.scene_changed, changed) << c.leaf;
            EXPECT_EQ(current_scene.ambient_light.red, 0.0f) << c.leaf;
        }
    }
}

// A file read in part (a stray token skipped, a record dropped): the
// readers' messages name the chosen file, and the popup says so with the
// first of them, loaded, merged or named on the command line. The scene
// holds what was read, under the loaded file's name.
TEST_F(LoadGuiTest, AFileReadInPartIsReportedNamingTheChosenFile) {
    // A short directory: the message names the file twice, and a popup
    // wider than the screen would put its button out of reach.
    std::string short_dir = "/tmp/kvXXXXXX";
    ASSERT_NE(mkdtemp(&short_dir[0]), nullptr);
    auto In = [&short_dir](const std::string &leaf) { return short_dir + "/" + leaf; };
    FILE *f = fopen(In("stray.scn").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("Internal Version 1.02\n7\nAmbient 0.5 0.5 0.5\n", f);
    fclose(f);
    const std::string told = "Unable to load all of file: " + In("stray.scn") +
                             " (Error token 2 in file " + In("stray.scn") + " line 2)";
    for (int merge = 0; merge <= 1; merge++) {
        Propose(&current_scene.scene_file_name, In("mine.scn"));
        current_scene.scene_changed = 0;
        current_scene.ambient_light.red = 0;
        std::string message;
        testing::internal::CaptureStderr();
        if (merge) {
            Propose(&current_scene.merge_file_name, In("stray.scn"));
            std::string prompt;
            Drive({Accept(&prompt), Acknowledge(&message)},
                  [&] { Merge_Callback(NULL, NULL, NULL); });
        } else {
            Drive({Choose(In("stray.scn")), Acknowledge(&message)},
                  [&] { Load_Callback(NULL, NULL, NULL); });
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Error token 2 in file " + In("stray.scn") + " line 2\n"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find(told + "\n"), std::string::npos) << err;
        EXPECT_EQ(message, told) << merge;
        EXPECT_EQ(std::string(current_scene.scene_file_name),
                  In(merge ? "mine.scn" : "stray.scn"));
        EXPECT_EQ(current_scene.ambient_light.red, merge ? 0.0f : 0.5f);
    }

    Reset_Scene_State();
    Camera_Object_Create();
    main_window.shell = top();
    Propose(&current_scene.scene_file_name, In("stray.scn"));
    std::string message;
    testing::internal::CaptureStderr();
    Drive({Acknowledge(&message)}, [&] { Load_Command_Line_Scene(); });
    std::string err = testing::internal::GetCapturedStderr();
    std::string at_start = "Unable to load all of file " + In("stray.scn") + ": Error token 2 in file " +
                           In("stray.scn") + " line 2";
    EXPECT_EQ(message, at_start);
    EXPECT_NE(err.find(at_start + "\n"), std::string::npos) << err;
    ASSERT_NE(current_scene.scene_file_name, nullptr);
    EXPECT_EQ(std::string(current_scene.scene_file_name), In("stray.scn"));
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);
    unlink(In("stray.scn").c_str());
    rmdir(short_dir.c_str());
}

// The scene as the next save writes it, without the date and the
// identities (addresses), which differ between two copies of one scene.
std::string Saved_Scene() {
    char *text = NULL;
    size_t length = 0;
    FILE *f = open_memstream(&text, &length);
    EXPECT_EQ(Write_Scene_Sections(f, &current_scene), 1);
    fclose(f);
    std::string saved(text, length);
    free(text);
    saved.erase(0, saved.find("Internal"));
    std::string out;
    for (size_t i = 0; i < saved.size();) {
        size_t j = i;
        while (j < saved.size() && isdigit((unsigned char)saved[j])) j++;
        if (j - i >= 9) {
            out += "#";
            i = j;
        } else {
            out += saved[i++];
        }
    }
    return out;
}

// A file whose read fails part-way, plain or compressed, loaded or merged:
// the user is told in the popup and on standard error, and the next save
// is the save before it. The failed read asked for the CSG window: a scene
// without one is left without one (no "CSGViewport" in the save), and a
// window there before keeps its view's magnification 0.
TEST_F(LoadGuiTest, AFailedReadIsReportedAndPutsTheWindowsBack) {
    std::string text = "Internal\nVersion 1.02\nCSGViewport\nMagnify 7\nCSG 0\n"
                       "Layer \"Late\" 900 1\nAmbient 1 1 \"x\"\n";
    FILE *f = fopen(In("fails.scn").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
    std::string command = "gzip -c '" + In("fails.scn") + "' > '" + In("fails.scn.gz") + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    struct Case {
        const char *leaf, *why;
    } cases[] = {{"fails.scn", " (Malformed input file line 7)"},
                 {"fails.scn.gz", " (the compressed data is damaged or cut short)"}};
    for (const Case &c : cases) {
        for (int merge = 0; merge <= 1; merge++) {
            for (int had_window = 0; had_window <= 1; had_window++) {
                std::string what = std::string(c.leaf) + (merge ? " merged" : " loaded") +
                                   (had_window ? " beside a CSG window" : "");
                if (csg_window.shell) Close_CSG_Window();
                Reset_Scene_State();
                Camera_Object_Create();
                main_window.shell = top();
                Fixture_Main(cube_obj, "Mine");
                if (had_window) {
                    Create_CSG_Window();
                    csg_window.magnification = 0;
                }
                Propose(&current_scene.scene_file_name, In("mine.scn"));
                current_scene.scene_changed = 0;
                std::string before = Saved_Scene();
                std::string message;
                testing::internal::CaptureStderr();
                if (merge) {
                    Propose(&current_scene.merge_file_name, In(c.leaf));
                    std::string prompt;
                    Drive({Accept(&prompt), Acknowledge(&message)},
                          [&] { Merge_Callback(NULL, NULL, NULL); });
                } else {
                    Drive({Choose(In(c.leaf)), Acknowledge(&message)},
                          [&] { Load_Callback(NULL, NULL, NULL); });
                }
                std::string err = testing::internal::GetCapturedStderr();
                std::string told = "Unable to load file: " + In(c.leaf) + c.why;
                EXPECT_EQ(message, told) << what;
                EXPECT_NE(err.find(told + "\n"), std::string::npos) << what << "\n" << err;
                EXPECT_EQ(csg_window.shell != NULL, had_window != 0) << what;
                EXPECT_EQ(Saved_Scene(), before) << what;
                EXPECT_EQ(std::string(current_scene.scene_file_name), In("mine.scn")) << what;
                EXPECT_EQ(current_scene.scene_changed, 0) << what;
            }
        }
    }
}

// A file named on the command line that cannot be read, holds no scene or
// fails part-way: the popup and standard error say so, the scene stays
// empty and the name is not kept for the next Save. A file that does not
// exist is a new scene under its name, without a word.
TEST_F(LoadGuiTest, ACommandLineFileThatFailsIsReportedInThePopup) {
    ASSERT_EQ(symlink(In("loop").c_str(), In("loop").c_str()), 0);
    FILE *f = fopen(In("fails.scn").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("Internal\nVersion 1.02\nAmbient 1 1 \"x\"\n", f);
    fclose(f);
    struct Case {
        std::string name, message;
    } cases[] = {
        {"/proc/self/maps", "No scene in file /proc/self/maps"},
        {In("loop"), "Unable to open file " + In("loop") + ": " + strerror(ELOOP)},
        {In("fails.scn"),
         "Unable to load file " + In("fails.scn") + ": Malformed input file line 3"},
    };
    for (const Case &c : cases) {
        Propose(&current_scene.scene_file_name, c.name);
        std::string message;
        testing::internal::CaptureStderr();
        Drive({Acknowledge(&message)}, [&] { Load_Command_Line_Scene(); });
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_NE(err.find(c.message + "\n"), std::string::npos) << c.name << "\n" << err;
        EXPECT_EQ(current_scene.scene_file_name, nullptr) << c.name;
        EXPECT_EQ(*main_window.all_instances, nullptr) << c.name;
        EXPECT_EQ(current_scene.ambient_light.red, 0.0f) << c.name;
    }
    Propose(&current_scene.scene_file_name, In("new.scn"));
    testing::internal::CaptureStderr();
    Load_Command_Line_Scene();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(current_scene.scene_file_name, nullptr);
    EXPECT_EQ(std::string(current_scene.scene_file_name), In("new.scn"));
}

// A merge neither names the scene after the merged file (the next Save would
// overwrite it) nor marks the scene unchanged.
TEST_F(LoadGuiTest, MergeAddsTheFilesObjectsAndLeavesTheSceneUnnamedAndChanged) {
    ObjectInstance *mine = Fixture_Main(cube_obj, "Mine");
    current_scene.scene_changed = 1;
    std::string prompt, proposed;
    // The first Merge proposes the directory's base files.
    Drive({[&] {
              if (!FileDialogUp()) return false;
              proposed = Text();
              EXPECT_TRUE(Click(W("fileCancel")));
              return true;
          }},
          [&] { Merge_Callback(NULL, NULL, NULL); });
    EXPECT_NE(proposed.find("/*.base"), std::string::npos) << proposed;
    ASSERT_NE(current_scene.merge_file_name, nullptr);

    Propose(&current_scene.merge_file_name, In("other.scn"));
    Drive({Accept(&prompt)}, [&] { Merge_Callback(NULL, NULL, NULL); });
    EXPECT_EQ(prompt, "Merge Filename:");
    EXPECT_EQ(Find_Main_Instance("Mine"), mine);  // nothing cleared, no question
    EXPECT_NE(Find_Main_Instance("FromFile"), nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(current_scene.scene_file_name, nullptr);

    // An unchanged, named scene: the merge marks it changed and keeps its name.
    Propose(&current_scene.scene_file_name, In("mine.scn"));
    current_scene.scene_changed = 0;
    Drive({Accept(&prompt)}, [&] { Merge_Callback(NULL, NULL, NULL); });
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(std::string(current_scene.scene_file_name), In("mine.scn"));
}

// A left-deep union of 1,200 leaves, each attached to the whole tree before
// it, as Save writes a CSG window holding it: deeper than a reader walking
// it by recursion could take. Loaded through the file question, the CSG
// window comes up holding the whole tree, shown on the server.
TEST_F(LoadGuiTest, ALoadedTreeOf1200LeavesFillsTheCSGWindow) {
    Register_Actions(app());
    const int leaves = 1200;
    CSGNode *tree = New_Tree_Node(
        NULL, Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube_0"),
        LEAF);
    for (int i = 1; i < leaves; i++) {
        std::string name = "Cube_" + std::to_string(i);
        CSGNode *op = New_Tree_Node(NULL, NULL, UNION);
        op->left = tree;
        op->right = New_Tree_Node(
            op, Create_Instance(&current_scene, current_scene.base_objects[cube_obj], name.c_str()),
            LEAF);
        tree->parent = op;
        tree = op;
    }
    std::string text = kivo_test::Written([&](FILE *f) {
        Write_Scene_Header(f, &current_scene);
        Write_Base_Objects(f, &current_scene);
        fputs("CSG\n1\n", f);
        Write_CSG_Tree(f, tree);
        fputs("1\n\n\n", f);
    });
    Free_CSG_Tree(tree, 1);
    FILE *f = fopen(In("deep.scn").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);

    current_scene.scene_changed = 0;
    testing::internal::CaptureStderr();
    Drive({Choose(In("deep.scn"))}, [] { Load_Callback(NULL, NULL, NULL); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    // The read made the CSG window; the main window's "CSG Window" (with
    // nothing selected) shows it.
    ASSERT_NE(csg_window.shell, nullptr);
    Move_To_CSG_Window(NULL, &main_window.selected, NULL);
    Settle();

    // The window is up with the one tree, every leaf in its instance list.
    EXPECT_TRUE(Viewable(csg_window.shell));
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    CSGNode *root = current_scene.csg_trees[0].root;
    EXPECT_EQ(Count_CSG_Leaves(root), leaves);
    EXPECT_EQ(List_Length(*csg_window.all_instances), leaves);
    EXPECT_EQ(current_scene.scene_changed, 0);
    // The server shows the root's button, and the deepest leaf, named as
    // saved, is reached with the scroll bars.
    EXPECT_TRUE(kivo_test::ShowsWhole(root->widget));
    CSGNode *bottom = root;
    while (bottom->left) bottom = bottom->left;
    ASSERT_NE(bottom->widget, nullptr);
    String label = NULL;
    XtVaGetValues(bottom->widget, XtNlabel, &label, NULL);
    EXPECT_STREQ(label, "Cube_0");
    EXPECT_TRUE(kivo_test::ScrollIntoView(app(), bottom->widget));
}

}  // namespace
