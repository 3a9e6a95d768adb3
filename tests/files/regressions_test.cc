// Files that once crashed a reader or corrupted memory (kept under
// regressions/), read under the sanitizers: each must load without harm.
#include <gtest/gtest.h>

#include <string>

#include "objects/layers.h"
#include "files/scene_file.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "scene_fixture.h"

namespace {

class RegressionTest : public SceneFileTest {
protected:
    std::string err;
    void Load(const char *leaf) {
        std::string path = std::string(KIVO_TESTS_DIR) + "/files/regressions/" + leaf;
        FILE *f = fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr) << path;
        testing::internal::CaptureStderr();
        Load_Scene_File(f, &current_scene, 0);
        err = testing::internal::GetCapturedStderr();
    }
};

// The second camera section replaced the camera object's features while a
// reference read from the first was still waiting for the fix-up.
// The same in the older reader (found again by fuzzing).
TEST_F(RegressionTest, SecondCameraSectionReplacesTheFirst) {
    for (const char *leaf : {"second_camera.scn", "second_camera_old.scn"}) {
        Reset_Scene_State();
        Camera_Object_Create();
        Load(leaf);
        EXPECT_EQ(err.find("Unknown object"), std::string::npos) << leaf << err;
        ASSERT_EQ(current_scene.camera_object.num_features, 4) << leaf;
        EXPECT_EQ(current_scene.camera_object.features[0].num_constraints, 0) << leaf;
    }
}

// A layer numbered at the top of the int range leaves no number for the
// next layer: the file is refused there, in the current and older formats.
TEST_F(RegressionTest, LayerNumberAtTheTopOfTheRange) {
    for (const char *leaf : {"layer_max.scn", "layer_max_old.scn"}) {
        Reset_Scene_State();
        Camera_Object_Create();
        Load(leaf);
        EXPECT_NE(err.find("Malformed input file line 4"), std::string::npos) << leaf << err;
        EXPECT_EQ(Find_Layer(&current_scene, 2147483647), nullptr) << leaf;
        EXPECT_GT(Next_Layer_Number(&current_scene), 1) << leaf;
    }
}

}  // namespace

namespace {

// A CSG object of a torus scaled by about 1e33, in a statement file:
// evaluating it made the engine cut faces without end. It must finish,
// with a solid or without one.
TEST_F(RegressionTest, HugeScaleInACsgObjectFinishes) {
    std::string path = std::string(KIVO_TESTS_DIR) + "/files/regressions/huge_scale_csg.scn";
    FILE *f = fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr) << path;
    testing::internal::CaptureStderr();
    SceneRead read;
    Reader_Start(&read, &current_scene, false);
    Scene_Lex_Start(&read.scanner, f);
    Read_Headerless_Scene(&read, f, false, Next_Token(&read));
    Reader_Finish(&read);
    fclose(f);
    err = testing::internal::GetCapturedStderr();
    // A refusal says so in one line; a solid says nothing.
    int lines = 0;
    for (size_t at = err.find("in CSG calculations"); at != std::string::npos;
         at = err.find("in CSG calculations", at + 1))
        lines++;
    EXPECT_LE(lines, 1) << err;
}

}  // namespace
