// What one export leaves to the next: nothing. Each target's file of the
// same scene, written twice in a row, is the same file (bases declared,
// names numbered, lights counted and meshes shared afresh each time); and an
// object of a type no back end knows is reported, never dropped unsaid.
#include "export/export_scene_fixture.h"

#include <regex>
#include <string>

#include "objects/preferences.h"
#include "objects/program_exit.h"

namespace {

struct TargetCase {
    const char *label;
    int target;
    const char *leaf;
    int pov3_syntax;
};

const TargetCase kTargets[] = {
    {"POV-Ray", POVray, "scene.pov", 1},      {"POV-Ray, named transforms", POVray, "named.pov", 0},
    {"Rayshade", Rayshade, "scene.ray", 1},   {"Radiance", Radiance, "scene.rif", 1},
    {"RenderMan", Renderman, "scene.rib", 1}, {"VRML", VRML, "scene.wrl", 1},
};

class ExportContextTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        Set_Popups_Suppressed(1);
    }
    // The file (and for Radiance the scene beside it), time stamps blanked.
    // A preview asks nothing: RenderMan takes its fixed image name.
    static std::string Export(const TargetCase &c) {
        preferences.pov3_syntax = c.pov3_syntax;
        std::string path = Fixture_Path(c.leaf);
        FILE *file = fopen(path.c_str(), "w");
        if (!file) return "";
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, c.target, *main_window.all_instances);
        int preview = c.target == Renderman;
        if (Export_Dispatch(file, path.c_str(), &scene, preview) == 0) return "";
        std::string text = Read_Whole_File(path);
        if (c.target == Radiance) text += Read_Whole_File(Fixture_Path("scene.rad"));
        static const std::regex when("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} [0-9:]{8} [0-9]{4}");
        return std::regex_replace(text, when, "(time)");
    }
};

TEST_F(ExportContextTest, SecondExportWritesTheSameFile) {
    Build_Export_Scene();
    for (const TargetCase &c : kTargets) {
        std::string first = Export(c);
        ASSERT_NE("", first) << c.label;
        EXPECT_EQ(first, Export(c)) << c.label;
    }
}

TEST_F(ExportContextTest, UnknownObjectTypeIsReported) {
    ExportFixtureScene s = Build_Export_Scene();
    // A base of a type number outside the enum, as a newer file might give.
    BaseObject odd = *s.cube->base;
    odd.type = (ObjectType)last_obj;
    BaseObject *kept = s.cube->base;
    s.cube->base = &odd;
    for (const TargetCase &c : kTargets) {
        testing::internal::CaptureStderr();
        std::string text = Export(c);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE("", text) << c.label << ": the export goes on";
        EXPECT_NE(std::string::npos,
                  err.find("Kivo: no export of object type 15 for target " +
                           std::to_string(c.target) + "; the object is left out.\n"))
            << c.label << ": " << err;
    }
    s.cube->base = kept;
}

}  // namespace
