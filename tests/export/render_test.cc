// Exports judged by the real programs: a table of small scenes is exported
// to POV-Ray and rendered by povray, and to VRML and read by tovrmlx3d and
// shot by view3dscene (when the test has an X server); every object must
// land where the editor's own camera projection puts it, the renderers must
// not warn, and lights and surfaces must look alike in both.
#include "export/export_scene_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "export/render_harness.h"
#include "objects/viewport.h"

namespace {

const int kWidth = 160, kHeight = 120;
// Edges of a rendered object and of its projection may differ by this much.
const int kTolerance = 3;

enum Hue { RED = 1, GREEN = 2, YELLOW = 3, BLUE = 4, MAGENTA = 5, CYAN = 6 };

void Flat_Surface(ObjectInstance *instance, int hue) {
    Attributes *a = instance->attributes;
    a->defined = 1;
    a->colour.red = hue & 1 ? 1.0f : 0.0f;
    a->colour.green = hue & 2 ? 1.0f : 0.0f;
    a->colour.blue = hue & 4 ? 1.0f : 0.0f;
    a->diffuse = 0.6f;
    a->specular = 0;
    a->specular_power = 0;
    a->reflect = 0;
    a->transparency = 0;
    a->refraction = 1;
}

ObjectInstance *Add(RenderScene *scene, int type, const char *name, Transformation t, int hue) {
    ObjectInstance *instance = Fixture_Main(type, name);
    Transform_Instance(instance, t, 1);
    Flat_Surface(instance, hue);
    scene->objects.push_back({instance, hue});
    return instance;
}

void Light_At(Vector where) {
    ObjectInstance *light = Fixture_Main(light_obj, "Lamp");
    Transform_Instance(light, Placed(Diagonal(1, 1, 1), where), 1);
    light->attributes->defined = 1;
    light->attributes->intensity = {1, 1, 1};
}

// The camera of every scene: a 160 by 120 image. Its vertical angle is
// deliberately not the one the image's shape gives: the picture must follow
// the horizontal angle everywhere.
void Set_Camera(Vector location, float hfov, float vfov) {
    current_scene.camera.defined = 1;
    current_scene.camera.location = location;
    current_scene.camera.look_at = Vec(0, 0, 0);
    current_scene.camera.up = Vec(0, 0, 1);
    current_scene.camera.hfov = hfov;
    current_scene.camera.vfov = vfov;
    current_scene.camera.eye_distance = 1;
    current_scene.camera.image_width = kWidth;
    current_scene.camera.image_height = kHeight;
    current_scene.ambient_light.red = current_scene.ambient_light.green =
        current_scene.ambient_light.blue = 0.5f;
}

// A mesh base of the unit cube.
BaseObject *Cube_Mesh(const char *name) {
    Wireframe *w = Cube_Base_Wireframe();
    return Add_Wireframe_Base(&current_scene, name, w, Triangulate_Wireframe(w), 3);
}

// A point t units across the picture from the point looked at (the
// origin), seen from the camera at the given height: objects on this line
// stand side by side and hide nothing of each other.
Vector Across(double t, double z) {
    Vector side = VUnit(Vec(-current_scene.camera.location.y, current_scene.camera.location.x, 0));
    return VAdd(VScale(t, side), Vec(0, 0, z));
}

void Primitives(RenderScene *s) {
    Set_Camera(Vec(12, -9, 7), 60, 60);
    Add(s, cube_obj, "Cube_1", Placed(Diagonal(1, 1, 1), Across(-6.5, 0)), RED);
    Add(s, sphere_obj, "Sphere_1", Placed(Diagonal(1.2, 1.2, 1.2), Across(-3, 1)), GREEN);
    Add(s, cylinder_obj, "Cylinder_1", Placed(Diagonal(0.8, 0.8, 1.5), Across(0, -1)), BLUE);
    Add(s, cone_obj, "Cone_1", Placed(Diagonal(1, 1, 1.5), Across(3, 1)), YELLOW);
    Add(s, torus_obj, "Torus_1", Placed(Diagonal(0.4, 0.4, 0.4), Across(6.5, -1)), CYAN);
    Light_At(Vec(12, -9, 9));
}

// Mirrors, shears, uneven and tiny scales, a typed camera with its angles
// the other way round.
void Transforms(RenderScene *s) {
    Set_Camera(Vec(-8, -10, 6), 55, 80);
    Add(s, cube_obj, "Mirrored", Placed(Diagonal(-0.8, 0.8, 1.2), Across(-5, 0)), RED);
    Matrix shear = Diagonal(0.8, 0.8, 0.8);
    shear.x = Vec(0.8, 0.6, 0);
    Add(s, cube_obj, "Sheared", Placed(shear, Across(-2.2, 1.5)), GREEN);
    Add(s, cylinder_obj, "Squashed", Placed(Diagonal(1.2, 0.5, 0.7), Across(0.5, -1.5)), BLUE);
    Add(s, sphere_obj, "Tiny", Placed(Diagonal(0.15, 0.15, 0.15), Across(2.5, 1.5)), YELLOW);
    Add(s, cone_obj, "Upside_down", Placed(Diagonal(0.8, 0.8, -1.2), Across(4.5, 0)), MAGENTA);
    Light_At(Vec(-8, -10, 8));
}

// Compound bases whose names no renderer takes as they are.
void Awkward_Names(RenderScene *s) {
    Set_Camera(Vec(10, -10, 8), 70, 40);
    BaseObject *with_blank = Cube_Mesh("my blob");
    BaseObject *keyword = Cube_Mesh("union");
    BaseObject *quote = Cube_Mesh("q\"uote");
    ObjectInstance *leaf_cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "leaf cube");
    ObjectInstance *leaf_hole =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "end */ union");
    Transform_Instance(leaf_hole, Placed(Diagonal(0.5, 0.5, 0.5), Vec(1, -1, 1)), 1);
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    BaseObject *csg = Add_CSG_Base(
        &current_scene, Fixture_Op(DIFFERENCE, Fixture_Leaf(leaf_cube), Fixture_Leaf(leaf_hole)),
        "W\xc3\xbcrfel*/x", 0, triangulated, NULL, 2, 0);
    InstanceList members = NULL;
    Append_Element(&members,
                   Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "member"));
    BaseObject *group = Add_Aggregate_Base(&current_scene, members, "ambient_light_level",
                                           Cube_Base_Wireframe(), NULL, 0);
    Matrix unit = Diagonal(1, 1, 1);
    Add(s, Base_Table_Index(&current_scene, with_blank), "my blob 1", Placed(unit, Across(-7, 0)),
        RED);
    Add(s, Base_Table_Index(&current_scene, keyword), "union 1", Placed(unit, Across(-3.5, 1)),
        GREEN);
    Add(s, Base_Table_Index(&current_scene, quote), "q\"uote 1\nnext line",
        Placed(unit, Across(0, -1)), YELLOW);
    Add(s, Base_Table_Index(&current_scene, csg), "end */ union", Placed(unit, Across(3.5, 1)),
        BLUE);
    Add(s, Base_Table_Index(&current_scene, group), "Group_1",
        Placed(Diagonal(0.7, 0.7, 0.7), Across(7, 0)), MAGENTA);
    Light_At(Vec(10, -10, 10));
}

