// Saving a scene, loading it and saving it again gives the same file (apart
// from the date line and the identities, which are addresses); a second
// cycle gives exactly the first.
#include <gtest/gtest.h>

#include <string>

#include "files/scene_file.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "scene_fixture.h"

namespace {

class RoundTripTest : public SceneFileTest {
protected:
    std::string Save(const char *leaf) {
        std::string file = Fixture_Path(leaf);
        FILE *f = fopen(file.c_str(), "w");
        EXPECT_NE(f, nullptr);
        if (!f) return "";
        EXPECT_EQ(Write_Scene_Sections(f, &current_scene), 1);
        fclose(f);
        return Read_Whole_File(file);
    }
    std::string Load(const char *leaf) {
        FILE *f = fopen(Fixture_Path(leaf).c_str(), "r");
        EXPECT_NE(f, nullptr);
        if (!f) return "";
        Reset_Scene_State();
        Camera_Object_Create();
        testing::internal::CaptureStderr();
        Load_Scene_File(f, &current_scene, 0);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(RoundTripTest, EverySectionSettlesAfterOneCycle) {
    FixtureScene s = Build_Full_Scene();
    // Names and texts holding quotes, backslashes and line ends.
    free(s.sphere->name);
    s.sphere->name = Strdup_Or_Exit("C:\\dir\\");
    free(s.cylinder->name);
    s.cylinder->name = Strdup_Or_Exit("a\\nb \\\"q\\\" \\\\ two\nlines\\");
    Set_Declarations(&current_scene, Radiance, "void plastic \"x\\\" \\n\n", 0);
    Add_Layer(&current_scene, 4, "back\\slash\\", 1);
    current_scene.target_renderer = Radiance;  // its options follow on the target line
    // Values kept to single precision that are no floats in memory.
    current_scene.camera.location = Vec(0.6, 0.7, -0.1);
    current_scene.camera.up = Vec(0, 0.6, 0.8);
    main_window.viewport.look_at = Vec(0.1, 0.2, 1.0 / 3.0);
    s.cube->attributes->target_text[VRML] = Strdup_Or_Exit("Material { diffuseColor 1 0 0 }");
    s.cube->attributes->target_text[Radiance] = Strdup_Or_Exit("C:\\tex\\");

    std::string first = Save("a.scn");
    std::string err = Load("a.scn");
    EXPECT_EQ(err, "");
    // What the user typed comes back as typed, the VRML texts included.
    EXPECT_STREQ(current_scene.Declarations[VRML], "not written");
    EXPECT_STREQ(current_scene.Declarations[Radiance], "void plastic \"x\\\" \\n\n");
    ObjectInstance *cube = Find_Main_Instance("Cube \"1\"");
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(cube->attributes->target_text[VRML], "Material { diffuseColor 1 0 0 }");
    EXPECT_STREQ(cube->attributes->target_text[Radiance], "C:\\tex\\");
    EXPECT_NE(Find_Main_Instance("C:\\dir\\"), nullptr);
    EXPECT_NE(Find_Main_Instance("a\\nb \\\"q\\\" \\\\ two\nlines\\"), nullptr);
    EXPECT_EQ(List_Length(*main_window.all_instances), 15);
    EXPECT_EQ(current_scene.target_renderer, Radiance);
    std::string second = Save("b.scn");
    err = Load("b.scn");
    EXPECT_EQ(err, "");
    std::string third = Save("c.scn");
    EXPECT_EQ(Comparable_Scene_Text(second), Comparable_Scene_Text(first));
    EXPECT_EQ(Comparable_Scene_Text(third), Comparable_Scene_Text(second));
    std::string c2 = Comparable_Scene_Text(second), c3 = Comparable_Scene_Text(third);
    // A second cycle changes nothing, not even an identity's place.
    EXPECT_EQ(c3, c2);
}

}  // namespace
