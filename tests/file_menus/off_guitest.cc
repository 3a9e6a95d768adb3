// The Wireframe menu with the real main window: "Load" through the file
// selector makes a wireframe base that the chooser shows and that switches
// "Delete" and the new-object chooser's "Wireframe Object" on; "Delete"
// through the chooser switches them off again. The OFF export asks for its
// file name the same way.
#include "object_dialogs/objdlg_fixture.h"

#include <X11/Xaw/List.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/file_select.h"
#include "files/defaults_off_driver.h"
#include "support/new_base_steps.h"
#include "file_menus/off_menus.h"
#include "files/off.h"
#include "objects/unit_wireframes.h"

namespace {

using defaults_off_test::ModalDriver;
using defaults_off_test::Step;
using defaults_off_test::Viewable;

// Drives the Wireframe menu's Load and Delete and the OFF export against a live window, with real
// clicks in the file selector and scripted steps for the modal dialogs. Each test works in its own
// temporary directory, which OBJ_PATH names, so the selector's proposals and listed files are
// known beforehand. Choose_In_Selector builds the steps and Run hands them to a ModalDriver
// together with the call that opens the dialog. The tests then check the shared state that the
// commands change: current_scene, wire_select_box, off_path and the sensitivity of the Delete
// entry and the wireframe button.
class OFFMenuTest : public ObjDlgFixture {
protected:
    // OBJ_PATH is changed before OFF_Reset and the fixture's own set-up run, so both already see
    // the temporary directory.
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/kivo-off-gui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char *path = getenv("OBJ_PATH");
        had_path_ = path != nullptr;
        if (path) old_path_ = path;
        setenv("OBJ_PATH", dir_.c_str(), 1);
        OFF_Reset();
        ObjDlgFixture::SetUp();
    }

    // The selector's shell is looked up below top(), so it is popped down before
    // ObjDlgFixture::TearDown. The directory goes last, once nothing uses it.
    void TearDown() override {
        Widget file_shell = File_Shell();
        if (file_shell) XtPopdown(file_shell);
        OFF_Reset();
        Reference_Point_Reset();
        ObjDlgFixture::TearDown();
        if (had_path_)
            setenv("OBJ_PATH", old_path_.c_str(), 1);
        else
            unsetenv("OBJ_PATH");
        std::filesystem::remove_all(dir_);
    }

    // The temporary stream closes at the end of the statement, so the file is complete when Write
    // returns.
    void Write(const std::string &name, const std::string &text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    // The counts are 8 vertices, 6 faces and 12 edges. Each face line gives its corner count and
    // then vertex numbers that start at 1, so "4 1 4 3 2" is a square over the first four
    // vertices. The header names the geometry without a directory, although the test does not run
    // in dir_.
    void Write_Cube(const std::string &stem) {
        Write(stem + ".geom",
              "8 6 12\n0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1\n"
              "4 1 4 3 2\n4 5 6 7 8\n4 1 2 6 5\n4 2 3 7 6\n4 3 4 8 7\n4 4 1 5 8\n");
        Write(stem + ".aoff", "type polygon\ngeometry indexed_poly fff " + stem + ".geom\n");
    }

    // Null until the selector has been built, since XtNameToWidget finds nothing then; TearDown
    // relies on that.
    Widget File_Shell() { return XtNameToWidget(top(), "fileShell"); }
    Widget File_Widget(const char *name) {
        return XtNameToWidget(top(), (std::string("fileShell.fileForm.") + name).c_str());
    }
    Widget File_List() { return File_Widget("fileViewport.fileList"); }
    // Text and list must both be on screen, because the steps read the one and send real clicks to
    // the other.
    bool File_Dialog_Up() { return Viewable(File_Widget("fileText")) && Viewable(File_List()); }
    // The widget owns the string it hands out, so the text is copied before later events can
    // change it.
    std::string File_Text() {
        String s = NULL;
        XtVaGetValues(File_Widget("fileText"), XtNstring, &s, NULL);
        return s ? s : "";
    }
    bool Click_Button(const char *name) {
        return kivo_test::Click(display(), XtWindow(File_Widget(name)), 5, 5);
    }
    // Clicks the list row that shows entry; false when it is not listed.
    bool Click_Entry(const std::string &entry) {
        String *strings = NULL;
        int count = 0;
        XtVaGetValues(File_List(), XtNlist, &strings, XtNnumberStrings, &count, NULL);
        // -1 means not listed. The loop runs to the end, so the last of several equal rows would
        // win.
        int index = -1;
        for (int i = 0; i < count && strings; i++)
            if (strings[i] && entry == strings[i]) index = i;
        if (index < 0) return false;
        XFontStruct *font = NULL;
        Dimension internal_width = 0, internal_height = 0, row_spacing = 0;
        XtVaGetValues(File_List(), XtNfont, &font, XtNinternalWidth, &internal_width,
                      XtNinternalHeight, &internal_height, XtNrowSpacing, &row_spacing, NULL);
        if (!font) return false;
        // A row is as high as the font plus the row spacing. With ascent 11, descent 2, spacing 2
        // and internal height 2, index 3 gives y = 2 + 3 * 15 + 7 = 54, the middle of the row from
        // 47 to 61. Taking the index as the row number needs a list of one column.
        int row = font->max_bounds.ascent + font->max_bounds.descent + row_spacing;
        return kivo_test::Click(display(), XtWindow(File_List()), internal_width + 4,
                                internal_height + index * row + row / 2);
    }

    // The file selector: notes the proposal, picks the entry (or keeps the
    // text) and presses the button.
    std::vector<Step> Choose_In_Selector(std::string *proposed, const char *entry,
                                         const char *button) {
        // The lambdas copy the pointers and not what they point to, so the proposed string and
        // both names must outlive the run. A step returns false while its dialog is not ready.
        std::vector<Step> steps;
        steps.push_back([=]() {
            if (!File_Dialog_Up()) return false;
            if (proposed) *proposed = File_Text();
            if (entry) {
                EXPECT_TRUE(Click_Entry(entry));
            }
            return true;
        });
        // Pressing is a step of its own, because the click on the list reaches the text field only
        // through later events. Until the field shows the full path, such as dir_ + "/cube.aoff",
        // the button would submit the old text.
        steps.push_back([=]() {
            if (!File_Dialog_Up()) return false;
            if (entry && File_Text() != dir_ + "/" + entry) return false;
            EXPECT_TRUE(Click_Button(button));
            return true;
        });
        return steps;
    }

    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        // This lambda closes whichever dialog is still up: the file selector if its Cancel button
        // shows, otherwise the dialogs that ask about a new base.
        ModalDriver driver(app(), [this] {
            Widget cancel = File_Widget("fileCancel");
            if (Viewable(cancel))
                XtCallCallbacks(cancel, XtNcallback, NULL);
            else
                new_base_steps::End_New_Base_Dialogs(top());
        });
        driver.Run(std::move(steps), body);
        Pump();
    }

