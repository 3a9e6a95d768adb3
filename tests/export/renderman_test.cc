// The RenderMan back end: the file's sections for a scene of every primitive
// and light, the camera statements, light numbering and colours, surfaces,
// aliases, compound bases, the image name and write failures.
#include "export/export_scene_fixture.h"

#include <string>

#include "export/renderman.h"
#include "objects/declarations.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

namespace {

// The helpers form one path: Export fills a request from the current scene, Export_Request sends
// it through Export_Dispatch into scene.rib, and the tests search the text read back. Tests that
// must change the request first, for instance to add a light, fill their own and call
// Export_Request directly.
class RenderManExportTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        Set_Popups_Suppressed(1);
    }
    // The preview path: no dialog, the image is always preview.tif.
    std::string Export(int *result = nullptr, InstanceList list = *main_window.all_instances) {
        // The default list is evaluated anew at each call, so it holds whatever the test has put
        // in the scene by then. Build or change the scene before calling Export.
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, Renderman, list);
        return Export_Request(&scene, result);
    }
    // Nothing here closes the file after Export_Dispatch has it, yet the text is read back at
    // once, so this relies on the dispatch having finished with the file. If the file cannot be
    // opened the text is empty and *result keeps its old value.
    std::string Export_Request(ExportScene *scene, int *result = nullptr) {
        std::string path = Fixture_Path("scene.rib");
        FILE *file = fopen(path.c_str(), "w");
        if (!file) return "";
        int r = Export_Dispatch(file, path.c_str(), scene, 1);
        if (result) *result = r;
        return Read_Whole_File(path);
    }
    // The attribute block that starts with "# name\n", up to its "AttributeEnd\n\n".
    static std::string Block(const std::string &text, const std::string &name) {
        // The newline and AttributeBegin are part of the search, so a name that merely begins with
        // the wanted one does not match, nor does a comment that opens no block.
        size_t start = text.find("# " + name + "\nAttributeBegin\n");
        if (start == std::string::npos) return "";
        // This is the first end followed by an empty line, not the matching one. For a compound
        // object the block therefore stops at the end of its first inner object, and what follows
        // must be looked for in the whole text.
        size_t end = text.find("AttributeEnd\n\n", start);
        // The 14 is the length of the closing line with its empty line, so the end is included. A
        // block that is never closed gives all the remaining text.
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 14 - start);
    }
};

TEST_F(RenderManExportTest, SectionsInOrder) {
    Build_Export_Scene();
    // The declarations carry quotes and an ampersand, which must reach the file unchanged.
    Set_Declarations(&current_scene, Renderman, "Option \"searchpath\" \"shader\" \".:&\"", 0);
    int result = 0;
    std::string text = Export(&result);
    EXPECT_EQ(1, result);
    ASSERT_EQ(0u, text.find("# File produced by Kivo version 1.01\n# "));
    // The date is the 24-character calendar form; an empty line follows.
    size_t date = text.find('\n') + 1;
    // The 2 stands for the "# " that opens the second line. The text sought begins with the
    // newline that ends the date, so any longer or shorter date moves it and fails the check.
    EXPECT_EQ(date + 2 + 24,
              text.find("\n\nDisplay \"preview.tif\" \"file\" \"rgba\"\nFormat 32 24 1\n"));
    size_t world = text.find("WorldBegin\n");
    size_t declarations = text.find("Option \"searchpath\" \"shader\" \".:&\"\n");
    size_t ambient = text.find("LightSource \"ambientlight\" 1");
    size_t first_object = text.find("# Cube_1\n");
    ASSERT_NE(std::string::npos, world);
    EXPECT_LT(text.find("Transform [ "), world);
    // "WorldBegin\n" has 11 characters, so the declarations must follow it with nothing in
    // between.
    EXPECT_EQ(world + 11, declarations);
    EXPECT_LT(declarations, ambient);
    EXPECT_LT(ambient, first_object);
    // "WorldEnd\n" has 9 characters. As find gives the first match, this proves both that it ends
    // the file and that it occurs nowhere earlier.
    EXPECT_EQ(text.size() - 9, text.find("WorldEnd\n"));
    // Nothing of the construction layer, at the top or inside the CSG tree.
    EXPECT_EQ(std::string::npos, text.find("Construction_1"));
    EXPECT_EQ(std::string::npos, text.find("leaf_excluded"));
    // Every block is closed.
    EXPECT_EQ(Count_Of(text, "AttributeBegin\n"), Count_Of(text, "AttributeEnd\n"));
    EXPECT_EQ(Count_Of(text, "SolidBegin "), Count_Of(text, "SolidEnd\n"));
}

