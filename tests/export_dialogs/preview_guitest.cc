// The Preview dialog and the Radiance options popup on the real main
// window: POV-Ray really renders the preview, the dialog's choices reach the
// temporary file, and the options popup answers Export and Cancel.
#include "objects/program_exit.h"
#include "app/main_window_fixture.h"

#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Toggle.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "export_dialogs/export.h"
#include "export_dialogs/preview.h"
#include "export/radiance.h"
#include "export_dialogs/radiance_dialog.h"
#include "export/radiance_checker.h"
#include "files/defaults.h"
#include "files/replace_file.h"
#include "files/scene_fixture.h"
#include "support/modal_driver.h"

namespace {

// Milliseconds of the monotonic clock, so a deadline such as Now_Ms() + 60000 is not moved when
// the system time is set. The division drops what is below a millisecond: 2 s and 1999999 ns give
// 2001.
long Now_Ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// The dialog works on global state: the scene, the defaults, the Radiance options and the preview
// files in the run directory. SetUp and TearDown reset all of these, so no test sees what another
// one chose. A test adds its objects first, then calls Open_Dialog, and then Go for each preview.
class PreviewDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        Program_Exit_Reset();
        Reset_Scene_State();
        Window_Info_Reset();  // the fixture sets the records up again
        MainWindowFixture::SetUp();
        // GoogleTest runs TearDown even after a skipped or failed SetUp, which is why TearDown
        // asks built_ before it touches the scene.
        if (IsSkipped() || HasFatalFailure()) return;
        Camera_Object_Create();
        Radiance_Options_Reset(&current_scene);
        // The tests look for the preview files in Test_Run_Dir() and for the image in
        // startup_directory, so both must name the same directory.
        snprintf(startup_directory, sizeof startup_directory, "%s", Test_Run_Dir());
        Remove_Previews();
    }
    void TearDown() override {
        // Read before the base TearDown, so that the resets after it still go by what this test
        // had built.
        bool built = built_;
        if (built) {
            Free_List(main_window.selected);
            // The selection refers to instances of the scene, so its list goes before Clear_Scene,
            // and the pointer is cleared so that nothing later follows the freed list.
            main_window.selected = NULL;
            Clear_Scene(&current_scene, 1);
        }
        MainWindowFixture::TearDown();
        Preview_Reset();
        if (built) {
            Reset_Scene_State();
            Window_Info_Reset();
            Defaults_Reset();
            Radiance_Options_Reset(&current_scene);
            Remove_Previews();
            Program_Exit_Reset();
        }
    }

    // The names come in directory order, which is not sorted. A directory that cannot be opened
    // gives an empty list. The prefix also matches the rendered image, preview.tga.
    static std::vector<std::string> Previews() {
        std::vector<std::string> names;
        DIR *dir = opendir(Test_Run_Dir());
        if (!dir) return names;
        while (struct dirent *e = readdir(dir))
            if (strncmp(e->d_name, "preview", 7) == 0) names.push_back(e->d_name);
        closedir(dir);
        return names;
    }
    // Previews() has closed the directory before the first unlink, so no entry is removed while
    // the directory is being read.
    static void Remove_Previews() {
        for (const std::string &name : Previews())
            unlink((std::string(Test_Run_Dir()) + "/" + name).c_str());
    }
    // Without a suffix this takes the name that has no dot: "previewX" matches, "previewX.rad" and
    // "preview.tga" do not. With a suffix the name must be longer than it and end in it. The first
    // match wins and no match gives "", so a test that previews again into the same kind of file
    // calls Remove_Previews first.
    static std::string Preview_File(const char *suffix = "") {
        for (const std::string &name : Previews()) {
            bool plain = name.find('.') == std::string::npos;
            if ((!*suffix && plain) ||
                (*suffix && name.size() > strlen(suffix) &&
                 name.compare(name.size() - strlen(suffix), std::string::npos, suffix) == 0))
                return Read_Whole_File(std::string(Test_Run_Dir()) + "/" + name);
        }
        return "";
    }

    void Load_Defaults_Text(const std::string &text) {
        std::string path = Fixture_Path("defaults.rc");
        FILE *file = fopen(path.c_str(), "w");
        ASSERT_NE(nullptr, file);
        fputs(text.c_str(), file);
        fclose(file);
        // The file is closed before this, so its text is complete on disk. &path[0] gives a
        // writable char pointer, which c_str() would not.
        Load_Defaults(&path[0]);
    }

    ObjectInstance *Add(int type, const char *name, Vector at) {
        ObjectInstance *o = Fixture_Main(type, name);
        Transform_Instance(o, Fixture_Transform(0, at), 1);
        return o;
    }

    // The path is relative to the dialog's shell, as in "previewForm.previewGo", so the dialog
    // must have been opened. An unknown name gives NULL.
    Widget Child(const char *name) { return XtNameToWidget(Preview_Shell, name); }

    void Open_Dialog() {
        Preview_Callback(NULL, &main_window, NULL);
        ASSERT_NE(nullptr, Preview_Shell);
        // Clicks and pixel counts need a window that is really on the screen, so the tests go on
        // only once the shell is viewable.
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Preview_Shell));
        Pump();
    }

    void Set_Size(char *buffer, const char *name, const char *text) {
        // The buffer is filled before it is handed to the field as its string. It must have room
        // for PREVIEW_SIZE_STRING characters; a longer text is cut to fit.
        snprintf(buffer, PREVIEW_SIZE_STRING, "%s", text);
        XtVaSetValues(Child(name), XtNstring, buffer, NULL);
    }

    // Presses "Go !" and answers the popups that follow, reading the message
    // of the one titled title.
    void Go(std::vector<kivo_test::Step> extra, const char *title, std::string *message) {
        std::string popup = std::string(title) + ".errDialog";
        // The extra steps come first because they answer popups that appear before the closing
        // message, such as the Radiance options.
        std::vector<kivo_test::Step> steps = extra;
        steps.push_back([this, popup, message] {
            Widget dialog = XtNameToWidget(top(), popup.c_str());
            // False means that the popup is not up yet, true that the step is done.
            if (!kivo_test::Viewable(dialog)) return false;
            String label = NULL;
            XtVaGetValues(dialog, XtNlabel, &label, NULL);
            // The label belongs to the widget, so it is copied before the popup is acknowledged. A
            // caller that does not need the text passes a null pointer.
            if (message) *message = label ? label : "";
            XtCallCallbacks(XtNameToWidget(dialog, "Acknowledge"), XtNcallback, NULL);
            return true;
        });
        // This closure dismisses whatever a step may have left open, file dialogs or the Radiance
        // options, so that a modal loop can still end.
        kivo_test::ModalDriver driver(app(), [this] {
            kivo_test::End_File_Dialogs(top());
            Widget cancel = XtNameToWidget(
                top(), "radianceExportShell.radianceExportForm.radianceCancelButton");
            if (kivo_test::Viewable(cancel)) XtCallCallbacks(cancel, XtNcallback, NULL);
        });
        driver.Run(steps, [this] { Click(Child("previewForm.previewGo"), 4, 4); });
    }

    // Pixels of the widget's window that are not its background.
    long Ink(Widget w) {
        Dimension width = 0, height = 0;
        Pixel background = 0;
        XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, XtNbackground, &background, NULL);
        // The ink is the area less the background pixels: a 40 by 20 widget with 750 background
        // pixels gives 50. A negative count gives 0, so a caller that expects ink fails.
        long plain = CountPixels(XtWindow(w), 0, 0, width, height, background);
        return plain < 0 ? 0 : (long)width * height - plain;
    }
};

