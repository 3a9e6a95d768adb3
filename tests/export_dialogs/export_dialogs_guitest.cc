// The dialogs that the exports ask through, on the real main window: the
// RenderMan image name and the options of a base's VRML prototype reach the
// files, and a cancelled image name leaves the user's file as it was.
#include "objects/program_exit.h"
#include "app/main_window_fixture.h"

#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Toggle.h>

#include <string>

#include "export/dispatch.h"
#include "export_dialogs/renderman_dialog.h"
#include "export/vrml.h"
#include "files/replace_file.h"
#include "files/scene_fixture.h"
#include "support/modal_driver.h"

namespace {

class ExportDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        Program_Exit_Reset();
        Reset_Scene_State();
        Window_Info_Reset();  // the fixture sets the records up again
        MainWindowFixture::SetUp();
    }
    void TearDown() override {
        bool built = built_;
        if (built) Clear_Scene(&current_scene, 1);
        MainWindowFixture::TearDown();
        if (built) {
            Reset_Scene_State();
            Program_Exit_Reset();
        }
    }

    // Exports the main window's objects as RIB to path, answering the
    // image-name dialog with name (NULL: Cancel).
    int Export_RIB(const std::string &path, const char *name) {
        ExportScene request;
        Export_Fill_Request(&request, &current_scene, Renderman, *main_window.all_instances);
        FILE *file = Replace_File_Open(path.c_str());
        EXPECT_NE(nullptr, file);
        if (!file) return -1;
        int result = -1;
        kivo_test::ModalDriver driver(app(), [this] {
            Widget shell = RenderMan_File_Shell_Widget();
            Widget cancel = shell ? XtNameToWidget(shell, "rendermanFileDialog.Cancel") : NULL;
            if (kivo_test::Viewable(cancel)) Press(cancel);
        });
        driver.Run({[this, name] {
                       Widget shell = RenderMan_File_Shell_Widget();
                       if (!kivo_test::Viewable(shell)) return false;
                       Widget dialog = XtNameToWidget(shell, "rendermanFileDialog");
                       // The proposal: the RIB file's name with ".tif".
                       proposed_ = XawDialogGetValueString(dialog);
                       if (name) XtVaSetValues(dialog, XtNvalue, name, NULL);
                       Press(XtNameToWidget(dialog, name ? "Done" : "Cancel"));
                       return true;
                   }},
                   [&] { result = Export_Dispatch(file, path.c_str(), &request, 0); });
        return result;
    }

    // A click that the dialog's own loop takes from the display: these
    // loops wait for the next event, so a click dispatched from inside the
    // driver's timer would leave them waiting.
    void Press(Widget w) {
        ASSERT_NE(nullptr, w);
        EXPECT_TRUE(kivo_test::Click(display(), XtWindow(w), 4, 4));
    }

    std::string proposed_;
};

TEST_F(ExportDialogTest, RenderManAsksForTheImageName) {
    Fixture_Main(cube_obj, "Box");
    std::string path = Fixture_Path("scene.rib");
    EXPECT_EQ(1, Export_RIB(path, "chosen.tif"));
    EXPECT_EQ("scene.tif", proposed_);
    EXPECT_NE(std::string::npos,
              Read_Whole_File(path).find("Display \"chosen.tif\" \"file\" \"rgba\"\n"));

    // Cancel: the file the user chose keeps what it held.
    FILE *old = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, old);
    fputs("the user's own file\n", old);
    fclose(old);
    EXPECT_EQ(0, Export_RIB(path, NULL));
    EXPECT_EQ("the user's own file\n", Read_Whole_File(path));
}

TEST_F(ExportDialogTest, PrototypeOptionsComeFromTheOptionsDialog) {
    BaseObject *mesh = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 3);
    ASSERT_NE(nullptr, mesh);
    std::string path = Fixture_Path("mesh.wrl");
    kivo_test::ModalDriver driver(app(), [this] {
        Widget button = XtNameToWidget(top(), "Options.vrmlBaseForm.exportButton");
        if (kivo_test::Viewable(button)) Press(button);
    });
    driver.Run({[this] {
                    Widget form = XtNameToWidget(top(), "Options.vrmlBaseForm");
                    if (!kivo_test::Viewable(form)) return false;
                    Press(XtNameToWidget(form, "solidToggle"));
                    Press(XtNameToWidget(form, "normalToggle"));
                    return true;
                },
                [this] {
                    Widget form = XtNameToWidget(top(), "Options.vrmlBaseForm");
                    Boolean solid = False, normals = False;
                    XtVaGetValues(XtNameToWidget(form, "solidToggle"), XtNstate, &solid, NULL);
                    XtVaGetValues(XtNameToWidget(form, "normalToggle"), XtNstate, &normals, NULL);
                    if (!solid || !normals) return false;
                    Press(XtNameToWidget(form, "exportButton"));
                    return true;
                }},
               [&] { Export_VRML_Base(mesh, path.c_str()); });
    std::string text = Read_Whole_File(path);
    EXPECT_NE(std::string::npos, text.find("PROTO Mesh [] {\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("solid FALSE")) << text;
    EXPECT_NE(std::string::npos, text.find("\tnormal Normal { vector [\n")) << text;
}

}  // namespace