// A mirrored solid mesh beside its unmirrored twin.
void Mirrored_Mesh(RenderScene *s) {
    Set_Camera(Vec(0, -10, 4), 60, 45);
    BaseObject *mesh = Cube_Mesh("Box");
    Add(s, Base_Table_Index(&current_scene, mesh), "Plain",
        Placed(Diagonal(1, 1, 1), Vec(-2, 0, 0)), RED);
    Add(s, Base_Table_Index(&current_scene, mesh), "Mirrored",
        Placed(Diagonal(-1, 1, 1), Vec(2, 0, 0)), GREEN);
    Light_At(Vec(0, -10, 4));
}

// An open pipe and an open cone, upside down, seen from above: each one's
// far inner wall rises above its near rim, and the picture must show it.
void Open_Ends(RenderScene *s) {
    Set_Camera(Vec(0, -9, 9), 50, 40);
    ObjectInstance *pipe =
        Add(s, cylinder_obj, "Pipe", Placed(Diagonal(1, 1, 1.5), Vec(-2.2, 0, 0)), BLUE);
    ObjectInstance *funnel =
        Add(s, cone_obj, "Funnel", Placed(Diagonal(1.2, -1.2, -1.5), Vec(2.2, 0, 0)), YELLOW);
    pipe->attributes->open = 1;
    funnel->attributes->open = 1;
    Light_At(Vec(0, -9, 12));
}

