// The export request: the name proposed for the file, the request's contents
// and the dispatch by target.
#include "export/export_scene_fixture.h"

#include <string.h>

#include <string>

#include "files/replace_file.h"
#include "objects/radiance_options.h"
#include "objects/scene.h"

namespace {

// The file selector's text: 260 characters and the terminator.
const size_t kNameLength = 260;
const size_t kNameSize = kNameLength + 1;

// NULL in a name or directory column means that source is absent. The working directory has no
// column, as each case passes "/cwd".
struct ProposalCase {
    const char *label;
    int target;
    const char *last_name;
    const char *scene_name;
    const char *scene_directory;
    const char *expected;
};

// A last export name is returned untouched, even "/t/x.ray" for POVray. Without one, the scene
// name is cut at the first dot after its last slash and given the target's extension: "/s/a.b.c"
// becomes "/s/a.pov", while the dot in "/a.b/room" is left alone. With no name at all the proposal
// is a "*" pattern in the scene directory, or failing that in the working directory. A target
// without an extension still gets the dot.
TEST(ExportProposeName, FollowsLastNameThenSceneNameThenDirectory) {
    const ProposalCase cases[] = {
        {"scene extension replaced", POVray, NULL, "/s/room.scn", NULL, "/s/room.pov"},
        {"cut after the first dot", POVray, NULL, "/s/a.b.c", NULL, "/s/a.pov"},
        {"dot only in a directory", POVray, NULL, "/a.b/room", NULL, "/a.b/room.pov"},
        {"relative name without slash", Rayshade, NULL, "room.x", NULL, "room.ray"},
        {"name ending in a dot", VRML, NULL, "/s/room.", NULL, "/s/room.wrl"},
        {"scene directory", POVray, NULL, NULL, "/s", "/s/*.pov"},
        {"working directory", Radiance, NULL, NULL, NULL, "/cwd/*.rif"},
        {"last export kept across targets", POVray, "/t/x.ray", "/s/room.scn", "/s", "/t/x.ray"},
        {"no target: no extension", NoTarget, NULL, "/s/room.scn", NULL, "/s/room."},
        {"target out of range", 9, NULL, NULL, "/s", "/s/*."},
    };
    for (const ProposalCase &c : cases) {
        // Left uninitialised for each case, so a proposal cannot pass on text remaining from the
        // one before.
        char buffer[kNameSize];
        EXPECT_EQ(1, Export_Propose_Name(buffer, sizeof(buffer), c.target, c.last_name,
                                         c.scene_name, c.scene_directory, "/cwd"))
            << c.label;
        EXPECT_STREQ(c.expected, buffer) << c.label;
    }
}

// An overlong name is refused whole, with result 0 and an empty buffer, instead of being cut to a
// different path. The three calls take the 300-character part from the scene directory, the scene
// name and the last export name in turn.
TEST(ExportProposeName, TooLongNamesGiveAnEmptyProposal) {
    std::string directory(300, 'd');
    std::string scene = "/" + std::string(300, 's') + ".scn";
    char buffer[kNameSize];
    EXPECT_EQ(0, Export_Propose_Name(buffer, sizeof(buffer), POVray, NULL, NULL, directory.c_str(),
                                     "/cwd"));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(
        0, Export_Propose_Name(buffer, sizeof(buffer), POVray, NULL, scene.c_str(), NULL, "/cwd"));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(
        0, Export_Propose_Name(buffer, sizeof(buffer), POVray, scene.c_str(), NULL, NULL, "/cwd"));
    EXPECT_STREQ("", buffer);
    // Exactly at the limit still fits: 259 characters and the terminator.
    std::string fits = "/" + std::string(kNameLength - 1, 'n');
    // The slash and 259 letters make 260 characters, which with the terminator fill the 261 bytes
    // exactly. As a last name it comes back without an extension added, so nothing else needs
    // room.
    EXPECT_EQ(
        1, Export_Propose_Name(buffer, kNameLength + 1, POVray, fits.c_str(), NULL, NULL, "/cwd"));
    EXPECT_EQ(fits, buffer);
}

// Plain numbers pin the table's positions, and the proposal cases above tie named targets to the
// same extensions. Numbers on either side of the table give null, not an empty string.
TEST(ExportExtension, TableOfTargets) {
    EXPECT_EQ(nullptr, Export_Extension(0));
    EXPECT_STREQ("pov", Export_Extension(1));
    EXPECT_STREQ("ray", Export_Extension(2));
    EXPECT_STREQ("rif", Export_Extension(3));
    EXPECT_STREQ("rib", Export_Extension(4));
    EXPECT_STREQ("wrl", Export_Extension(5));
    EXPECT_EQ(nullptr, Export_Extension(6));
    EXPECT_EQ(nullptr, Export_Extension(-1));
}

class ExportRequestTest : public ExportTest {};

// A request reads the scene it is filled from: its camera, ambient colour
// and declarations, whatever the open scene holds.
TEST_F(ExportRequestTest, TheRequestsSceneIsTheOneWritten) {
    Build_Export_Scene();
    Scene other = current_scene;
    other.ambient_light.red = 0.5f;
    other.camera.location = Vec(7, 8, 9);
    // Only the copy's pointer is changed, and to a literal, so this scene must not be handed to
    // anything that frees its declarations.
    other.Declarations[POVray] = (char *)"#declare Other_Text = 1;";
    Set_Declarations(&current_scene, POVray, "#declare Open_Text = 2;", 0);
    ExportScene request;
    Export_Fill_Request(&request, &other, POVray, *main_window.all_instances);
    // The request holds a pointer to its scene, so the scene has to outlive the request.
    EXPECT_EQ(request.source, &other);
    // The fixture's own red is 1, so 0.5 can only have come from the other scene.
    EXPECT_EQ(request.ambient[0], 0.5f);
    EXPECT_EQ(request.camera.location.x, 7);
    std::string text = Export_To_Text(&request, "other.pov");
    EXPECT_NE(text.find("#declare Other_Text = 1;"), std::string::npos) << text;
    EXPECT_EQ(text.find("Open_Text"), std::string::npos) << text;
}

TEST_F(ExportRequestTest, RequestCopiesCameraAndAmbient) {
    Build_Export_Scene();
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, Rayshade, *main_window.all_instances);
    EXPECT_EQ(Rayshade, scene.target);
    // A bytewise comparison covers padding too, so the camera has to be copied as a whole; filling
    // it field by field could fail here.
    EXPECT_EQ(0, memcmp(&scene.camera, &current_scene.camera, sizeof(Camera)));
    EXPECT_EQ(nullptr, scene.extra_light);
    EXPECT_FLOAT_EQ(1, scene.ambient[0]);
    EXPECT_FLOAT_EQ(0.5f, scene.ambient[1]);
    EXPECT_FLOAT_EQ(0, scene.ambient[2]);
    // Unlike the camera, the instance list is shared by pointer and must stay alive until the
    // export is done.
    EXPECT_EQ(*main_window.all_instances, scene.instances);
    // The request is a copy: later changes to the camera do not reach it.
    current_scene.camera.location.x = 99;
    EXPECT_NE(99, scene.camera.location.x);
}