// The renderer toggles two to a row in the order of their labels, one radio
// group whose choice is the target number, the size fields below them, and
// the scene's target set when the dialog is built.
TEST_F(PreviewDialogTest, RendererTogglesStandTwoToARowByLabel) {
    current_scene.target_renderer = Renderman;
    Open_Dialog();
    const struct {
        const char *name, *label;
        long target;
        int column, row;
    } toggles[] = {
        {"previewPOVray", "POVray", 1, 0, 0},     {"previewRadiance", "Radiance", 3, 1, 0},
        {"previewRayshade", "Rayshade", 2, 0, 1}, {"previewRenderman", "RenderMan", 4, 1, 1},
        {"previewVRML", "VRML", 5, 0, 2},
    };
    // XawToggleGetCurrent returns the radio data of the set toggle, not the widget, so 4 stands
    // for the RenderMan row of the table.
    EXPECT_EQ(4L, (long)XawToggleGetCurrent(Preview_Target_Group));
    XWindowAttributes at[5];
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(toggles[i].name);
        Widget toggle = Child((std::string("previewForm.") + toggles[i].name).c_str());
        ASSERT_NE(nullptr, toggle);
        String label = NULL;
        XtPointer data = NULL;
        XtVaGetValues(toggle, XtNlabel, &label, XtNradioData, &data, NULL);
        EXPECT_STREQ(toggles[i].label, label);
        EXPECT_EQ(toggles[i].target, (long)data);
        XGetWindowAttributes(display(), XtWindow(toggle), &at[i]);
        EXPECT_EQ(at[0].width, at[i].width);
        // Each toggle is compared with those before it in the table, which must therefore stay in
        // row order. RenderMan (column 1, row 1) has to share its y with Rayshade and start to the
        // right of it, and share its x with Radiance and lie below it.
        for (int j = 0; j < i; j++) {
            if (toggles[j].row == toggles[i].row) {
                EXPECT_EQ(at[j].y, at[i].y) << toggles[j].name;
                EXPECT_GE(at[i].x, at[j].x + at[j].width) << toggles[j].name;
            }
            if (toggles[j].column == toggles[i].column) {
                EXPECT_EQ(at[j].x, at[i].x) << toggles[j].name;
                EXPECT_GE(at[i].y, at[j].y + at[j].height) << toggles[j].name;
            }
        }
    }
    XWindowAttributes width_label;
    XGetWindowAttributes(display(), XtWindow(Child("previewForm.previewWidthLabel")), &width_label);
    // at[4] is VRML, alone in the last row, so a label below it is below all the toggles.
    EXPECT_GE(width_label.y, at[4].y + at[4].height);

    // One group: choosing VRML unsets RenderMan.
    Click(Child("previewForm.previewVRML"), 4, 4);
    EXPECT_EQ(5L, (long)XawToggleGetCurrent(Preview_Target_Group));
}