// The "fov" of a RenderMan perspective belongs to the shorter side of the image. At 640 by 480
// that is the height: 2 atan(tan 30 * 480 / 640) = 46.8264. At 100 by 200 it is the width, so the
// horizontal 30 is written as it stands.
TEST_F(RenderManExportTest, CameraStatements) {
    struct Case {
        float hfov, vfov;
        uint16_t width, height;
        const char *expected;
    } cases[] = {
        // The picture of the camera view: 60 degrees across 640 pixels make
        // 46.8 across 480, whatever the camera's own vertical angle.
        {60, 45, 640, 480,
         "Format 640 480 1\nProjection \"perspective\" \"fov\" 46.8264\nFrameAspectRatio "
         "1.33333\n"},
        {30, 50, 100, 200,
         "Format 100 200 1\nProjection \"perspective\" \"fov\" 30\nFrameAspectRatio 0.5\n"},
        // No size known: the typed angles give the shape of an image 640
        // pixels wide, or of the one side that is known.
        {40, 40, 0, 0,
         "Format 640 640 1\nProjection \"perspective\" \"fov\" 40\nFrameAspectRatio 1\n"},
        {60, 45, 300, 0,
         "Format 300 215 1\nProjection \"perspective\" \"fov\" 45\nFrameAspectRatio 1.39535\n"},
        {60, 45, 0, 215,
         "Format 300 215 1\nProjection \"perspective\" \"fov\" 45\nFrameAspectRatio 1.39535\n"},
    };
    // In the rows with one side known, the typed angles give the shape tan 30 / tan 22.5 =
    // 1.39385. A width of 300 makes a height of 215.2, written as 215, and a height of 215 makes a
    // width of 299.7, written as 300. The aspect ratio is then taken from the whole pixels: 300 /
    // 215 = 1.39535.
    for (const Case &c : cases) {
        Camera cam;
        Init_Camera(&cam);
        cam.location = Vec(0, 0, 5);
        cam.look_at = Vec(0, 0, 0);
        // The length of 3 is on purpose: the expected matrix has a 1 in that place, so the up
        // vector must be brought to unit length and must not scale the picture.
        cam.up = Vec(0, 3, 0);
        cam.hfov = c.hfov;
        cam.vfov = c.vfov;
        cam.image_width = c.width;
        cam.image_height = c.height;
        std::string path = Fixture_Path("camera.rib");
        FILE *file = fopen(path.c_str(), "w");
        ASSERT_TRUE(file);
        Write_RIB_Camera(file, cam);
        // The file must be closed before it is read back, or buffered text could be absent.
        fclose(file);
        // Undefined cameras are written all the same; the eye goes to the
        // origin, y up, z into the scene.
        EXPECT_EQ(
            std::string(c.expected) + "Transform [ 1 0 0 0.0 0 1 0 0.0 0 0 -1 0.0 0 0 5 1.0 ]\n\n",
            Read_Whole_File(path));
    }
}