// Nothing but the camera and a light.
void Empty(RenderScene *) {
    Set_Camera(Vec(5, -5, 5), 60, 45);
    Light_At(Vec(5, -5, 7));
}

struct SceneCase {
    const char *name;
    std::function<void(RenderScene *)> build;
};

const SceneCase kScenes[] = {
    {"primitives", Primitives},       {"transforms", Transforms}, {"awkward_names", Awkward_Names},
    {"mirrored_mesh", Mirrored_Mesh}, {"open_ends", Open_Ends},   {"empty", Empty},
};

class RenderTest : public ExportTest {
protected:
    std::string Export(int target, const std::string &leaf) {
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, target, *main_window.all_instances);
        std::string path = Fixture_Path(leaf.c_str());
        FILE *file = fopen(path.c_str(), "w");
        EXPECT_TRUE(file);
        if (!file) return path;
        EXPECT_NE(0, Export_Dispatch(file, path.c_str(), &scene, 0));
        return path;
    }
    bool Povray(const std::string &leaf, RenderImage *image) {
        std::string pov = Export(POVray, leaf + ".pov");
        std::string log;
        bool rendered =
            Render_Povray(pov, Fixture_Path((leaf + ".ppm").c_str()), kWidth, kHeight, &log);
        EXPECT_TRUE(rendered) << log << "\n----\n" << Read_Whole_File(pov);
        std::vector<std::string> warnings = Povray_Warnings(log);
        EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, first: " << warnings[0];
        return rendered && Read_PPM(Fixture_Path((leaf + ".ppm").c_str()), image);
    }
    // False when view3dscene cannot run here.
    bool View3dscene(const std::string &leaf, RenderImage *image) {
        std::string wrl = Export(VRML, leaf + ".wrl");
        std::string messages;
        int checked = Check_Tovrmlx3d(wrl, &messages);
        if (checked >= 0) {
            EXPECT_EQ(0, checked) << messages << "\n----\n" << Read_Whole_File(wrl);
        }
        std::string log;
        std::string bmp = Fixture_Path((leaf + ".bmp").c_str());
        if (!Screenshot_View3dscene(wrl, bmp, kWidth, kHeight, &log)) return false;
        EXPECT_TRUE(Read_BMP(bmp, image)) << log;
        return !image->rgb.empty();
    }
    void Expect_Boxes(const RenderScene &s, const RenderImage &image, const char *renderer) {
        for (const Painted &p : s.objects) {
            PixelBox expected = Projected_Box(current_scene.camera, p.instance, kWidth, kHeight);
            PixelBox rendered = Hue_Box(image, p.hue);
            EXPECT_LE(Box_Distance(expected, rendered), kTolerance)
                << renderer << ": " << p.instance->name << " projected " << Box_Text(expected)
                << ", rendered " << Box_Text(rendered);
        }
    }
};

TEST_F(RenderTest, PovrayPutsEveryObjectWhereTheCameraViewShowsIt) {
    if (!Have_Program("povray")) GTEST_SKIP() << "povray is not installed";
    for (const SceneCase &c : kScenes) {
        SCOPED_TRACE(c.name);
        Reset_Scene_State();
        RenderScene s;
        c.build(&s);
        RenderImage image;
        if (Povray(c.name, &image)) Expect_Boxes(s, image, "povray");
    }
}

