// The Radiance back end: the project and scene files of whole scenes held to
// the format, the shapes each object becomes, the names derived from the
// export name, the options in the project and in scene files, and names
// that must not break the files.
#include "export/export_scene_fixture.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <string>

#include "export/radiance.h"
#include "export/radiance_checker.h"
#include "file_menus/load.h"
#include "files/radiance_options_writer.h"
#include "files/scene_writer.h"
#include "objects/geometry.h"

#include <float.h>
#include <math.h>

namespace {

class RadianceExportTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        Radiance_Options_Reset(&current_scene);
        main_window.width = 0;
        main_window.height = 0;
    }
    void TearDown() override {
        Radiance_Options_Reset(&current_scene);
        ExportTest::TearDown();
    }

    // Exports the main window's objects to leaf; the project and scene texts.
    int Export(const char *leaf, std::string *rif, std::string *rad, InstanceList list = nullptr) {
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, Radiance,
                            list ? list : *main_window.all_instances);
        int result = 0;
        testing::internal::CaptureStderr();
        *rif = Export_To_Text(&scene, leaf, &result);
        stderr_text = testing::internal::GetCapturedStderr();
        char *base = Radiance_Base_Name(Fixture_Path(leaf).c_str(), 0);
        *rad = Read_Whole_File(std::string(base) + ".rad");
        free(base);
        return result;
    }

    // Both files pass the format checkers; the parsed scene and project.
    void Check(const std::string &rif, const std::string &rad, RadianceScene *scene,
               std::map<std::string, std::string> *values = nullptr) {
        EXPECT_EQ("", Check_Radiance_Project(rif, values)) << rif;
        EXPECT_EQ("", Check_Radiance_Scene(rad, scene)) << rad;
    }

    std::string stderr_text;
};

TEST_F(RadianceExportTest, WholeSceneGivesValidFilesWithEveryKindOfObject) {
    ExportFixtureScene s = Build_Export_Scene();
    Export_Fixture_Alias(s.aliased, Radiance,
                         "(*attributes*) sphere aliased_ball\n0\n0\n4 0 -3 0 0.5\n");
    Set_Declarations(&current_scene, Radiance, "void plastic declared_red\n0\n0\n5 1 0 0 0 0", 0);
    s.torus->attributes->target_text[Radiance] = Strdup_Or_Exit("declared_red");
    std::string rif, rad;
    ASSERT_EQ(1, Export("scene.rif", &rif, &rad));
    RadianceScene scene;
    std::map<std::string, std::string> values;
    Check(rif, rad, &scene, &values);

    EXPECT_EQ("scene.oct", values["OCTREE"]);
    EXPECT_EQ("scene", values["PICTURE"]);
    EXPECT_EQ("scene.amb", values["AMBFILE"]);
    EXPECT_EQ("scene.rad", values["scene"]);
    EXPECT_EQ("32 24", values["RESOLUTION"]);

    // Round shapes stay round; the sheared or stretched ones become polygons.
    // Without a surface of its own the sphere gets the default surface:
    // Radiance would leave out a "void" one.
    ASSERT_NE(nullptr, scene.Find("Sphere_1", "sphere"));
    const RadiancePrimitive *fallback = scene.Find(scene.Find("Sphere_1")->modifier, "plastic");
    ASSERT_NE(nullptr, fallback) << scene.Find("Sphere_1")->modifier;
    Attributes *d = Default_Attributes();
    EXPECT_NEAR(d->colour.red * d->diffuse, fallback->reals[0], 1e-5);
    EXPECT_NE(nullptr, scene.Find("Cylinder_1", "cylinder"));
    EXPECT_NE(nullptr, scene.Find("Cone_1", "cone"));
    EXPECT_NE(nullptr, scene.Find("Cone_1_ring", "ring"));
    // Open without a Radiance text of its own: the plastic keeps the ends.
    EXPECT_NE(nullptr, scene.Find("Cylinder_1_ring", "ring"));
    for (const char *name : {"Cube_1.0", "Triangle_1.0", "Plane_1.0", "Torus_1.0", "Bezier_1.0",
                             "Blob_1.0", "Mesh_1.0", "Group_1.0"})
        EXPECT_NE(nullptr, scene.Find(name, "polygon")) << name;
    EXPECT_EQ("declared_red", scene.Find("Torus_1.0")->modifier);
    EXPECT_EQ(0u, scene.Find("Cube_1.0")->modifier.find("material_"));
    EXPECT_NE(nullptr, scene.Find("aliased_ball", "sphere"));
    EXPECT_EQ(0u, scene.Find("aliased_ball")->modifier.find("material_"));

    // Every light type, the aggregate's member light at its place in the world.
    EXPECT_NE(nullptr, scene.Find("Light_1_mat", "light"));
    EXPECT_NE(nullptr, scene.Find("Spotlight_1_mat", "spotlight"));
    EXPECT_NE(nullptr, scene.Find("Arealight_1", "polygon"));
    // A directional light is a distant source, named by the way back to it.
    EXPECT_NE(nullptr, scene.Find("Dirlight_1_mat", "light"));
    const RadiancePrimitive *sun = scene.Find("Dirlight_1", "source");
    ASSERT_NE(nullptr, sun);
    Vector back =
        VUnit(VSub(Export_World_Vertex(s.dirlight, 5), Export_World_Vertex(s.dirlight, 0)));
    EXPECT_NEAR(back.x, sun->reals[0], 1e-12);
    EXPECT_NEAR(back.z, sun->reals[2], 1e-12);
    EXPECT_EQ(std::string::npos, stderr_text.find("Directional light not supported by Radiance"));
    const RadiancePrimitive *member = scene.Find("member_light", "sphere");
    ASSERT_NE(nullptr, member);
    Vector at = TPoint(s.group_object->transform, s.member_light->transform.displacement);
    EXPECT_DOUBLE_EQ(at.x, member->reals[0]);
    EXPECT_DOUBLE_EQ(at.z, member->reals[2]);

    // The construction layer stays out.
    EXPECT_EQ(nullptr, scene.Find("Construction_1.0"));
    EXPECT_EQ(std::string::npos, rad.find("# Construction_1"));
    EXPECT_NE(std::string::npos, rad.find("#\n# Declarations\n#\nvoid plastic declared_red"));
}