// This checks what the matrix does instead of its digits: the location must go to the origin and
// the point looked at onto the positive z axis, at its true distance. The oblique view gives every
// axis a share in the result.
TEST_F(RenderManExportTest, CameraTransformMapsEyeAndAim) {
    Camera cam;
    Init_Camera(&cam);
    cam.location = Vec(20, -15, 10);
    cam.look_at = Vec(1, 2, 3);
    cam.up = Vec(0, 0, 1);
    cam.eye_distance = 2;
    // The second round replaces the up vector with the viewing direction itself, where a cross
    // product of the two is zero and gives no sideways axis.
    for (int parallel = 0; parallel < 2; parallel++) {
        // An up along the view has no frame of its own; one is made up.
        if (parallel) cam.up = VSub(cam.look_at, cam.location);
        std::string path = Fixture_Path("camera.rib");
        FILE *file = fopen(path.c_str(), "w");
        ASSERT_TRUE(file);
        Write_RIB_Camera(file, cam);
        fclose(file);
        std::string text = Read_Whole_File(path);
        double m[16];
        size_t at = text.find("Transform [ ");
        ASSERT_NE(std::string::npos, at);
        // "Transform [ " has 12 characters, so p starts at the first number.
        const char *p = text.c_str() + at + 12;
        for (int i = 0; i < 16; i++) {
            char *end;
            m[i] = strtod(p, &end);
            // strtod skips blanks and leaves end at p when it finds no number, so a matrix with
            // fewer than 16 numbers, or with a word such as a bracket among them, stops the test
            // here.
            ASSERT_NE(p, end);
            p = end;
        }
        // Row vectors: p' = p · M.
        auto apply = [&](Vector v) {
            // The translation is in elements 12 to 14. The fourth column is left out, as it only
            // matters for a matrix that is not affine.
            return Vec(v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12],
                       v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
                       v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]);
        };
        Vector eye = apply(cam.location);
        Vector aim = apply(cam.look_at);
        EXPECT_NEAR(0, VMod(eye), 1e-9);
        EXPECT_NEAR(0, aim.x, 1e-9);
        EXPECT_NEAR(0, aim.y, 1e-9);
        // The offset is (-19, 17, -7), so the depth must be sqrt(699), about 26.44. The eye
        // distance of 2 set above must not scale it.
        EXPECT_NEAR(VMod(VSub(cam.look_at, cam.location)), aim.z, 1e-9);
        // Only the first round has an up vector to hold the result to; a made-up one may turn the
        // picture any way about the view.
        if (!parallel) {
            Vector above = apply(VAdd(cam.location, Vec(0, 0, 1)));
            EXPECT_GT(above.y, 0);
        }
    }
}

TEST_F(RenderManExportTest, LightsNumberedWithIlluminate) {
    ExportFixtureScene s = Build_Export_Scene();
    // Uneven channels show a swapped or dropped colour, and the black area light shows that a
    // light without intensity is still written and still takes its number.
    s.light->attributes->intensity = {0.5f, 1, 0.25f};
    s.arealight->attributes->intensity = {0, 0, 0};
    std::string text = Export();
    size_t lights =
        text.find("LightSource \"ambientlight\" 1 \"lightcolor\" [ 1.000000 0.500000 0.000000 ]\n");
    // The messages below cut the text from this position, and substr throws when it is npos, so
    // the test must stop here if the ambient light is absent.
    ASSERT_NE(std::string::npos, lights);
    EXPECT_NE(std::string::npos,
              text.find("LightSource \"pointlight\" 2 \"lightcolor\" [ 0.5 1 0.25 ] \"intensity\" "
                        "1.000000 \"from\" [ 5 5 5 ]\n\n"));
    // Half-angle 30 degrees and radius 1.5: delta half the cone angle.
    EXPECT_NE(std::string::npos,
              text.find("LightSource \"spotlight\" 3 \"lightcolor\" [ 1 1 1 ] \"intensity\" 1 "
                        "\"from\" [ 0 0 6 ] \"to\" [ 0 0 4.26794919243112 ] \"coneangle\" 0.523599 "
                        "\"conedeltaangle\" 0.261799 \"beamdistribution\" 10\n\n"))
        << text.substr(lights, 2000);
    // No standard shader lights from an area: a point light at its middle.
    EXPECT_NE(std::string::npos,
              text.find("LightSource \"pointlight\" 4 \"lightcolor\" [ 0 0 0 ] \"intensity\" "
                        "0.000000 \"from\" [ -4 0 6 ]\n\n"))
        << text.substr(lights, 2000);
    EXPECT_EQ(std::string::npos, text.find("AreaLightSource"));
    // The distant light's newline is the one after every light.
    size_t distant = text.find("LightSource \"distantlight\" 5 ");
    // The other lights are followed by an empty line, this one by a single newline, so the
    // character after its line must not be another newline.
    ASSERT_NE(std::string::npos, distant);
    size_t distant_end = text.find('\n', distant);
    EXPECT_NE('\n', text[distant_end + 1]);
    // The aggregate's light, under the aggregate's transformation.
    EXPECT_NE(std::string::npos,
              text.find("AttributeBegin\nConcatTransform [ 1 0 0 0.0 -0 1 0 0.0 0 0 2.5 0.0 10 0 0 "
                        "1.0 ]\nLightSource \"pointlight\" 6 "));
    EXPECT_NE(std::string::npos,
              text.find("AttributeEnd\nIlluminate 2 1\nIlluminate 3 1\nIlluminate 4 1\n"
                        "Illuminate 5 1\nIlluminate 6 1\n# "));
    // Numbers run in one sequence through the aggregate: ambient 1, point 2, spot 3, area 4,
    // distant 5 and the member light 6. A light made inside an attribute block goes out when the
    // block ends, which is why the Illuminate lines come after it.
    EXPECT_EQ(std::string::npos, text.find("Illuminate 7"));
    // The lights section alone, into a record of its own: it ends at the
    // number after the last light.
    RIBExport rib = {1};
    FILE *sink = fopen("/dev/null", "w");
    ASSERT_NE(nullptr, sink);
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, Renderman, *main_window.all_instances);
    Write_RIB_Lights(sink, &rib, &scene);
    fclose(sink);
    // The record starts at 1, and six lights move it on to 7.
    EXPECT_EQ(7, rib.RIB_Light_Number);
}