TEST_F(RenderTest, VrmlBrowserPutsEveryObjectWhereTheCameraViewShowsIt) {
    if (!Have_Program("tovrmlx3d")) GTEST_SKIP() << "tovrmlx3d (view3dscene) is not installed";
    int shot = 0;
    for (const SceneCase &c : kScenes) {
        SCOPED_TRACE(c.name);
        Reset_Scene_State();
        RenderScene s;
        c.build(&s);
        RenderImage image;
        if (!View3dscene(c.name, &image)) continue;
        shot++;
        Expect_Boxes(s, image, "view3dscene");
    }
    if (!shot) GTEST_SKIP() << "no X display for view3dscene's screenshots";
}

// The language level and gamma the file declares keep the colours that
// POV-Ray gives a file without them (its older, uncorrected behaviour).
TEST_F(RenderTest, PovrayColoursStayAsWithoutTheVersionLine) {
    if (!Have_Program("povray")) GTEST_SKIP() << "povray is not installed";
    RenderScene s;
    Primitives(&s);
    RenderImage declared, legacy;
    ASSERT_TRUE(Povray("declared", &declared));
    std::string text = Read_Whole_File(Fixture_Path("declared.pov"));
    const std::string header = "#version 3.7;\nglobal_settings { assumed_gamma srgb }\n";
    size_t at = text.find(header);
    ASSERT_NE(std::string::npos, at);
    text.erase(at, header.size());
    std::string path = Fixture_Path("legacy.pov");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    fputs(text.c_str(), file);
    fclose(file);
    std::string log;
    ASSERT_TRUE(Render_Povray(path, Fixture_Path("legacy.ppm"), kWidth, kHeight, &log)) << log;
    ASSERT_TRUE(Read_PPM(Fixture_Path("legacy.ppm"), &legacy));
    ASSERT_EQ(legacy.rgb.size(), declared.rgb.size());
    int worst = 0;
    for (size_t i = 0; i < legacy.rgb.size(); i++)
        worst = std::max(worst, abs((int)legacy.rgb[i] - (int)declared.rgb[i]));
    EXPECT_LE(worst, 1);
}

// A mirrored mesh faces outward and is lit like its twin.
TEST_F(RenderTest, MirroredMeshIsLitLikeItsTwin) {
    RenderScene s;
    Mirrored_Mesh(&s);
    RenderImage image;
    if (!View3dscene("mirrored", &image)) GTEST_SKIP() << "view3dscene cannot run here";
    double plain[3], mirrored[3];
    Hue_Mean(image, RED, plain);
    Hue_Mean(image, GREEN, mirrored);
    EXPECT_NEAR(plain[0], mirrored[1], 12) << "red " << plain[0] << ", green " << mirrored[1];
}

// A directional light shining down lights the top of a cube, in the VRML
// browser as in the editor (and in POV-Ray, which takes it as a point light
// where it stands).
TEST_F(RenderTest, DirectionalLightShinesWhereItPoints) {
    Set_Camera(Vec(6, -8, 7), 60, 45);
    current_scene.ambient_light.red = current_scene.ambient_light.green =
        current_scene.ambient_light.blue = 0.3f;
    RenderScene s;
    Add(&s, cube_obj, "Cube_1", Placed(Diagonal(1, 1, 1), Vec(0, 0, 0)), RED);
    ObjectInstance *sun = Fixture_Main(dirlight_obj, "Sun");
    Transform_Instance(sun, Placed(Diagonal(1, 1, 1), Vec(0, 0, 5)), 1);
    sun->attributes->defined = 1;
    sun->attributes->intensity = {1, 1, 1};
    // It travels from its origin towards its vertex 0: down.
    ASSERT_LT(sun->world_vertices[0].z, sun->world_vertices[5].z);

    // The middle of the top face and of the face towards the camera.
    auto pixel_of = [](Vector p) {
        Viewport viewport;
        Init_Viewport(&viewport);
        Camera_To_Viewport(&current_scene.camera, &viewport);
        ViewVertex v;
        Convert_World_To_View(&p, &v, 1, &viewport);
        Convert_View_To_Screen(&v, 1, &viewport, kWidth, kHeight, viewport.magnification);
        return std::make_pair((int)v.sx, (int)v.sy);
    };
    auto top = pixel_of(Vec(0, 0, 1)), side = pixel_of(Vec(0, -1, 0));
    testing::internal::CaptureStderr();  // POV-Ray's notice about the light
    RenderImage pov;
    bool have_pov = Have_Program("povray") && Povray("sun", &pov);
    testing::internal::GetCapturedStderr();
    if (have_pov) {
        EXPECT_GT(pov.At(top.first, top.second)[0], pov.At(side.first, side.second)[0] + 30);
    }
    RenderImage vrml;
    if (!View3dscene("sun", &vrml)) GTEST_SKIP() << "view3dscene cannot run here";
    EXPECT_GT(vrml.At(top.first, top.second)[0], vrml.At(side.first, side.second)[0] + 30)
        << "top " << (int)vrml.At(top.first, top.second)[0] << ", side "
        << (int)vrml.At(side.first, side.second)[0];
}