TEST_F(RadianceExportTest, ProjectNamesComeFromTheExportName) {
    struct Case {
        const char *name;
        int preview;
        const char *base;
    } cases[] = {
        {"out.rif", 0, "out"},
        {"/tmp/x.RIF", 0, "/tmp/x.RIF"},
        {"x.rif.bak", 0, "x.rif.bak"},
        {"./scene", 0, "./scene"},
        {"dir/a.b/scene.rif", 0, "dir/a.b/scene"},
        {"/tmp/previewAbc.rif", 1, "/tmp/previewAbc.rif"},
    };
    for (const Case &c : cases) {
        char *base = Radiance_Base_Name(c.name, c.preview);
        EXPECT_STREQ(c.base, base) << c.name;
        free(base);
    }

    // A name with blanks and a line end still gives one word per value,
    // the scene file is the one the project names, and the user is told.
    Build_Export_Scene();
    std::string rif, rad;
    ASSERT_EQ(1, Export("my scene\nZONE = E.rif", &rif, &rad));
    RadianceScene scene;
    std::map<std::string, std::string> values;
    Check(rif, rad, &scene, &values);
    EXPECT_EQ("I ", values["ZONE"].substr(0, 2));
    EXPECT_EQ("my_scene_ZONE___E.rad", values["scene"]);
    EXPECT_FALSE(Read_Whole_File(Fixture_Path("my_scene_ZONE___E.rad")).empty());
    EXPECT_NE(std::string::npos, stderr_text.find("my_scene_ZONE___E.rad")) << stderr_text;
}

TEST_F(RadianceExportTest, ProjectStatementsFollowTheOptions) {
    Build_Export_Scene();
    current_scene.camera.location = Vec(1.23456, 0, 10);
    current_scene.camera.look_at = Vec(0, 0, 0);
    current_scene.camera.image_width = 0;
    current_scene.camera.image_height = 0;
    main_window.width = 640;
    main_window.height = 480;
    struct Case {
        const char *exposure, *indirect;
        int levels;
        const char *expect_exposure, *expect_indirect, *level;
    } cases[] = {
        {"", "abc", 1, nullptr, nullptr, "LOW"},
        {"2.5", "3", 2, "2.5", "3", "MEDIUM"},
        {"1.5x", "2 more", 3, "1.5", "2", "HIGH"},
        // Numbers rad or its programs cannot take: left out, and said.
        {"1e39", "12345678901234567890123456789", 1, nullptr, nullptr, "LOW"},
        {"0", "2147483647", 1, nullptr, nullptr, "LOW"},
        {"-200", "-2147483648", 1, nullptr, "-2147483648", "LOW"},
        {"-3", "2147483646", 1, "-3", "2147483646", "LOW"},
    };
    for (const Case &c : cases) {
        Set_Radiance_Options(&current_scene, 2, "a", c.exposure, c.levels, c.levels, c.levels,
                             c.indirect);
        std::string rif, rad;
        ASSERT_EQ(1, Export("opts.rif", &rif, &rad));
        RadianceScene scene;
        std::map<std::string, std::string> values;
        Check(rif, rad, &scene, &values);
        EXPECT_EQ(c.expect_exposure ? 1u : 0u, values.count("EXPOSURE")) << c.exposure;
        if (c.expect_exposure) {
            EXPECT_EQ(c.expect_exposure, values["EXPOSURE"]);
        }
        EXPECT_EQ(c.expect_indirect ? 1u : 0u, values.count("INDIRECT")) << c.indirect;
        if (c.expect_indirect) {
            EXPECT_EQ(c.expect_indirect, values["INDIRECT"]);
        }
        // A number out of range is named in a warning; a text that is no
        // number at all is left out without one.
        bool exposure_number = c.exposure[0] && !c.expect_exposure;
        bool indirect_number = c.indirect[0] != 'a' && !c.expect_indirect;
        EXPECT_EQ(exposure_number, stderr_text.find("Warning: The EXPOSURE value " +
                                                    std::string(c.exposure)) != std::string::npos)
            << stderr_text;
        EXPECT_EQ(indirect_number, stderr_text.find("Warning: The INDIRECT value " +
                                                    std::string(c.indirect)) != std::string::npos)
            << stderr_text;
        for (const char *level : {"VARIABILITY", "DETAIL", "QUALITY"})
            EXPECT_EQ(c.level, values[level]) << level;
        // The zone is the recomputed box, exterior.
        EXPECT_EQ("E ", values["ZONE"].substr(0, 2));
        char kind;
        double box[6];
        EXPECT_EQ(7, sscanf(values["ZONE"].c_str(), "%c %lf %lf %lf %lf %lf %lf", &kind, &box[0],
                            &box[1], &box[2], &box[3], &box[4], &box[5]));
        EXPECT_LE(box[0], 0);
        EXPECT_GE(box[1], 10);
        // A size never set is the window's; the view point keeps every digit.
        EXPECT_EQ("640 480", values["RESOLUTION"]);
        EXPECT_EQ(0u,
                  values["view"].find("kivo -vtv -vp 1.23456 0 10 -vd -1.23456 0 -10 -vu 0 0 1"))
            << values["view"];
    }
}