// NoTarget and LastTarget count as success with nothing written, while numbers outside the targets
// return 0. The real targets produce text even with a null instance list.
TEST_F(ExportRequestTest, DispatchByTarget) {
    struct Case {
        int target;
        int result;
        bool written;
    } cases[] = {
        {NoTarget, 1, false}, {LastTarget, 1, false}, {7, 0, false},
        {-1, 0, false},       {POVray, 1, true},      {Rayshade, 1, true},
    };
    for (const Case &c : cases) {
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, c.target, NULL);
        // Neither result the dispatcher gives, so one that is not stored shows up as a mismatch.
        int result = -5;
        std::string text = Export_To_Text(&scene, "dispatch.out", &result);
        EXPECT_EQ(c.result, result) << "target " << c.target;
        EXPECT_EQ(c.written, !text.empty()) << "target " << c.target;
    }
}

// A request without a real target writes nothing, and an existing file the
// export was to replace keeps its bytes.
TEST_F(ExportRequestTest, TargetsThatWriteNothingLeaveTheFileAlone) {
    for (int target : {(int)NoTarget, (int)LastTarget}) {
        std::string path = Fixture_Path("kept.out");
        FILE *old = fopen(path.c_str(), "w");
        ASSERT_NE(nullptr, old);
        fputs("the user's own file\n", old);
        fclose(old);
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, target, NULL);
        // A plain fopen for writing would empty the old file at once, before the dispatcher had
        // looked at the target.
        FILE *file = Replace_File_Open(path.c_str());
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(1, Export_Dispatch(file, path.c_str(), &scene, 0)) << target;
        EXPECT_EQ("the user's own file\n", Read_Whole_File(path)) << target;
    }
}