TEST_F(PreviewDialogTest, GoRunsTheRealPovrayOnTheScene) {
    if (access("/usr/bin/povray", X_OK) != 0) GTEST_SKIP() << "povray is not installed";
    // The defaults file the README shows, quietened for the test.
    Load_Defaults_Text("POVray \"povray\" \"+FT -D -GA\" 3\n");
    ObjectInstance *ball = Add(sphere_obj, "Ball", Vec(0, 0, 0));
    Attributes *surface = ball->attributes;
    surface->defined = 1;
    surface->colour.red = 1;
    surface->colour.green = 0.5f;
    surface->colour.blue = 0;
    surface->diffuse = 0.8f;
    Open_Dialog();

    // The size fields show their numbers in boxes tall enough for the font.
    for (const char *name : {"previewForm.previewWidthText", "previewForm.previewHeightText"}) {
        Widget field = Child(name);
        XFontStruct *font = NULL;
        Dimension height = 0;
        Position top_margin = 0, bottom_margin = 0;
        XtVaGetValues(field, XtNfont, &font, XtNheight, &height, XtNtopMargin, &top_margin,
                      XtNbottomMargin, &bottom_margin, NULL);
        ASSERT_NE(nullptr, font);
        // With an ascent of 11, a descent of 2 and margins of 2 and 2, the field must be at least
        // 17 pixels high.
        EXPECT_GE(height, font->ascent + font->descent + top_margin + bottom_margin) << name;
        String shown = NULL;
        XtVaGetValues(field, XtNstring, &shown, NULL);
        // The string resource only shows that the field holds a number; the ink shows that it is
        // drawn.
        EXPECT_GT(Ink(field), 0) << name << " [" << (shown ? shown : "") << "]";
    }

    Click(Child("previewForm.previewPOVray"), 4, 4);
    Click(Child("previewForm.previewAll"), 4, 4);
    Set_Size(Preview_Width_String, "previewForm.previewWidthText", "40");
    Set_Size(Preview_Height_String, "previewForm.previewHeightText", "30");
    Pump();
    std::string message;
    Go({}, "Preview", &message);
    // Position 0 means that the message begins with this text. The 40 and 30 typed above must come
    // back as -w40 and -h30.
    EXPECT_EQ(0u, message.find("Previewing using:\npovray -w40 -h30 -I'")) << message;
    EXPECT_NE(std::string::npos, message.find("/preview.tga'")) << message;
    std::string pov = Preview_File();
    EXPECT_NE(std::string::npos, pov.find("sphere")) << pov;

    // The renderer runs detached: wait (bounded) for its whole image.
    std::string image = std::string(startup_directory) + "/preview.tga";
    // An 18-byte TGA header and 40 * 30 pixels of 3 bytes make 3618 bytes.
    const size_t full = 18 + 40 * 30 * 3;
    std::string data;
    // The size decides, not the file's existence, because a shorter file may still be being
    // written. It is read every 0.1 s for up to 60 s, and data keeps the last reading for the
    // assertion below.
    for (long end = Now_Ms() + 60000; Now_Ms() < end; usleep(100000)) {
        data = Read_Whole_File(image);
        if (data.size() >= full) break;
    }
    ASSERT_GE(data.size(), full) << "no complete image from povray";
    // Unsigned, so that a byte above 127 does not turn negative in the sums below.
    const unsigned char *h = (const unsigned char *)data.data();
    EXPECT_EQ(2, h[2]);  // uncompressed true colour
    // The header holds sizes low byte first, and the shift binds before the or: bytes 40 and 0
    // give 40.
    EXPECT_EQ(40, h[12] | h[13] << 8);
    EXPECT_EQ(30, h[14] | h[15] << 8);
    // A lit sphere: not all pixels alike.
    bool varied = false;
    // h[0] is the length of the ID field between the header and the pixels. The loop starts at the
    // second pixel and compares each with the first. Stopping at full keeps it within the size
    // asserted above.
    for (size_t i = 18 + h[0] + 3; i + 3 <= full && !varied; i += 3)
        varied = memcmp(&data[18 + h[0]], &data[i], 3) != 0;
    EXPECT_TRUE(varied) << pov;
    unlink(image.c_str());
}