// What the options popup was shown, and what the user does there.
std::string options_zone_shown;
int options_answer = 1;

int Answer_Options(void) {
    options_zone_shown = current_scene.radiance_options.zone_text
                             ? current_scene.radiance_options.zone_text
                             : "(none)";
    if (options_answer)
        Set_Radiance_Options(&current_scene, 1, current_scene.radiance_options.zone_text, "", 3, 3,
                             3, "0");
    return options_answer;
}

TEST_F(RadianceExportTest, OptionsAreAskedOfTheFloorAboveOnceTheZoneIsKnown) {
    Build_Export_Scene();
    static const RadianceExportHooks hooks = {Answer_Options};
    Set_Radiance_Export_Hooks(&hooks);
    // The popup shows the scene's box and its answer is written.
    options_answer = 1;
    std::string rif, rad;
    EXPECT_EQ(1, Export("asked.rif", &rif, &rad));
    std::map<std::string, std::string> values;
    RadianceScene scene;
    Check(rif, rad, &scene, &values);
    EXPECT_EQ("I " + options_zone_shown, values["ZONE"]);
    EXPECT_EQ("HIGH", values["QUALITY"]);

    // Cancel: neither file is written, and the result keeps the user's file.
    options_answer = 0;
    EXPECT_EQ(0, Export("cancelled.rif", &rif, &rad));
    EXPECT_EQ("", rif);
    struct stat st;
    EXPECT_NE(0, stat(Fixture_Path("cancelled.rad").c_str(), &st));
    Set_Radiance_Export_Hooks(NULL);
}

TEST_F(RadianceExportTest, SceneExtentHoldsTheOrigin) {
    // No objects: a box around the origin, since rad refuses one without
    // depth.
    Radiance_Scene_Extent(nullptr);
    EXPECT_STREQ("-1 1 -1 1 -1 1", current_scene.radiance_options.zone_text);
    ObjectInstance *cube = Fixture_Main(cube_obj, "Box");
    Transformation t = TIdentity();
    t.matrix.x = Vec(1.5, 0, 0);
    t.matrix.z = Vec(0, 0, 1.5);
    t.displacement = Vec(3.5, 0, 1.5);
    Transform_Instance(cube, t, 1);
    Radiance_Scene_Extent(main_window.all_instances);
    EXPECT_STREQ("0 5 -1 1 0 3", current_scene.radiance_options.zone_text);
    t.displacement = Vec(123456, 0, 0);
    Transform_Instance(cube, t, 1);
    Radiance_Scene_Extent(main_window.all_instances);
    EXPECT_STREQ("0 1.2346e+05 -1 1 -1.5 1.5", current_scene.radiance_options.zone_text);
    // A flat scene: the axis without depth gets half the largest extent on
    // either side.
    Clear_Scene(&current_scene, 1);
    Fixture_Main(triangle_obj, "Flat");
    Radiance_Scene_Extent(main_window.all_instances);
    EXPECT_STREQ("0 1 0 0.70711 -0.5 0.5", current_scene.radiance_options.zone_text);
}