    // The Wireframe menu's "Load", called as choosing it does (without
    // ObjDlgFixture::Choose's pumping, which the driver's ticks would stretch).
    void Load_From_Menu() {
        Widget item = XtNameToWidget(Menu("WireframeMenu"), "Load");
        ASSERT_NE(item, nullptr);
        XtCallCallbacks(item, XtNcallback, nullptr);
    }

    // Null until the new-object chooser exists. The "*" finds the button at any depth below the
    // shell.
    Widget Wire_Button() {
        return New_Object_Shell() ? XtNameToWidget(New_Object_Shell(), "*newObjectWire") : nullptr;
    }

    std::string dir_;
    std::string old_path_;
    // Tells an unset OBJ_PATH from an empty one, so that TearDown removes the variable instead of
    // setting it to "".
    bool had_path_ = false;
};

TEST_F(OFFMenuTest, LoadMakesABaseThatDeleteRemovesAgain) {
    Write_Cube("cube");
    // The new-object chooser, built while no wireframe base exists.
    New_Object_Callback(NULL, &main_window, NULL);
    Pump();
    ASSERT_NE(Wire_Button(), nullptr);
    // Popping down keeps the widgets, so the later checks look at this same button and show that
    // Load and Delete update a chooser already built.
    XtPopdown(New_Object_Shell());
    EXPECT_FALSE(Sensitive(Wire_Button()));
    ASSERT_NE(wireframe_delete_entry, nullptr);
    EXPECT_FALSE(Sensitive(wireframe_delete_entry));
    int counter = current_scene.Instance_Counters[wireframe_obj];

    // The file, then the new base's reference point: the corner (1, 1, 1).
    std::string proposed;
    std::vector<Step> steps = Choose_In_Selector(&proposed, "cube.aoff", "fileDone");
    // Load asks for the file and then for the reference point within one call, so both sets of
    // steps go into one run.
    for (const Step &step : new_base_steps::Pick_Steps(Vec(1, 1, 1))) steps.push_back(step);
    Run(steps, [&] { Load_From_Menu(); });
    EXPECT_EQ(proposed, dir_ + "/*.aoff");
    ASSERT_EQ(current_scene.num_wireframe_bases, 1);
    BaseObject *base = current_scene.base_objects[current_scene.num_base_objects - 1];
    EXPECT_STREQ(base->name, "cube");
    EXPECT_EQ(base->type, wireframe_obj);
    EXPECT_EQ(base->display_wireframes[0]->num_real_vertices, 8);
    EXPECT_EQ(base->display_wireframes[0]->num_faces, 6);
    // The corner (1, 1, 1) is the seventh vertex in the file, so its index from 0 is 6.
    EXPECT_EQ(base->reference_vertex, 6);
    EXPECT_NE(base->triangulated_wireframes[0], nullptr);
    ASSERT_EQ(wire_select_box.count, 1);
    EXPECT_EQ(Picture_Base(wire_select_box.buttons[0]), base);
    EXPECT_TRUE(Sensitive(wireframe_delete_entry));
    EXPECT_TRUE(Sensitive(Wire_Button()));
    EXPECT_EQ(current_scene.Instance_Counters[wireframe_obj], counter + 1);
    EXPECT_STREQ(off_path, (dir_ + "/cube.aoff").c_str());

    // The next Load proposes the file chosen last; Cancel changes nothing.
    Run(Choose_In_Selector(&proposed, NULL, "fileCancel"), [&] { Load_From_Menu(); });
    EXPECT_EQ(proposed, dir_ + "/cube.aoff");
    EXPECT_EQ(current_scene.num_wireframe_bases, 1);

    // "Delete" opens the chooser; picking the picture deletes the base.
    Choose("WireframeMenu", "Delete");
    ASSERT_TRUE(Up(wire_select_box.shell));
    Click_Middle(wire_select_box.buttons[0]);
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    EXPECT_EQ(wire_select_box.count, 0);
    EXPECT_FALSE(Sensitive(wireframe_delete_entry));
    EXPECT_FALSE(Sensitive(Wire_Button()));
}