// The expected values agree with a delta of (radius - 1) times the cone angle: radius 1 gives 0,
// and 1.5 gives half the cone. Inverting turns 30 degrees into 120, which is 2.0944, with a delta
// of 1.0472.
TEST_F(RenderManExportTest, SpotlightConeAndInvert) {
    struct Case {
        float radius;
        int invert;
        const char *expected;
    } cases[] = {
        {1, 0, "\"to\" [ 0 0 4.26794919243112 ] \"coneangle\" 0.523599 \"conedeltaangle\" 0 "},
        // Inverted: a right angle wider, pointing away from the rim.
        {1.5f, 1, "\"to\" [ 0 0 7 ] \"coneangle\" 2.0944 \"conedeltaangle\" 1.0472 "},
    };
    // Each row changes the spotlight's attributes, so the scene is built afresh for it and cleared
    // afterwards; otherwise the second row would start from the first one's objects.
    for (const Case &c : cases) {
        ExportFixtureScene s = Build_Export_Scene();
        s.spotlight->attributes->radius = c.radius;
        s.spotlight->attributes->invert = (unsigned char)c.invert;
        InstanceList list = NULL;
        Append_Element(&list, s.spotlight);
        std::string text = Export(nullptr, list);
        EXPECT_NE(std::string::npos, text.find(c.expected)) << text;
        Free_List(list);
        Reset_Scene_State();
        Camera_Object_Create();
    }
}

TEST_F(RenderManExportTest, SceneWithoutLightsHasNoIlluminate) {
    ExportFixtureScene s = Build_Export_Scene();
    InstanceList list = NULL;
    Append_Element(&list, s.cube);
    // An aggregate holding no light still opens and closes its block.
    AggregateData *group = (AggregateData *)s.group->tree;
    // The link is taken out of the group before the instance is freed, so the export never walks
    // over a freed member.
    Delete_Element(Find_Element(s.member_light, group->members));
    Free_Instance(s.member_light);
    Append_Element(&list, s.group_object);
    std::string text = Export(nullptr, list);
    EXPECT_NE(
        std::string::npos,
        text.find("]\nAttributeBegin\nConcatTransform [ 1 0 0 0.0 -0 1 0 0.0 0 0 2.5 0.0 10 0 "
                  "0 1.0 ]\nAttributeEnd\n# Cube_1\n"));
    EXPECT_EQ(std::string::npos, text.find("Illuminate"));
    // The one LightSource left is the ambient light, which is written without an Illuminate line.
    EXPECT_EQ(1u, Count_Of(text, "LightSource"));
    Free_List(list);
}

TEST_F(RenderManExportTest, ExtraLightFollowsAmbient) {
    ExportFixtureScene s = Build_Export_Scene();
    InstanceList list = NULL;
    Append_Element(&list, s.cube);
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, Renderman, list);
    ObjectInstance *extra =
        Create_Instance(&current_scene, current_scene.base_objects[light_obj], "extra");
    // The extra light is in no list and reaches the export only through this field. It takes
    // number 2, the first after ambient, and gets its Illuminate line like the scene's own lights.
    scene.extra_light = extra;
    std::string text = Export_Request(&scene);
    EXPECT_NE(std::string::npos, text.find("]\nLightSource \"pointlight\" 2 "));
    EXPECT_NE(std::string::npos, text.find("\n\nIlluminate 2 1\n# Cube_1\n"));
    // The test made this instance and frees it itself, once the export no longer needs it.
    Free_Instance(extra);
    Free_List(list);
}