TEST_F(RadianceExportTest, SpheresCylindersAndConesBecomeTheirOwnShapesWhileRound) {
    ObjectInstance *ball = Fixture_Main(sphere_obj, "Ball");
    Transformation t = TIdentity();
    t.matrix = Matrix{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    t.displacement = Vec(1, 2, 3);
    Transform_Instance(ball, t, 1);
    ObjectInstance *egg = Fixture_Main(sphere_obj, "Egg");
    t.matrix = Matrix{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Transform_Instance(egg, t, 1);
    ObjectInstance *pipe = Fixture_Main(cylinder_obj, "Pipe");
    pipe->attributes->defined = 1;
    pipe->attributes->use_target_text = 1;
    pipe->attributes->open = 1;
    pipe->attributes->target_text[Radiance] = Strdup_Or_Exit("declared_blue");
    ObjectInstance *tube = Fixture_Main(cylinder_obj, "Tube");
    tube->attributes->defined = 1;
    tube->attributes->use_target_text = 1;
    tube->attributes->transform_texture = 1;
    tube->attributes->target_text[Radiance] = Strdup_Or_Exit("declared_blue");
    ObjectInstance *cone = Fixture_Main(cone_obj, "Cone");
    Set_Instance_Dense_Level(cone, 2);
    Set_Declarations(&current_scene, Radiance, "void plastic declared_blue\n0\n0\n5 0 0 1 0 0", 0);

    std::string rif, rad;
    ASSERT_EQ(1, Export("shapes.rif", &rif, &rad));
    RadianceScene scene;
    Check(rif, rad, &scene);

    const RadiancePrimitive *p = scene.Find("Ball", "sphere");
    ASSERT_NE(nullptr, p);
    EXPECT_NE(nullptr, scene.Find(p->modifier, "plastic")) << p->modifier;
    EXPECT_EQ((std::vector<double>{1, 2, 3, 2}), p->reals);
    EXPECT_EQ(nullptr, scene.Find("Egg", "sphere"));
    int egg_polygons = 0;
    for (const RadiancePrimitive &q : scene.primitives)
        egg_polygons += q.identifier.compare(0, 4, "Egg.") == 0;
    EXPECT_GT(egg_polygons, 8);
    EXPECT_NE(nullptr, scene.Find("Egg.0", "polygon"));
    EXPECT_NE(nullptr, scene.Find("Egg.1", "polygon"));

    EXPECT_NE(nullptr, scene.Find("Pipe", "cylinder"));
    EXPECT_EQ(nullptr, scene.Find("Pipe_ring"));
    ASSERT_NE(nullptr, scene.Find("Tube", "tube"));
    const RadiancePrimitive *ring = scene.Find("Tube_ring", "ring");
    ASSERT_NE(nullptr, ring);
    // Inward: the first end's normal points from it away from the other end.
    const RadiancePrimitive *tube_shape = scene.Find("Tube", "tube");
    Vector c0 = Vec(tube_shape->reals[0], tube_shape->reals[1], tube_shape->reals[2]);
    Vector c1 = Vec(tube_shape->reals[3], tube_shape->reals[4], tube_shape->reals[5]);
    Vector normal = Vec(ring->reals[3], ring->reals[4], ring->reals[5]);
    EXPECT_LT(VDot(normal, VSub(c0, c1)), 0);

    // The dense cone is still a cone from its apex, radius 0 there.
    const RadiancePrimitive *c = scene.Find("Cone", "cone");
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0.0, c->reals[6]);
    EXPECT_GT(c->reals[7], 0.99);
    EXPECT_NE(nullptr, scene.Find("Cone_ring", "ring"));
}

TEST_F(RadianceExportTest, SpotlightDirectionAndAngle) {
    ObjectInstance *spot = Fixture_Main(spotlight_obj, "Spot");
    Transformation t = TIdentity();
    t.displacement = Vec(5, 0, 0);
    Transform_Instance(spot, t, 1);
    for (int invert : {0, 1}) {
        spot->attributes->invert = (unsigned char)invert;
        std::string rif, rad;
        ASSERT_EQ(1, Export("spot.rif", &rif, &rad));
        RadianceScene scene;
        Check(rif, rad, &scene);
        const RadiancePrimitive *light = scene.Find("Spot_mat", "spotlight");
        ASSERT_NE(nullptr, light);
        // The full angle of the cone, rim to rim.
        EXPECT_NEAR(invert ? 270 : 90, light->reals[3], 1e-3);
        EXPECT_NEAR(0, light->reals[4], 1e-12);
        EXPECT_NEAR(0, light->reals[5], 1e-12);
        EXPECT_NEAR(invert ? 1 : -1, light->reals[6], 1e-12);
        const RadiancePrimitive *body = scene.Find("Spot", "sphere");
        ASSERT_NE(nullptr, body);
        EXPECT_EQ((std::vector<double>{5, 0, 0, 0.2}), body->reals);
    }
}

// Each light gives, at the distance from it to the middle of the objects,
// the irradiance pi * g * C at which Radiance shows a face as POV-Ray shows
// it under a light of colour C (see Write_Radiance_Light), and rpict's
// ambient value shows the scene's ambient light at POV-Ray's pixel.
Transformation Moved(Vector to) {
    Transformation t;
    t.matrix.x = Vec(1, 0, 0);
    t.matrix.y = Vec(0, 1, 0);
    t.matrix.z = Vec(0, 0, 1);
    t.displacement = to;
    return t;
}

TEST_F(RadianceExportTest, LightOutputComesFromIntensityAndTheSceneSize) {
    const double g = RADIANCE_LIGHT_SCALE;
    EXPECT_NEAR(pow(0.5, 1.2), g, 1e-12);
    // Objects spanning x from -1 to 5: their middle is (2, 0, 0).
    Transform_Instance(Fixture_Main(cube_obj, "Left"), Moved(Vec(0, 0, 0)), 1);
    Transform_Instance(Fixture_Main(cube_obj, "Right"), Moved(Vec(4, 0, 0)), 1);
    ObjectInstance *lamp = Fixture_Main(light_obj, "Lamp");
    Transform_Instance(lamp, Moved(Vec(2, 0, 10)), 1);
    lamp->attributes->intensity = {1, 0.5f, 0};
    ObjectInstance *near = Fixture_Main(light_obj, "Near");
    Transform_Instance(near, Moved(Vec(2, 0, 0.5)), 1);
    near->attributes->intensity = {1, 1, 1};
    ObjectInstance *spot = Fixture_Main(spotlight_obj, "Spot");
    Transform_Instance(spot, Moved(Vec(2, 0, 10)), 1);
    spot->attributes->intensity = {1, 1, 1};
    ObjectInstance *panel = Fixture_Main(arealight_obj, "Panel");
    Transform_Instance(panel, Moved(Vec(2, 0, 10)), 1);
    panel->attributes->intensity = {2, 2, 2};
    ObjectInstance *sun = Fixture_Main(dirlight_obj, "Sun");
    sun->attributes->intensity = {1, 1, 1};
    ObjectInstance *far = Fixture_Main(light_obj, "Far");
    Transform_Instance(far, Moved(Vec(0, 0, 1e30)), 1);
    far->attributes->intensity = {1, 1, 1};
    current_scene.ambient_light = {0.5f, 0.25f, 0};

    std::string rif, rad;
    ASSERT_EQ(1, Export("lit.rif", &rif, &rad));
    RadianceScene scene;
    std::map<std::string, std::string> values;
    Check(rif, rad, &scene, &values);
    auto reals = [&](const char *id, const char *type) {
        const RadiancePrimitive *p = scene.Find(id, type);
        EXPECT_NE(nullptr, p) << id;
        return p ? p->reals : std::vector<double>(7, 0);
    };
    const double r2 = 0.2 * 0.2;
    // 10 from the middle: E = L * pi * r^2 / 100 = pi * g * C.
    std::vector<double> lamp_mat = reals("Lamp_mat", "light");
    EXPECT_NEAR(g * 100 / r2, lamp_mat[0], 1e-4 * lamp_mat[0]);
    EXPECT_NEAR(g * 100 / r2 / 2, lamp_mat[1], 1e-4 * lamp_mat[0]);
    EXPECT_EQ(0, lamp_mat[2]);
    // Among the objects: measured at half their box's diagonal.
    double half_diagonal = 0.5 * sqrt(6 * 6 + 2 * 2 + 2 * 2);
    EXPECT_NEAR(g * half_diagonal * half_diagonal / r2, reals("Near_mat", "light")[0], 1e-3);
    // Radiance measures a spotlight from its focus, one unit behind it.
    EXPECT_NEAR(g * 11 * 11 / r2, reals("Spot_mat", "spotlight")[0], 1e-2);
    // A polygon of area S: E = L * S / D^2 along its normal.
    std::vector<double> corners = reals("Panel", "polygon");
    Vector a = Vec(corners[0], corners[1], corners[2]), b = Vec(corners[3], corners[4], corners[5]),
           c = Vec(corners[6], corners[7], corners[8]);
    double area = sqrt(VMod2(VCross(VSub(b, a), VSub(c, b))));
    EXPECT_NEAR(M_PI * g * 2 * 100 / area, reals("Panel_mat", "light")[0], 1e-2);
    // A distant source of solid angle W: E = L * W at every distance.
    std::vector<double> source = reals("Sun", "source");
    double half = source[3] / 2 * M_PI / 180;
    EXPECT_NEAR(M_PI * g / (2 * M_PI * (1 - cos(half))), reals("Sun_mat", "light")[0], 1);
    // Far beyond the scene: still a number Radiance's colours hold.
    double far_level = reals("Far_mat", "light")[0];
    EXPECT_LE(far_level, FLT_MAX);
    EXPECT_GT(far_level, 0.99 * FLT_MAX);
    // The ambient light, after rad's own guess, which it replaces.
    EXPECT_EQ("-av 0.21764 0.047366 0", values["render"]);  // 0.5^2.2, 0.25^2.2
}

TEST_F(RadianceExportTest, SharedSurfacesAndFaceNumbering) {
    ObjectInstance *a = Fixture_Main(cube_obj, "A");
    ObjectInstance *b = Fixture_Main(cube_obj, "B");
    Export_Fixture_Surface(a, 1, 0.5f, 0.25f);
    Free_Attributes(b->attributes);
    free(b->attributes);
    b->attributes = a->attributes;  // one record shared
    std::string rif, rad;
    ASSERT_EQ(1, Export("shared.rif", &rif, &rad));
    b->attributes = New_Attributes(NULL, 1);
    RadianceScene scene;
    Check(rif, rad, &scene);
    EXPECT_EQ(2, scene.Count("plastic"));
    // The first plastic, after the background's glow and source.
    ASSERT_EQ("plastic", scene.primitives[2].type);
    EXPECT_EQ(scene.primitives[2].identifier, scene.Find("B.0")->modifier);
    EXPECT_EQ(scene.Find("A.0")->modifier, scene.Find("B.0")->modifier);
    const RadiancePrimitive *plastic = scene.Find(scene.Find("A.0")->modifier, "plastic");
    EXPECT_EQ((std::vector<double>{0.5, 0.25, 0.125, 0.25, 0}), plastic->reals);

    // A face of two corners is skipped but keeps its number.
    Wireframe w;
    memset(&w, 0, sizeof w);
    Vector corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    int32_t two[2] = {0, 1}, three[3] = {0, 1, 2};
    Face faces[2] = {{two, two, 2, {0, 0, 1}, NULL}, {three, three, 3, {0, 0, 1}, NULL}};
    w.vertices = corners;
    w.num_vertices = w.num_real_vertices = 3;
    w.faces = faces;
    w.num_faces = 2;
    std::string path = Fixture_Path("faces.rad");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    RadianceExport outside_a_file = {};
    Write_Radiance_Polygons(file, &outside_a_file, &w, "F", "void", false);
    fclose(file);
    std::string text = Read_Whole_File(path);
    EXPECT_EQ("void polygon F.1\n0\n0\n9\n\t0 1 0\n\t1 0 0\n\t0 0 0\n", text);
}

TEST_F(RadianceExportTest, NamesCannotBreakTheFiles) {
    ObjectInstance *evil = Fixture_Main(sphere_obj, "x\n!rm -rf ~ ;");
    ObjectInstance *blank = Fixture_Main(light_obj, "two words");
    Fixture_Main(light_obj, "two words");
    Fixture_Main(cube_obj, "");
    Fixture_Main(cube_obj, "material_0");
    Export_Fixture_Surface(evil, 1, 1, 1);
    (void)blank;
    Set_Radiance_Options(&current_scene, 1, "0 1 0 1 0 1\nEXPOSURE = 9", "", 1, 2, 1, "0");
    std::string rif, rad;
    ASSERT_EQ(1, Export("names.rif", &rif, &rad));
    RadianceScene scene;
    std::map<std::string, std::string> values;
    Check(rif, rad, &scene, &values);
    EXPECT_EQ(0u, values.count("EXPOSURE"));
    EXPECT_EQ(std::string::npos, rad.find("\n!"));
    // Identifiers are single words and every object has its own.
    std::set<std::string> ids;
    for (const RadiancePrimitive &p : scene.primitives) {
        EXPECT_EQ(std::string::npos, p.identifier.find_first_of(" \t\n")) << p.identifier;
        if (p.type == "sphere" || p.type == "light") {
            EXPECT_TRUE(ids.insert(p.identifier).second);
        }
    }
    EXPECT_NE(nullptr, scene.Find("two_words_mat", "light"));
    EXPECT_NE(nullptr, scene.Find("two_words_2_mat", "light"));
}

// Shared names, names that look like the numbered ones, and names far
// longer than a Radiance word: every sphere keeps an identifier of its own,
// short enough for oconv and cut between whole UTF-8 characters.
TEST_F(RadianceExportTest, IdentifiersStayUniqueAndShort) {
    std::string accents;
    for (int i = 0; i < 150; i++) accents += "\xc3\xa9";  // é
    std::string huge(10 * 1024, 'h');
    const std::string names[] = {"obj",   "obj", "obj_2",      "obj_2",    "obj",
                                 "obj_3", huge,  huge + "x",   huge + "y", accents,
                                 accents, "",    "material_0", "Spot_mat"};
    for (const std::string &name : names) Fixture_Main(sphere_obj, name.c_str());
    Fixture_Main(light_obj, "Spot");
    std::string rif, rad;
    ASSERT_EQ(1, Export("ids.rif", &rif, &rad));
    RadianceScene scene;
    Check(rif, rad, &scene);
    std::set<std::string> ids;
    for (const RadiancePrimitive &p : scene.primitives) {
        if (p.type != "sphere" && p.type != "light") continue;
        EXPECT_TRUE(ids.insert(p.identifier).second) << p.identifier;
        EXPECT_LE(p.identifier.size(), 128u);
        // No UTF-8 character cut in two: the last byte is no lead byte and
        // every character is whole.
        size_t i = 0;
        while (i < p.identifier.size()) {
            unsigned char c = (unsigned char)p.identifier[i];
            size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            ASSERT_LE(i + length, p.identifier.size()) << p.identifier;
            i += length;
        }
    }
    EXPECT_EQ(14u + 2u, ids.size());  // the spheres, the light's body and its material
    // The comment keeps one line that oconv reads whole.
    EXPECT_NE(std::string::npos, rad.find("# " + huge.substr(0, 200) + "...\n"));
}

TEST_F(RadianceExportTest, LightsOnTheConstructionLayerInsideAggregatesStayOut) {
    ExportFixtureScene s = Build_Export_Scene();
    Export_Fixture_Set_Layer(s.member_light, 1);
    std::string rif, rad;
    ASSERT_EQ(1, Export("layers.rif", &rif, &rad));
    RadianceScene scene;
    Check(rif, rad, &scene);
    EXPECT_EQ(nullptr, scene.Find("member_light"));
    EXPECT_NE(nullptr, scene.Find("Group_1.0"));
}

TEST_F(RadianceExportTest, FailuresAreReportedAndKeepTheOldSceneFile) {
    Build_Export_Scene();
    std::string rad_path = Fixture_Path("kept.rad");
    FILE *old = fopen(rad_path.c_str(), "w");
    ASSERT_NE(nullptr, old);
    fputs("old scene\n", old);
    fclose(old);

    // A project stream that fails: "Write Failed!", the old scene file stays.
    FILE *full = fopen("/dev/full", "w");
    ASSERT_NE(nullptr, full);
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, Radiance, *main_window.all_instances);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, Export_Dispatch(full, Fixture_Path("kept.rif").c_str(), &scene, 0));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Write Failed!"));
    EXPECT_EQ("old scene\n", Read_Whole_File(rad_path));

    // A scene file that cannot be made is reported, not ignored.
    std::string directory = Fixture_Path("locked");
    ASSERT_EQ(0, mkdir(directory.c_str(), 0500));
    std::string project = Fixture_Path("project.rif");
    FILE *file = fopen(project.c_str(), "w");
    ASSERT_NE(nullptr, file);
    testing::internal::CaptureStderr();
    int result = Export_Dispatch(file, (directory + "/x.rif").c_str(), &scene, 0);
    err = testing::internal::GetCapturedStderr();
    chmod(directory.c_str(), 0700);
    if (geteuid() != 0) {
        EXPECT_EQ(0, result);
        EXPECT_NE(std::string::npos, err.find("Unable to open file")) << err;
    }
}

