// The warnings before an export: they name what the scene lacks, and a
// light inside an aggregate counts as a light.
#include "export/export_scene_fixture.h"

#include "export_dialogs/export.h"

namespace {

class ExportWarningsTest : public ExportTest {};

TEST_F(ExportWarningsTest, WarningsInOrderCameraLightsAmbient) {
    float black[3] = {0, 0, 0};
    char *all = Export_Warnings(&current_scene.camera, NULL, black);
    ASSERT_NE(nullptr, all);
    EXPECT_STREQ(
        "Warning: No camera defined.\nWarning: No lights defined.\nWarning: No ambient light.\n",
        all);
    free(all);

    // A light inside an aggregate counts; a dim ambient light is not black.
    ExportFixtureScene s = Build_Export_Scene();
    InstanceList only_group = NULL;
    Append_Element(&only_group, s.group_object);
    float dim[3] = {0, 0, 1e-6f};
    EXPECT_EQ(nullptr, Export_Warnings(&current_scene.camera, only_group, dim));
    current_scene.camera.defined = 0;
    char *camera_only = Export_Warnings(&current_scene.camera, only_group, dim);
    EXPECT_STREQ("Warning: No camera defined.\n", camera_only);
    free(camera_only);
    Free_List(only_group);
}

}  // namespace