TEST_F(RenderManExportTest, PrimitiveGeometry) {
    ExportFixtureScene s = Build_Export_Scene();
    std::string text = Export();
    struct Case {
        const char *name, *geometry;
    } cases[] = {
        {"Cube_1",
         "PointsPolygons [ 4 4 4 4 4 4 ] [ 0 3 2 1 4 5 6 7 0 4 7 3 1 2 6 5 0 1 5 4 2 3 7 "
         "6 ] \"P\" [ 1 1 1 -1 1 1 -1 -1 1 1 -1 1 1 1 -1 -1 1 -1 -1 -1 -1 1 -1 -1 ]\n"},
        {"Sphere_1", "Sphere 1 -1 1 360\n"},
        // Open without a target text: open, as in every export.
        {"Cylinder_1", "Cylinder 1 -1 1 360\n"},
        {"Cone_1", "Translate 0 0 -1\nCone 2 1 360\nDisk 0 1 360\n"},
        {"Triangle_1", "Polygon \"P\" [ 0 0 0 0.666666666666667 1 0 1 0 0 ]\n"},
        {"Plane_1", "Polygon \"P\" [ 10 10 0 -10 10 0 -10 -10 0 10 -10 0 ]\n"},
        {"Torus_1", "Torus 3.5 1.0 0.0 360.0 360.0\n"},
        {"Bezier_1", "Patch \"bicubic\" \"P\" [ "},
    };
    // The expected cone shows how a shape is fitted to the editor's: RenderMan's cone stands on z
    // = 0, so with height 2 it is moved down by 1 to span -1 to 1. The disk after it closes the
    // base at the same level.
    for (const Case &c : cases) {
        std::string block = Block(text, c.name);
        ASSERT_NE("", block) << c.name;
        size_t transform = block.find("ConcatTransform [ ");
        ASSERT_NE(std::string::npos, transform) << c.name;
        // The geometry closes the block, after the transformation (and after
        // the surface when that is bound in object space).
        size_t geometry = block.find(std::string("\n") + c.geometry);
        ASSERT_NE(std::string::npos, geometry) << c.name << "\n" << block;
        EXPECT_LT(transform, geometry) << c.name;
        // The Bezier row holds only the opening of its statement, so its end cannot be compared;
        // its points are counted below.
        if (strcmp(c.name, "Bezier_1")) {
            // The match begins at the newline before the geometry, hence the + 1. The geometry
            // must end exactly where the 14 characters of the closing lines start, so nothing may
            // be written after it.
            EXPECT_EQ(block.size() - 14, geometry + 1 + strlen(c.geometry)) << c.name;
        }
        EXPECT_EQ("AttributeEnd\n\n", block.substr(block.size() - 14)) << c.name;
    }
    std::string bezier = Block(text, "Bezier_1");
    size_t points = bezier.find("Patch \"bicubic\" \"P\" [ ");
    // The 22 is the length of the opening words up to and including the blank after the bracket.
    std::string list = bezier.substr(points + 22, bezier.find("]\n", points) - points - 22);
    // A bicubic patch has 16 points of 3 coordinates, and a blank after each number makes 48.
    EXPECT_EQ(48u, Count_Of(list, " "));
    // Lights write no object block.
    EXPECT_EQ(std::string::npos, text.find("# Light_1\n"));
    EXPECT_EQ(std::string::npos, text.find("# Dirlight_1\n"));
    (void)s;
}

TEST_F(RenderManExportTest, OpenCapsGoOnlyWithTheTargetText) {
    ExportFixtureScene s = Build_Export_Scene();
    for (ObjectInstance *instance : {s.cylinder, s.cone}) {
        instance->attributes->open = 1;
        instance->attributes->use_target_text = 1;
        instance->attributes->target_text[Renderman] = Strdup_Or_Exit("Surface \"matte\"");
    }
    std::string text = Export();
    std::string cylinder = Block(text, "Cylinder_1"), cone = Block(text, "Cone_1");
    // The target text takes the place of the generated plastic line but leaves the colour before
    // it, and both stay ahead of the transformation.
    EXPECT_NE(std::string::npos, cylinder.find("Color 1 0 0\nSurface \"matte\"\nConcat"));
    EXPECT_NE(std::string::npos, cylinder.find("Cylinder 1 -1 1 360\nAttributeEnd\n\n"));
    EXPECT_EQ(std::string::npos, cylinder.find("Disk"));
    EXPECT_EQ(std::string::npos, cone.find("Disk"));
}