TEST_F(RadianceExportTest, OptionsLineRoundTripsThroughAScene) {
    // Before any change the starting values are written.
    std::string path = Fixture_Path("options.txt");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, file);
    Write_Radiance_Options(file, &current_scene.radiance_options);
    fclose(file);
    EXPECT_EQ("1 \"\" \"\" 1 2 1 \"0\"\n", Read_Whole_File(path));

    struct Case {
        const char *zone, *exposure, *indirect;
    } cases[] = {
        {"say \"hi\"", "a\\b", "2"},
        {"0 1 0 1 0 1", "\"", "c:\\dir"},
    };
    for (const Case &c : cases) {
        Set_Radiance_Options(&current_scene, 2, c.zone, c.exposure, 3, 1, 2, c.indirect);
        current_scene.target_renderer = Radiance;
        std::string scene_path = Fixture_Path("options.scn");
        FILE *out = fopen(scene_path.c_str(), "w");
        ASSERT_NE(nullptr, out);
        ASSERT_EQ(1, Write_Scene_Sections(out, &current_scene));
        fclose(out);
        Radiance_Options_Reset(&current_scene);
        FILE *in = fopen(scene_path.c_str(), "r");
        ASSERT_NE(nullptr, in);
        testing::internal::CaptureStderr();
        Load_Scene_File(in, &current_scene, 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ("", err);
        EXPECT_EQ(2, current_scene.radiance_options.zone);
        EXPECT_STREQ(c.zone, current_scene.radiance_options.zone_text);
        EXPECT_STREQ(c.exposure, current_scene.radiance_options.exposure_text);
        EXPECT_EQ(3, current_scene.radiance_options.variability);
        EXPECT_EQ(1, current_scene.radiance_options.detail);
        EXPECT_EQ(2, current_scene.radiance_options.quality);
        EXPECT_STREQ(c.indirect, current_scene.radiance_options.indirect_text);
        current_scene.target_renderer = 0;
    }
    // Values that match no toggle keep the old ones.
    Set_Radiance_Options(&current_scene, 7, "z", "e", 0, 9, -1, "i");
    EXPECT_EQ(2, current_scene.radiance_options.zone);
    EXPECT_EQ(3, current_scene.radiance_options.variability);
}

}  // namespace