TEST_F(PreviewDialogTest, SelectionWindowViewAndRadianceOptions) {
    // The command "true" stands in for both renderers: it ends at once and draws nothing, as this
    // test reads only the messages and the exported files.
    Load_Defaults_Text("Radiance \"true\" \"-o\"\nPOVray \"true\" \"\" 3\n");
    ObjectInstance *chosen = Add(cube_obj, "Chosen", Vec(0, 0, 0));
    Add(cube_obj, "Other", Vec(4, 0, 0));
    Insert_Element(&main_window.selected, chosen);
    Open_Dialog();

    // No renderer chosen yet: the dialog says so and stays up.
    XawToggleUnsetCurrent(Preview_Target_Group);
    Go({}, "Error", nullptr);
    EXPECT_TRUE(kivo_test::Viewable(Preview_Shell));

    // Radiance, the selection only, the window's view; the options popup
    // comes up first and its Exterior choice is kept.
    Click(Child("previewForm.previewRadiance"), 4, 4);
    Pump();
    std::string message;
    Go({[this] {
            Widget shell = Radiance_Dialog_Shell();
            if (!kivo_test::Viewable(shell)) return false;
            Click(XtNameToWidget(shell, "radianceExportForm.radianceZoneExtToggle"), 4, 4);
            Click(XtNameToWidget(shell, "radianceExportForm.radianceZoneExtToggle"), 4, 4);
            return true;
        },
        [] {
            Widget shell = Radiance_Dialog_Shell();
            Widget ext = XtNameToWidget(shell, "radianceExportForm.radianceZoneExtToggle");
            // The clicks take effect only when their events are handled, so the step waits until
            // the group reports Exterior, whose radio data is 2, before it exports.
            if (XawToggleGetCurrent(ext) != (XtPointer)2) return false;
            XtCallCallbacks(XtNameToWidget(shell, "radianceExportForm.radianceExportButton"),
                            XtNcallback, NULL);
            return true;
        }},
       "Preview", &message);
    EXPECT_EQ(0u, message.find("Previewing using:\ntrue -o '")) << message;
    EXPECT_EQ(2, current_scene.radiance_options.zone) << "a second click leaves the toggle set";
    // A Radiance preview leaves two files: the scene, ending in ".rad", and the project, without a
    // dot, which is checked further down.
    std::string rad = Preview_File(".rad");
    RadianceScene scene;
    // The checkers return their complaint as text, so an empty string means that the file passed.
    EXPECT_EQ("", Check_Radiance_Scene(rad, &scene)) << rad;
    EXPECT_NE(nullptr, scene.Find("Chosen.0"));
    EXPECT_EQ(nullptr, scene.Find("Other.0"));
    EXPECT_NE(nullptr, scene.Find("PreviewLight_mat", "light"));
    std::map<std::string, std::string> values;
    EXPECT_EQ("", Check_Radiance_Project(Preview_File(), &values));
    // A missing ZONE gives an empty string here, which fails the comparison instead of throwing.
    EXPECT_EQ("E", values["ZONE"].substr(0, 1));

    // Insensitive options (as from the CSG window): the selection, whatever
    // "Preview All" says.
    Remove_Previews();
    Set_Preview_Options_Sensitive(0);
    // Set through the resource, since an insensitive toggle takes no clicks.
    XtVaSetValues(Child("previewForm.previewAll"), XtNstate, True, NULL);
    Preview_Callback(NULL, &main_window, NULL);
    // Preview_Callback makes the options sensitive again, which the last part of this test relies
    // on, so they are made insensitive once more after it.
    Set_Preview_Options_Sensitive(0);
    Pump();
    Click(Child("previewForm.previewPOVray"), 4, 4);
    Go({}, "Preview", &message);
    std::string pov = Preview_File();
    EXPECT_NE(std::string::npos, pov.find("// Chosen")) << pov;
    EXPECT_EQ(std::string::npos, pov.find("// Other"));

    // From the main window again: "Preview All" counts, every displayed object.
    Remove_Previews();
    // POV-Ray and "Preview All" are still set from the part above; only the sensitivity of the
    // options differs, and with it the objects exported.
    Preview_Callback(NULL, &main_window, NULL);
    Pump();
    Go({}, "Preview", &message);
    pov = Preview_File();
    EXPECT_NE(std::string::npos, pov.find("// Chosen")) << pov;
    EXPECT_NE(std::string::npos, pov.find("// Other")) << pov;
}