TEST_F(OFFMenuTest, AFileThatMakesNoObjectChangesNothing) {
    Write("bad.geom", "3 1 0\n0 0 0 1 0 0 0 1 0\n3 1 2 9\n");
    Write("bad.aoff", "geometry indexed_poly fff bad.geom\n");
    testing::internal::CaptureStderr();
    Run(Choose_In_Selector(NULL, "bad.aoff", "fileDone"), [&] { Load_From_Menu(); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Malformed wireframe file line 3\n");
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    EXPECT_EQ(wire_select_box.count, 0);
    EXPECT_FALSE(Sensitive(wireframe_delete_entry));
    // The chosen path is remembered even though loading failed.
    EXPECT_STREQ(off_path, (dir_ + "/bad.aoff").c_str());
}

// A FIFO chosen as the OFF file would hold the open for ever: it is
// refused at once, and the user is told.
TEST_F(OFFMenuTest, AFifoIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((dir_ + "/pipe.aoff").c_str(), 0600), 0);
    std::string message;
    std::vector<Step> steps = Choose_In_Selector(NULL, "pipe.aoff", "fileDone");
    // The refusal comes in a dialog that must be acknowledged, unlike the malformed geometry,
    // which is reported on stderr.
    steps.push_back(new_base_steps::Acknowledge_Step(top(), &message));
    Run(steps, [&] { Load_From_Menu(); });
    EXPECT_EQ(message, "Not a regular file");
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    EXPECT_STREQ(off_path, (dir_ + "/pipe.aoff").c_str());
}

TEST_F(OFFMenuTest, ReferencePointCancelMakesNoBase) {
    Write_Cube("cube");
    FILE *header = fopen((dir_ + "/cube.aoff").c_str(), "r");
    ASSERT_NE(header, nullptr);
    char *name = NULL;
    // Reads and adds without any dialog; the -1 passed to Add_OFF_Base takes the place of a picked
    // vertex, and no base comes of it.
    Wireframe *wireframe = Read_OFF_Object(header, (dir_ + "/cube.aoff").c_str(), &name);
    ASSERT_NE(wireframe, nullptr);
    EXPECT_EQ(Add_OFF_Base(name, wireframe, -1), nullptr);
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    EXPECT_EQ(wire_select_box.count, 0);
    EXPECT_FALSE(Sensitive(wireframe_delete_entry));
}

TEST_F(OFFMenuTest, ExportProposesTheOFFDirectoryAndWritesThere) {
    BaseObject *base = Add_Wireframe_Base(&current_scene, "Gear", Cube_Base_Wireframe(), NULL, 0);
    ASSERT_NE(base, nullptr);
    std::string proposed;
    Run(Choose_In_Selector(&proposed, NULL, "fileDone"), [&] { Export_OFF_Base(base, NULL); });
    EXPECT_EQ(proposed, dir_ + "/Gear.aoff");
    // One export writes three files beside each other, all named after the base.
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/Gear.aoff"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/Gear.geom"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/Gear.vnorm"));

    // With a trailing '/' the proposal is the same; Cancel writes nothing.
    std::filesystem::remove(dir_ + "/Gear.aoff");
    setenv("OBJ_PATH", (dir_ + "/").c_str(), 1);
    Run(Choose_In_Selector(&proposed, NULL, "fileCancel"), [&] { Export_OFF_Base(base, NULL); });
    EXPECT_EQ(proposed, dir_ + "/Gear.aoff");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/Gear.aoff"));
}

}  // namespace