// The browser shows the scene by its own lights, with colours close to
// POV-Ray's: no headlight and no full ambient light wash them out.
TEST_F(RenderTest, VrmlColoursCompareWithPovray) {
    if (!Have_Program("povray")) GTEST_SKIP() << "povray is not installed";
    Set_Camera(Vec(8, -6, 5), 50, 40);
    RenderScene s;
    Add(&s, cylinder_obj, "Cylinder_1", Placed(Diagonal(1.5, 1.5, 1.5), Vec(0, 0, 0)), BLUE);
    s.objects[0].instance->attributes->colour = {0.2f, 0.3f, 0.9f};
    Light_At(Vec(8, -6, 9));
    RenderImage pov, vrml;
    ASSERT_TRUE(Povray("colours", &pov));
    if (!View3dscene("colours", &vrml)) GTEST_SKIP() << "view3dscene cannot run here";
    double a[3], b[3];
    Hue_Mean(pov, BLUE, a);
    Hue_Mean(vrml, BLUE, b);
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(a[c], b[c], 30)
            << "channel " << c << ": povray " << a[0] << " " << a[1] << " " << a[2]
            << ", view3dscene " << b[0] << " " << b[1] << " " << b[2];
}

// The one rule for the picture: the horizontal angle spans the image's
// width; the vertical one follows from the image's shape, and stands as
// typed only where no shape is known.
TEST_F(RenderTest, PictureFollowsTheHorizontalAngle) {
    struct Case {
        float hfov, vfov;
        uint16_t width, height;
        int16_t window_width, window_height;
        double expected_vfov;
    } cases[] = {
        {90, 90, 160, 120, 0, 0, 73.7398},   {90, 30, 160, 120, 0, 0, 73.7398},
        {60, 45, 640, 480, 0, 0, 46.8264},   {30, 50, 100, 200, 0, 0, 56.3736},
        {60, 10, 0, 0, 400, 400, 60},                                   // the main view's shape
        {60, 10, 300, 0, 400, 100, 21.7868}, {60, 10, 0, 0, 0, 0, 10},  // no shape known
    };
    for (const Case &c : cases) {
        Camera cam;
        Init_Camera(&cam);
        cam.hfov = c.hfov;
        cam.vfov = c.vfov;
        cam.image_width = c.width;
        cam.image_height = c.height;
        main_window.width = c.window_width;
        main_window.height = c.window_height;
        double hfov, vfov;
        Camera_Picture_Fov(&cam, &hfov, &vfov);
        EXPECT_DOUBLE_EQ(c.hfov, hfov);
        EXPECT_NEAR(c.expected_vfov, vfov, 1e-4)
            << c.hfov << " " << c.vfov << " " << c.width << "x" << c.height;
    }
    main_window.width = main_window.height = 0;
}

}  // namespace