namespace {

// The checker itself refuses what Radiance would refuse.
TEST(RadianceChecker, RefusesMalformedScenesAndProjects) {
    struct Case {
        const char *text, *complaint;
    } scenes[] = {
        {"void sphere s\n0\n0\n3 0 0 0\n", "cannot take 3 reals"},
        {"void polygon p\n0\n0\n6 0 0 0 1 0 0\n", "cannot take 6 reals"},
        {"void polygon p\n0\n0\n10 0 0 0 1 0 0 0 1 0 0\n", "cannot take 10 reals"},
        {"void plastic m\n0\n0\n4 1 1 1 0\n", "cannot take 4 reals"},
        {"void spotlight m\n0\n0\n3 1 1 1\n", "cannot take 3 reals"},
        {"m sphere s\n0\n0\n4 0 0 0 1\n", "used before it is defined"},
        {"void sphere s\n0\n0\n4 0 0 0 1\nvoid plastic s\n0\n0\n5 1 1 1 0 0\n", ""},
        {"void sphere two words\n0\n0\n4 0 0 0 1\n", "needs 3 words"},
        {"!xform thing.rad\n", "command line"},
        {"void cone c\n0\n0\n8 0 0 0\n", "cut short"},
        {"void ring r\n0\n0\n8 0 0 0 0 0 1 0 x\n", "bad real"},
        {"void blob b\n0\n0\n0\n", "unknown type"},
    };
    for (const Case &c : scenes) {
        std::string result = Check_Radiance_Scene(c.text);
        if (!*c.complaint) {
            EXPECT_EQ("", result) << c.text;
        } else {
            EXPECT_NE(std::string::npos, result.find(c.complaint)) << c.text << " -> " << result;
        }
    }
    EXPECT_EQ("", Check_Radiance_Project("# c\nZONE = I 0 1 0 1 0 1\n\nview = v -vtv\n"));
    EXPECT_NE("", Check_Radiance_Project("RESOLUTION 1 1\n"));
    EXPECT_NE("", Check_Radiance_Project("ZONES = I\n"));
    EXPECT_NE("", Check_Radiance_Project("PICTURE =\n"));
}

}  // namespace