TEST_F(RenderManExportTest, Surfaces) {
    ExportFixtureScene s = Build_Export_Scene();
    // Roughness is written as the reciprocal of the specular power: 20 gives 0.05, and the cube's
    // 0.0333333 is 1 / 30. Zero has no reciprocal, so this plane covers the fallback of 0.1.
    s.plane->attributes->specular_power = 0;
    s.cone->attributes->specular_power = 20;
    s.torus->attributes->target_text[Renderman] = Strdup_Or_Exit("Surface \"wood\"");
    std::string text = Export();
    // Generated plastic, before the transformation.
    EXPECT_EQ(
        0u, Block(text, "Cube_1")
                .find("# Cube_1\nAttributeBegin\nAttribute \"identifier\" \"name\" [ \"Cube_1\" ]\n"
                      "Color 0.25 0.5 0.75\nSurface \"plastic\" \"Ka\" 1.0 \"Kd\" 0.5 \"Ks\" 0.25 "
                      "\"roughness\" 0.0333333\nConcatTransform"));
    // Without a specular power, plastic's own default roughness: it
    // divides by it.
    EXPECT_NE(std::string::npos, Block(text, "Plane_1").find("\"roughness\" 0.1\n"));
    EXPECT_NE(std::string::npos, Block(text, "Cone_1").find("\"roughness\" 0.05\n"));
    // Undefined: the identifier alone.
    EXPECT_EQ(
        0u,
        Block(text, "Sphere_1")
            .find("# Sphere_1\nAttributeBegin\nAttribute \"identifier\" \"name\" [ \"Sphere_1\" "
                  "]\nConcatTransform"));
    // Texture in object space: after the transformation; the target text
    // replaces the plastic, not the colour.
    std::string torus = Block(text, "Torus_1");
    size_t transform = torus.find("ConcatTransform");
    EXPECT_NE(std::string::npos,
              torus.find("Attribute \"identifier\" \"name\" [ \"Torus_1\" ]\nColor 0 0 1\nSurface "
                         "\"wood\"\nTorus ",
                         transform));
    // Searching for "plastic" makes sure the target text replaced the generated surface and was
    // not just added to it.
    EXPECT_EQ(std::string::npos, torus.find("plastic"));
}

TEST_F(RenderManExportTest, AliasReplacesOnlyTheGeometry) {
    ExportFixtureScene s = Build_Export_Scene();
    // The words in brackets look like a placeholder, but must come out as typed: the
    // transformation is written as its own statement before the alias.
    Export_Fixture_Alias(s.aliased, Renderman, "Sphere 0.5 -0.5 0.5 360 (*transform*)\n");
    std::string block = Block(Export(), "Aliased_1");
    EXPECT_EQ(0u, block.find("# Aliased_1\nAttributeBegin\nAttribute \"identifier\" \"name\" [ "
                             "\"Aliased_1\" ]\nColor 0.9 0.1 0.1\nSurface \"plastic\""));
    size_t transform = block.find("ConcatTransform [ ");
    ASSERT_NE(std::string::npos, transform);
    // The alias must begin on the very next line after the transformation and be the last thing in
    // the block, so none of the object's own geometry is left beside it.
    EXPECT_EQ(block.find('\n', transform) + 1,
              block.find("Sphere 0.5 -0.5 0.5 360 (*transform*)\nAttributeEnd\n\n"));
}