TEST_F(ExportRequestTest, DispatchClosesTheStream) {
    // With the stream closed by the dispatcher the data is on disk at return,
    // also when the back end fails.
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, POVray, NULL);
    std::string path = Fixture_Path("closed.pov");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    // A 64 KiB buffer can hold this short export entirely, so the read below finds the text only
    // if the stream was flushed by closing. The caller must not close it again.
    setvbuf(file, NULL, _IOFBF, 1 << 16);
    EXPECT_EQ(1, Export_Dispatch(file, path.c_str(), &scene, 0));
    EXPECT_EQ(0u, Read_Whole_File(path).find("// File generated by kivo\n"));

    // This device opens normally but fails writes for lack of space. Short output may meet that
    // error only when the buffer is flushed, so the close has to be checked as well.
    FILE *full = fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, Export_Dispatch(full, "/dev/full", &scene, 0));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Error: Write Failed!"));
}

// The name and the options sit in layers above the scene's own state, and
// go with it all the same.
TEST_F(ExportRequestTest, SceneResetForgetsTheExportNameAndTheRadianceOptions) {
    current_scene.last_export_name = strdup("/t/last.pov");
    // Each value differs from the default expected below, such as detail 3 against 2, so an option
    // the reset misses is noticed.
    Set_Radiance_Options(&current_scene, 2, "0 1 0 1 0 1", "2", 3, 3, 3, "1");
    Scene_Reset();
    EXPECT_EQ(nullptr, current_scene.last_export_name);
    EXPECT_EQ(1, current_scene.radiance_options.zone);
    EXPECT_STREQ("", current_scene.radiance_options.zone_text);
    EXPECT_STREQ("", current_scene.radiance_options.exposure_text);
    EXPECT_EQ(1, current_scene.radiance_options.variability);
    EXPECT_EQ(2, current_scene.radiance_options.detail);
    EXPECT_EQ(1, current_scene.radiance_options.quality);
    EXPECT_STREQ("0", current_scene.radiance_options.indirect_text);
}

TEST_F(ExportRequestTest, DisplayedInstancesAreWrittenInReverseOrder) {
    ExportFixtureScene s = Build_Export_Scene();
    // Clearing the flag everywhere first leaves exactly the cube and the sphere displayed.
    for (InstanceList e = *main_window.all_instances; e; e = e->next)
        e->instance->flags &= ~DISPLAYED;
    s.cube->flags |= DISPLAYED;
    s.sphere->flags |= DISPLAYED;
    InstanceList displayed = Displayed_Instances(*main_window.all_instances);
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, POVray, displayed);
    std::string text = Export_To_Text(&scene, "displayed.pov");
    // The newline ends the name, so a longer one such as Sphere_12 does not match.
    size_t sphere = text.find("// Sphere_1\n");
    size_t cube = text.find("// Cube_1\n");
    // Both finds must succeed before the order is compared: npos is the largest size_t, so a
    // missing cube would satisfy the less-than check.
    ASSERT_NE(std::string::npos, sphere);
    ASSERT_NE(std::string::npos, cube);
    EXPECT_LT(sphere, cube);
    EXPECT_EQ(std::string::npos, text.find("// Cylinder_1\n"));
    // The displayed list is separate from the window's and belongs to the caller. The request
    // points to it, so it is freed only after the export.
    Free_List(displayed);
}

}  // namespace