TEST_F(PreviewDialogTest, RadianceCancelLeavesTheUsersFileAlone) {
    Add(cube_obj, "Box", Vec(0, 0, 0));
    std::string path = Fixture_Path("kept.rif");
    ExportScene request;
    Export_Fill_Request(&request, &current_scene, Radiance, *main_window.all_instances);
    // The user's file exists; the export writes through a temporary beside it.
    FILE *old = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, old);
    fputs("old project\n", old);
    fclose(old);
    FILE *file = Replace_File_Open(path.c_str());
    ASSERT_NE(nullptr, file);
    // Starts at -1 so that the 0 expected below can only come from Export_Dispatch.
    int result = -1;
    kivo_test::ModalDriver driver(app(), [] {
        if (Radiance_Dialog_Shell()) Radiance_Cancel_Callback(NULL, NULL, NULL);
    });
    driver.Run({[this] {
                   Widget shell = Radiance_Dialog_Shell();
                   if (!kivo_test::Viewable(shell)) return false;
                   Click(XtNameToWidget(shell, "radianceExportForm.radianceCancelButton"), 4, 4);
                   return true;
               }},
               [&] { result = Export_Dispatch(file, path.c_str(), &request, 0); });
    EXPECT_EQ(0, result);
    struct stat st;
    // A failing stat shows that the cancelled export left no scene file beside the project.
    EXPECT_NE(0, stat(Fixture_Path("kept.rad").c_str(), &st));
    EXPECT_EQ("old project\n", Read_Whole_File(path));
}

}  // namespace