TEST_F(RenderManExportTest, CompoundBases) {
    ExportFixtureScene s = Build_Export_Scene();
    std::string text = Export();
    // The CSG tree without its construction leaf: the union keeps one operand.
    std::string blob = Block(text, "Blob_1");
    // Block stops at the end of leaf_a, so this text holds only the start of the tree. The second
    // operand and the closing lines are looked for in the whole text.
    size_t difference =
        blob.find("SolidBegin \"difference\"\nSolidBegin \"primitive\"\n# leaf_a\n");
    EXPECT_NE(std::string::npos, difference) << blob;
    EXPECT_EQ(std::string::npos, blob.find("union"));
    // leaf_b follows leaf_a directly as a primitive: a union left with one operand writes that
    // operand alone, with no solid of its own around it.
    EXPECT_NE(std::string::npos, text.find("AttributeEnd\n\nSolidEnd\nSolidBegin \"primitive\"\n# "
                                           "leaf_b\n"));
    // From the inside out, these lines close the last leaf, its primitive, the difference and the
    // block of the whole object.
    EXPECT_NE(std::string::npos, text.find("AttributeEnd\n\nSolidEnd\nSolidEnd\nAttributeEnd\n\n"));
    // Each face of the mesh: one polygon with normals.
    size_t mesh = text.find("# Mesh_1\n");
    ASSERT_NE(std::string::npos, mesh);
    std::string mesh_text = text.substr(mesh, text.find("AttributeEnd\n\n", mesh) - mesh);
    Wireframe *w = s.mesh->triangulated_wireframes[0];
    EXPECT_EQ((size_t)w->num_faces, Count_Of(mesh_text, "Polygon \"P\" [ "));
    EXPECT_EQ((size_t)w->num_faces, Count_Of(mesh_text, "] \"N\" [ "));
    // The aggregate's members inside its block; its light is not an object.
    size_t group = text.find("# Group_1\n");
    size_t member = text.find(
        "# member_sphere\nAttributeBegin\nAttribute \"identifier\" \"name\" "
        "[ \"member_sphere\" ]\nConcatTransform");
    EXPECT_LT(group, member);
    EXPECT_EQ(std::string::npos, text.find("# member_light"));
    // The empty line between the two ends shows that the member closes its own block first and the
    // aggregate's block closes after it.
    EXPECT_NE(std::string::npos,
              text.find("Sphere 1 -1 1 360\nAttributeEnd\n\nAttributeEnd\n\n", member));
}

TEST_F(RenderManExportTest, WireframeFaceSurfaces) {
    // The test edits this triangulated copy and frees it at the end, so the cube base shared by
    // the scene keeps its faces as they were.
    Wireframe *w =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    Attributes *a = New_Attributes(NULL, 1);
    a->defined = 1;
    a->colour = {1, 0, 0};
    a->specular_power = 0;
    // The face only points at its surface. The wireframe's own table is grown by one entry to list
    // the same surface, so face and table must be changed together.
    w->faces[1].attributes = a;
    w->attributes = (Attributes **)Realloc_Or_Exit(
        w->attributes, sizeof(Attributes *) * (size_t)(w->num_attributes + 1));
    w->attributes[w->num_attributes++] = a;
    std::string path = Fixture_Path("mesh.rib");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    Write_RIB_Wireframe(file, w, "Mesh");
    fclose(file);
    std::string text = Read_Whole_File(path);
    EXPECT_EQ(1u, Count_Of(text, "AttributeBegin\n"));
    // The identifier is the mesh's name and the index of the face, here face 1.
    size_t block = text.find(
        "AttributeBegin\nAttribute \"identifier\" \"name\" [ \"Mesh.1\" ]\n"
        "Color 1 0 0\n");
    ASSERT_NE(std::string::npos, block);
    // Face 0 comes first and has no surface of its own, so exactly one polygon stands before the
    // block. The check after this one has the next polygon follow outside the block, so the red
    // colour does not spread to it.
    EXPECT_EQ(1u, Count_Of(text.substr(0, block), "Polygon"));
    EXPECT_NE(std::string::npos, text.find("]\nAttributeEnd\nPolygon", block));
    Free_Wireframe(w);
}

TEST_F(RenderManExportTest, DefaultImageNames) {
    struct Case {
        const char *rib, *image;
    } cases[] = {
        {"scenes/room.rib", "room.tif"}, {"a.b.rib", "a.b.tif"}, {"noext", "noext.tif"},
        {"dir.d/scene", "scene.tif"},    {NULL, "image.tif"},    {"/x/", ".tif"},
    };
    // The directory goes first and then the last extension, so the dot in "dir.d" is not taken for
    // one and "a.b.rib" keeps "a.b". A path that ends in a slash leaves an empty stem.
    for (const Case &c : cases) {
        char buffer[64];
        RenderMan_Default_Image_Name(c.rib, buffer, sizeof buffer);
        EXPECT_STREQ(c.image, buffer) << (c.rib ? c.rib : "(none)");
    }
    // A short buffer keeps the extension and cuts the stem.
    char small[8];
    // Eight bytes hold 7 characters and the terminating zero: 4 go to ".tif", so 3 are left for
    // the stem.
    RenderMan_Default_Image_Name("/d/longname.rib", small, sizeof small);
    EXPECT_STREQ("lon.tif", small);
}