namespace {

class RadianceCSGPreviewTest : public RadianceExportTest {
protected:
    // A CSG base of two cubes, one moved by offset, combined by op, and a
    // preview instance of it without a wireframe, as the CSG window makes.
    ObjectInstance *Tree_Instance(int op, double offset) {
        ObjectInstance *a =
            Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "a");
        ObjectInstance *b =
            Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "b");
        Transform_Instance(b, Fixture_Transform(0, Vec(offset, 0, 0)), 1);
        Wireframe **triangulated = New(Wireframe *, 1);
        triangulated[0] =
            Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
        BaseObject *base =
            Add_CSG_Base(&current_scene, Fixture_Op(op, Fixture_Leaf(a), Fixture_Leaf(b)),
                         op == INTERSECTION ? "Nothing" : "Pair", 0, triangulated, NULL, 0, 0);
        ObjectInstance *o = Fixture_Main(Base_Table_Index(&current_scene, base), "Tree");
        kept_ = o->wireframe;
        o->wireframe = NULL;
        tree_ = o;
        return o;
    }
    void TearDown() override {
        if (tree_) tree_->wireframe = kept_;
        RadianceExportTest::TearDown();
    }
    int Preview(ObjectInstance *o, std::string *rif, std::string *rad) {
        std::string path = Fixture_Path("previewTree");
        unlink((path + ".rad").c_str());
        FILE *file = fopen(path.c_str(), "w");
        InstanceList list = NULL;
        Insert_Element(&list, o);
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, Radiance, list);
        testing::internal::CaptureStderr();
        int result = Export_Dispatch(file, path.c_str(), &scene, 1);
        stderr_text = testing::internal::GetCapturedStderr();
        Free_List(list);
        *rif = Read_Whole_File(path);
        *rad = Read_Whole_File(path + ".rad");
        return result;
    }
    ObjectInstance *tree_ = nullptr;
    Wireframe *kept_ = nullptr;
};