TEST_F(RenderManExportTest, ImageNameAndNamesAreQuotedSafely) {
    ExportFixtureScene s = Build_Export_Scene();
    // The name tries to end the world early. In a quoted string the quotes and the newline must be
    // escaped; in a comment line the newline must become a blank, or the rest of the name would be
    // read as a statement.
    Replace_String(&s.cube->name, "Cube \"1\"\nWorldEnd");
    InstanceList list = NULL;
    Append_Element(&list, s.cube);
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, Renderman, list);
    std::string path = Fixture_Path("named.rib");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_TRUE(file);
    // Write_RenderMan is called directly because it takes the image name as an argument. Unlike
    // after Export_Dispatch, the test closes the file itself.
    Write_RenderMan(file, "my \"pic\".tif", &scene, 0);
    fclose(file);
    std::string text = Read_Whole_File(path);
    EXPECT_NE(std::string::npos, text.find("Display \"my \\\"pic\\\".tif\" \"file\" \"rgba\"\n"));
    EXPECT_NE(std::string::npos, text.find("# Cube \"1\" WorldEnd\nAttributeBegin\n"));
    EXPECT_NE(std::string::npos, text.find("[ \"Cube \\\"1\\\"\\nWorldEnd\" ]\n"));
    // The only WorldEnd on a line of its own is the real one at the end of the file.
    EXPECT_EQ(1u, Count_Of(text, "\nWorldEnd\n"));
    Free_List(list);
}

// What the image-name dialog is asked for, and what it answers.
std::string image_name_asked_for;
const char *image_name_answer = NULL;

// This stands in for the dialog: it records the file name it was asked about and returns the
// prepared answer, where NULL means cancelled. The test for NULL is needed because a std::string
// cannot be assigned from a null pointer.
const char *Answer_Image_Name(const char *rib_name) {
    image_name_asked_for = rib_name ? rib_name : "(none)";
    return image_name_answer;
}

TEST_F(RenderManExportTest, ImageNameIsAskedOfTheFloorAbove) {
    Build_Export_Scene();
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, Renderman, *main_window.all_instances);
    // Nobody to ask counts as a cancel: nothing written, and a result that
    // lets no file be replaced by it.
    int result = -1;
    // No hooks are set yet. The result starts at -1, so the 0 checked below must have been written
    // by the export.
    std::string text = Export_To_Text(&scene, "cancelled.rib", &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ("", text);

    // The hooks are handed over by pointer, so the record is static and stays valid for as long as
    // it may be used.
    static const RenderManExportHooks hooks = {Answer_Image_Name};
    Set_RenderMan_Export_Hooks(&hooks);
    image_name_answer = "asked picture.tif";
    text = Export_To_Text(&scene, "asked.rib", &result);
    EXPECT_EQ(1, result);
    EXPECT_EQ(Fixture_Path("asked.rib"), image_name_asked_for);
    EXPECT_NE(std::string::npos, text.find("Display \"asked picture.tif\""));

    // This time there is somebody to ask, and the refusal must look the same to the caller as
    // having nobody: result 0 and no text.
    image_name_answer = NULL;
    text = Export_To_Text(&scene, "cancelled again.rib", &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ("", text);

    // A preview never asks.
    image_name_asked_for.clear();
    // The hook is still set and would still answer, so an empty record of the question proves that
    // it was not called.
    text = Export(&result);
    EXPECT_EQ(1, result);
    EXPECT_EQ("", image_name_asked_for);
    EXPECT_NE(std::string::npos, text.find("Display \"preview.tif\""));
    // The hooks outlast this test unless they are removed. Only EXPECT checks stand above, which
    // do not leave the function, so this line is reached even when one of them fails.
    Set_RenderMan_Export_Hooks(NULL);
}

TEST_F(RenderManExportTest, WriteFailureIsReported) {
    // Opening /dev/full succeeds, but writing to it fails as on a full disk. As stdio buffers its
    // output, such an error may not show before the text is flushed.
    FILE *full = fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    Build_Export_Scene();
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, Renderman, *main_window.all_instances);
    EXPECT_EQ(0, Export_Dispatch(full, "/dev/full", &scene, 1));
}

}  // namespace