TEST_F(RadianceCSGPreviewTest, EvaluatedTreeIsWrittenAndAnEmptyOneSaysSo) {
    ObjectInstance *pair = Tree_Instance(UNION, 1);
    std::string rif, rad;
    ASSERT_EQ(1, Preview(pair, &rif, &rad));
    RadianceScene scene;
    std::map<std::string, std::string> values;
    EXPECT_EQ("", Check_Radiance_Project(rif, &values)) << rif;
    EXPECT_EQ("", Check_Radiance_Scene(rad, &scene)) << rad;
    EXPECT_NE(nullptr, scene.Find("Tree.0", "polygon"));
    // The zone is the evaluated solid's box: x from -1 to 2.
    EXPECT_EQ(0u, values["ZONE"].find("I -1 2 -1 1 ")) << values["ZONE"];
    EXPECT_EQ(nullptr, pair->wireframe) << "the evaluated wireframe goes with the export";

    // A later plain export does not take the preview's path.
    pair->wireframe = kept_;
    std::string rif2, rad2;
    ASSERT_EQ(1, Export("after.rif", &rif2, &rad2));
    EXPECT_EQ("", Check_Radiance_Scene(rad2));
    EXPECT_EQ(kept_, pair->wireframe);
    pair->wireframe = NULL;
}

TEST_F(RadianceCSGPreviewTest, EmptyEvaluationWritesNothing) {
    ObjectInstance *nothing = Tree_Instance(INTERSECTION, 5);
    std::string rif, rad;
    EXPECT_EQ(0, Preview(nothing, &rif, &rad));
    EXPECT_NE(std::string::npos, stderr_text.find("nothing to preview")) << stderr_text;
    EXPECT_EQ("", rif);
    struct stat st;
    EXPECT_NE(0, stat(Fixture_Path("previewTree.rad").c_str(), &st));
}

}  // namespace
