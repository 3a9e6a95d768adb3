// Radiance exports judged by Radiance's own programs: rad must accept every
// project file, oconv every scene file; rpict renders the view the project
// file gives, and every object must land where the editor's camera
// projection puts it; rtrace measures the light arriving at chosen points.
// The programs are looked for on PATH; without them the tests skip.
#include "export/export_scene_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/back_ends.h"
#include "export/radiance.h"
#include "export/radiance_checker.h"
#include "export/render_harness.h"
#include "objects/attributes.h"
#include "objects/camera.h"

namespace {

const int kWidth = 160, kHeight = 120;
// Edges of a rendered object and of its projection may differ by this much.
const int kTolerance = 3;

enum Hue { RED = 1, GREEN = 2, YELLOW = 3, BLUE = 4, MAGENTA = 5, CYAN = 6, WHITE = 7 };

// Runs a program in a directory without a shell, so that the export's file
// names are judged by Radiance and never by the test itself: standard
// input from the text, standard output into the file out (relative to the
// directory), standard error into *err. The exit status; -1 when it did
// not exit.
int Run_Program(const std::vector<std::string> &args, const std::string &dir,
                const std::string &input, const std::string &out, std::string *err = nullptr) {
    std::string in_path = dir + "/.run_stdin", err_path = dir + "/.run_stderr";
    FILE *in = fopen(in_path.c_str(), "w");
    if (!in) return -1;
    fputs(input.c_str(), in);
    fclose(in);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int i = open(in_path.c_str(), O_RDONLY);
        int o = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0) _exit(126);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char *> argv;
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    if (err) *err = Read_Whole_File(err_path);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The programs on PATH; RAYPATH, when unset, is the library beside them,
// where rpict finds the function files it loads.
bool Have_Radiance() {
    for (const char *program : {"oconv", "rpict", "rtrace", "rad", "ra_ppm"})
        if (!Have_Program(program)) return false;
    if (getenv("RAYPATH")) return true;
    const char *path = getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/rpict").c_str(), X_OK) == 0) {
            setenv("RAYPATH", (".:" + dir + "/../lib").c_str(), 1);
            break;
        }
    return true;
}

std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

void Surface(ObjectInstance *instance, int hue) {
    Attributes *a = instance->attributes;
    a->defined = 1;
    a->colour.red = hue & 1 ? 1.0f : 0.0f;
    a->colour.green = hue & 2 ? 1.0f : 0.0f;
    a->colour.blue = hue & 4 ? 1.0f : 0.0f;
    a->diffuse = 0.6f;
    a->specular = 0;
}

ObjectInstance *Add(RenderScene *scene, int type, const char *name, Transformation t, int hue) {
    ObjectInstance *instance = Fixture_Main(type, name);
    Transform_Instance(instance, t, 1);
    if (hue != WHITE) Surface(instance, hue);
    scene->objects.push_back({instance, hue});
    return instance;
}

ObjectInstance *Light_At(int type, const char *name, Transformation t) {
    ObjectInstance *light = Fixture_Main(type, name);
    Transform_Instance(light, t, 1);
    light->attributes->defined = 1;
    light->attributes->intensity = {1, 1, 1};
    return light;
}

void Set_Camera(Vector location, Vector look_at, float hfov, float vfov) {
    current_scene.camera.defined = 1;
    current_scene.camera.location = location;
    current_scene.camera.look_at = look_at;
    current_scene.camera.up = Vec(0, 0, 1);
    current_scene.camera.hfov = hfov;
    current_scene.camera.vfov = vfov;
    current_scene.camera.eye_distance = 1;
    current_scene.camera.image_width = kWidth;
    current_scene.camera.image_height = kHeight;
}

// A point t units across the picture from the point looked at, at height z.
Vector Across(double t, double z) {
    Vector side = VUnit(Vec(-(current_scene.camera.location.y - current_scene.camera.look_at.y),
                            current_scene.camera.location.x - current_scene.camera.look_at.x, 0));
    return VAdd(current_scene.camera.look_at, VAdd(VScale(t, side), Vec(0, 0, z)));
}

void Primitives(RenderScene *s) {
    Set_Camera(Vec(12, -9, 7), Vec(0, 0, 0), 60, 45);
    Add(s, cube_obj, "Cube_1", Placed(Diagonal(1, 1, 1), Across(-6.5, 0)), RED);
    Add(s, sphere_obj, "Sphere_1", Placed(Diagonal(1.2, 1.2, 1.2), Across(-3, 1)), GREEN);
    Add(s, cylinder_obj, "Cylinder_1", Placed(Diagonal(0.8, 0.8, 1.5), Across(0, -1)), BLUE);
    Add(s, cone_obj, "Cone_1", Placed(Diagonal(1, 1, 1.5), Across(3, 1)), YELLOW);
    Add(s, torus_obj, "Torus_1", Placed(Diagonal(0.4, 0.4, 0.4), Across(6.5, -1)), CYAN);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(12, -9, 9)));
}

// Mirrors, shears, uneven and tiny scales.
void Transforms(RenderScene *s) {
    Set_Camera(Vec(-8, -10, 6), Vec(0, 0, 0), 55, 41);
    Add(s, cube_obj, "Mirrored", Placed(Diagonal(-0.8, 0.8, 1.2), Across(-5, 0)), RED);
    Matrix shear = Diagonal(0.8, 0.8, 0.8);
    shear.x = Vec(0.8, 0.6, 0);
    Add(s, cube_obj, "Sheared", Placed(shear, Across(-2.2, 1.5)), GREEN);
    Add(s, cylinder_obj, "Squashed", Placed(Diagonal(1.2, 0.5, 0.7), Across(0.5, -1.5)), BLUE);
    Add(s, sphere_obj, "Tiny", Placed(Diagonal(0.15, 0.15, 0.15), Across(2.5, 1.5)), YELLOW);
    Add(s, cone_obj, "Upside_down", Placed(Diagonal(0.8, 0.8, -1.2), Across(4.5, 0)), MAGENTA);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(-8, -10, 8)));
}

// A CSG difference, a mesh and an aggregate holding a light, and the
// primitives written as polygons.
void Compounds(RenderScene *s) {
    Set_Camera(Vec(10, -10, 8), Vec(0, 0, 0), 70, 40);
    ObjectInstance *block =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "block");
    ObjectInstance *bite =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "bite");
    Transform_Instance(bite, Placed(Diagonal(0.8, 0.8, 0.8), Vec(1, -1, 1)), 1);
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    BaseObject *csg = Add_CSG_Base(&current_scene,
                                   Fixture_Op(DIFFERENCE, Fixture_Leaf(block), Fixture_Leaf(bite)),
                                   "Bitten", 0, triangulated, NULL, 2, 0);
    Wireframe *cube = Cube_Base_Wireframe();
    BaseObject *mesh =
        Add_Wireframe_Base(&current_scene, "Box", cube, Triangulate_Wireframe(cube), 3);
    InstanceList members = NULL;
    Append_Element(&members,
                   Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "member"));
    ObjectInstance *inner_light =
        Create_Instance(&current_scene, current_scene.base_objects[light_obj], "inner_light");
    Transform_Instance(inner_light, Placed(Diagonal(1, 1, 1), Vec(0, 0, 6)), 1);
    inner_light->attributes->defined = 1;
    Append_Element(&members, inner_light);
    BaseObject *group =
        Add_Aggregate_Base(&current_scene, members, "Group", Cube_Base_Wireframe(), NULL, 0);
    Matrix unit = Diagonal(1, 1, 1);
    Add(s, Base_Table_Index(&current_scene, csg), "Bitten_1", Placed(unit, Across(-6, 0)), RED);
    Add(s, Base_Table_Index(&current_scene, mesh), "Box_1", Placed(unit, Across(-2, 1)), GREEN);
    Add(s, Base_Table_Index(&current_scene, group), "Group_1",
        Placed(Diagonal(0.7, 0.7, 0.7), Across(2, -1)), BLUE);
    Add(s, triangle_obj, "Triangle_1", Placed(Diagonal(2, 2, 2), Across(5, 1)), YELLOW);
    Add(s, bezier_obj, "Bezier_1", Placed(Diagonal(1, 1, 1), Across(7.5, -1)), MAGENTA);
}

// An object without a surface of its own still stands in the picture.
void Without_Surfaces(RenderScene *s) {
    Set_Camera(Vec(0, -12, 3), Vec(0, 0, 0), 60, 45);
    Add(s, sphere_obj, "Plain_ball", Placed(Diagonal(1, 1, 1), Across(-3, 0)), WHITE);
    Add(s, cube_obj, "Coloured", Placed(Diagonal(1, 1, 1), Across(0, 0)), RED);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(0, -12, 6)));
}

// Two angles that do not fit the picture's shape, and a camera far from the
// origin looking past it.
void Square_Angles(RenderScene *s) {
    Set_Camera(Vec(10, -10, 8), Vec(0, 0, 0), 50, 50);
    Add(s, cube_obj, "Left", Placed(Diagonal(1, 1, 1), Across(-4.5, 2.5)), RED);
    Add(s, sphere_obj, "Right", Placed(Diagonal(1, 1, 1), Across(4.5, -2.5)), GREEN);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(10, -10, 10)));
}

void Far_Camera(RenderScene *s) {
    Set_Camera(Vec(1040, 980, 1012), Vec(1000, 1000, 1000), 40, 40);
    Add(s, cube_obj, "Near", Placed(Diagonal(2, 2, 2), Across(-5, 0)), BLUE);
    Add(s, cone_obj, "Far", Placed(Diagonal(2, 2, 3), Across(5, 1)), YELLOW);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(1040, 980, 1020)));
}

void Empty(RenderScene *) { Set_Camera(Vec(5, -5, 5), Vec(0, 0, 0), 60, 45); }

struct SceneCase {
    const char *name;
    std::function<void(RenderScene *)> build;
};

const SceneCase kScenes[] = {
    {"primitives", Primitives},
    {"compounds", Compounds},
    {"transforms", Transforms},
    {"without_surfaces", Without_Surfaces},
    {"square_angles", Square_Angles},
    {"far_camera", Far_Camera},
    {"empty", Empty},
};

class RadianceRenderTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        Radiance_Options_Reset(&current_scene);
        main_window.width = main_window.height = 0;
        if (!Have_Radiance()) GTEST_SKIP() << "Radiance's programs are not on PATH";
    }
    void TearDown() override {
        Radiance_Options_Reset(&current_scene);
        ExportTest::TearDown();
    }

    std::string Dir() { return Test_Run_Dir(); }

    // Exports the main window's objects to dir/leaf.rif; the project's
    // values, with the files held to the format.
    std::map<std::string, std::string> Export(const std::string &leaf,
                                              const std::string &dir = "") {
        std::string path = (dir.empty() ? Dir() : dir) + "/" + leaf + ".rif";
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, Radiance, *main_window.all_instances);
        FILE *file = fopen(path.c_str(), "w");
        EXPECT_TRUE(file);
        std::map<std::string, std::string> values;
        if (!file) return values;
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, Export_Dispatch(file, path.c_str(), &scene, 0));
        notices = testing::internal::GetCapturedStderr();
        std::string rif = Read_Whole_File(path);
        EXPECT_EQ("", Check_Radiance_Project(rif, &values)) << rif;
        std::string rad = Read_Whole_File((dir.empty() ? Dir() : dir) + "/" + values["scene"]);
        EXPECT_EQ("", Check_Radiance_Scene(rad)) << rad.substr(0, 2000);
        return values;
    }

    // rad reads the project as it would to run it.
    void Expect_Rad_Accepts(const std::string &leaf) {
        std::string err;
        EXPECT_EQ(0,
                  Run_Program({"rad", "-n", "-e", leaf + ".rif"}, Dir(), "", leaf + ".rad_n", &err))
            << err << "\n----\n"
            << Read_Whole_File(Dir() + "/" + leaf + ".rif");
    }

    bool Octree(const std::string &leaf, const std::string &scene_file) {
        std::string err;
        int status = Run_Program({"oconv", scene_file}, Dir(), "", leaf + ".oct", &err);
        EXPECT_EQ(0, status) << err;
        return status == 0;
    }

    // rpict on the project's view and resolution, with an ambient value so
    // that the sides turned from the light keep their colour.
    bool Render(const std::string &leaf, const std::map<std::string, std::string> &values,
                RenderImage *image) {
        if (!Octree(leaf, values.at("scene"))) return false;
        std::vector<std::string> view = Words(values.at("view"));
        std::vector<std::string> args = {"rpict"};
        args.insert(args.end(), view.begin() + 1, view.end());
        std::vector<std::string> size =
            Words(values.count("RESOLUTION") ? values.at("RESOLUTION") : std::string("512 512"));
        args.insert(args.end(), {"-x", size[0], "-y", size[1], "-ps", "1", "-pj", "0", "-av", "0.3",
                                 "0.3", "0.3", "-ab", "0", leaf + ".oct"});
        std::string err;
        EXPECT_EQ(0, Run_Program(args, Dir(), "", leaf + ".hdr", &err)) << err;
        EXPECT_EQ(0, Run_Program({"ra_ppm", leaf + ".hdr"}, Dir(), "", leaf + ".ppm", &err)) << err;
        return Read_PPM(Dir() + "/" + leaf + ".ppm", image);
    }

    // The light arriving at a point on a surface facing along normal: the
    // mean of rtrace's three irradiance channels.
    double Irradiance(const std::string &leaf, Vector at, Vector normal) {
        char line[256];
        snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", at.x, at.y, at.z, normal.x,
                 normal.y, normal.z);
        std::string err;
        EXPECT_EQ(
            0, Run_Program({"rtrace", "-h", "-I", leaf + ".oct"}, Dir(), line, leaf + ".irr", &err))
            << err;
        std::vector<std::string> w = Words(Read_Whole_File(Dir() + "/" + leaf + ".irr"));
        if (w.size() < 3) return -1;
        return (atof(w[0].c_str()) + atof(w[1].c_str()) + atof(w[2].c_str())) / 3;
    }

    std::string notices;
};

TEST_F(RadianceRenderTest, RpictPutsEveryObjectWhereTheCameraViewShowsIt) {
    for (const SceneCase &c : kScenes) {
        SCOPED_TRACE(c.name);
        Reset_Scene_State();
        RenderScene s;
        c.build(&s);
        std::map<std::string, std::string> values = Export(c.name);
        RenderImage image;
        bool rendered = Render(c.name, values, &image);
        // rad reads the octree's bounds, so after oconv has run.
        Expect_Rad_Accepts(c.name);
        if (!rendered) continue;
        // The picture has the camera's size, whatever its two angles.
        EXPECT_EQ(kWidth, image.width);
        EXPECT_EQ(kHeight, image.height);
        for (const Painted &p : s.objects) {
            PixelBox expected =
                Projected_Box(current_scene.camera, p.instance, image.width, image.height);
            PixelBox rendered = Hue_Box(image, p.hue);
            EXPECT_LE(Box_Distance(expected, rendered), kTolerance)
                << p.instance->name << " projected " << Box_Text(expected) << ", rendered "
                << Box_Text(rendered);
        }
        if (s.objects.empty()) {
            EXPECT_TRUE(Hue_Box(image, WHITE).Empty());
        }
    }
}

// Points 30 and 40 degrees off the axis of a spotlight whose drawn cone
// reaches 45 degrees are lit, one at 55 degrees is not; inverted, the
// light goes everywhere but into that cone.
TEST_F(RadianceRenderTest, SpotlightConeIsAsWideAsDrawn) {
    const double height = 5;
    ObjectInstance *spot =
        Light_At(spotlight_obj, "Spot", Placed(Diagonal(1, 1, 1), Vec(0, 0, height)));
    auto floor_at = [&](double degrees) { return Vec(height * tan(degrees * M_PI / 180), 0, 0); };
    for (int invert : {0, 1}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        spot->attributes->invert = (unsigned char)invert;
        std::map<std::string, std::string> values = Export("spot");
        ASSERT_TRUE(Octree("spot", values["scene"]));
        for (double degrees : {0.0, 30.0, 40.0, 55.0, 70.0}) {
            double light = Irradiance("spot", floor_at(degrees), Vec(0, 0, 1));
            bool inside = degrees < 45;
            if (inside != (invert != 0)) {
                EXPECT_GT(light, 0) << degrees << " degrees off the axis";
            } else {
                EXPECT_EQ(0, light) << degrees << " degrees off the axis";
            }
        }
        // Above the light only the inverted one shines.
        double above = Irradiance("spot", Vec(1, 0, height + 3), Vec(0, 0, -1));
        if (invert) {
            EXPECT_GT(above, 0);
        } else {
            EXPECT_EQ(0, above);
        }
    }
}

// An area light shines from its square along its own -z axis, into the
// scene below it, mirrored or not; nothing goes the other way.
TEST_F(RadianceRenderTest, AreaLightShinesIntoTheScene) {
    struct Case {
        const char *name;
        Matrix matrix;
        double down;  // +1: shines down
    } cases[] = {
        {"plain", Diagonal(1, 1, 1), 1},
        {"mirrored", Diagonal(-1, 1, 1), 1},
        {"turned over", Diagonal(1, -1, -1), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Scene_State();
        Light_At(arealight_obj, "Panel", Placed(c.matrix, Vec(0, 0, 3)));
        std::map<std::string, std::string> values = Export("area");
        ASSERT_TRUE(Octree("area", values["scene"]));
        double below = Irradiance("area", Vec(0.5, 0, 0), Vec(0, 0, 1));
        double above = Irradiance("area", Vec(0.5, 0, 6), Vec(0, 0, -1));
        EXPECT_GT(c.down > 0 ? below : above, 0);
        EXPECT_EQ(0, c.down > 0 ? above : below);
    }
}

// rad runs its commands through a shell: no export name gets a command
// into them, and the user hears of the names the files were given.
TEST_F(RadianceRenderTest, RadRunsNoCommandFromTheExportName) {
    Set_Camera(Vec(5, -5, 5), Vec(0, 0, 0), 60, 45);
    current_scene.camera.image_width = 16;
    current_scene.camera.image_height = 12;
    RenderScene s;
    Add(&s, cube_obj, "Cube", Placed(Diagonal(1, 1, 1), Vec(0, 0, 0)), RED);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(5, -5, 7)));
    // A fixed exposure: pfilt refuses to guess one for so dim a picture.
    Set_Radiance_Options(&current_scene, 1, "", "1", 1, 2, 1, "0");
    const char *names[] = {
        "s;touch${IFS}PWN;x", "$(touch PWN)", "`touch PWN`", "a b'c\"d|touch PWN&", "-n",
    };
    int run = 0;
    for (const char *name : names) {
        SCOPED_TRACE(name);
        std::string dir = Dir() + "/run" + std::to_string(run++);
        ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
        std::map<std::string, std::string> values = Export(name, dir);
        for (const char *key : {"scene", "OCTREE", "PICTURE", "AMBFILE"})
            EXPECT_EQ(std::string::npos,
                      values[key].find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-"))
                << key << " = " << values[key];
        EXPECT_NE(std::string::npos, notices.find(values["scene"])) << notices;
        std::string err;
        EXPECT_EQ(0,
                  Run_Program({"rad", "./" + std::string(name) + ".rif"}, dir, "", "rad.out", &err))
            << err;
        struct stat st;
        EXPECT_NE(0, stat((dir + "/PWN").c_str(), &st)) << "rad ran a command from the name";
        EXPECT_EQ(0, stat((dir + "/" + values["OCTREE"]).c_str(), &st)) << err;
    }
}

// Names of any length give identifiers that oconv reads, each object its
// own, and comments that keep their line.
TEST_F(RadianceRenderTest, LongNamesGiveIdentifiersOconvReads) {
    std::string long_name(300, 'n'), huge_name(10 * 1024, 'h');
    for (const std::string *name : {&long_name, &huge_name}) {
        Fixture_Main(sphere_obj, name->c_str());
        ObjectInstance *twin = Fixture_Main(sphere_obj, name->c_str());
        Transform_Instance(twin, Placed(Diagonal(1, 1, 1), Vec(3, 0, 0)), 1);
        Fixture_Main(cube_obj, name->c_str());
        Light_At(light_obj, name->c_str(), Placed(Diagonal(1, 1, 1), Vec(0, 0, 5)));
        Light_At(light_obj, name->c_str(), Placed(Diagonal(1, 1, 1), Vec(0, 3, 5)));
    }
    std::map<std::string, std::string> values = Export("long");
    std::string rad = Read_Whole_File(Dir() + "/" + values["scene"]);
    RadianceScene scene;
    ASSERT_EQ("", Check_Radiance_Scene(rad, &scene));
    ASSERT_TRUE(Octree("long", values["scene"]));
    std::set<std::string> shapes, materials;
    for (const RadiancePrimitive &p : scene.primitives) {
        EXPECT_LE(p.identifier.size(), 200u);
        if (p.type == "sphere") {
            EXPECT_TRUE(shapes.insert(p.identifier).second) << p.identifier;
        }
        if (p.type == "light") {
            EXPECT_TRUE(materials.insert(p.identifier).second) << p.identifier;
        }
    }
    EXPECT_EQ(8u, shapes.size());  // four balls and four light bodies
    EXPECT_EQ(4u, materials.size());
    // Each light's body takes its own light material.
    double lit = Irradiance("long", Vec(0, 1.5, 4), Vec(0, 0, 1));
    EXPECT_GT(lit, 0);
}

// ---- light ----

// A block beside (or under) one light of intensity 1, or default surfaces
// under the light a preview adds: the points in the middle of the faces
// the light reaches and of those it does not, each just off its face.
struct LitScene {
    std::vector<Vector> lit, unlit;
    ObjectInstance *extra_light = nullptr;
    ~LitScene() {
        if (extra_light) Free_Instance(extra_light);
    }
};

const Vector kLightFace = Vec(1.001, 0, 0), kSideFace = Vec(0, -1.001, 0),
             kTopFace = Vec(0, 0, 1.001);

// A white block of the editor's unit size (2 across) at the origin.
void White_Block(RenderScene *s, int defined = 1) {
    ObjectInstance *block =
        Add(s, cube_obj, "Block", Placed(Diagonal(1, 1, 1), Vec(0, 0, 0)), WHITE);
    if (defined) {
        Surface(block, WHITE);
        block->attributes->colour = {1, 1, 1};
    } else {
        // A new object's surface: the default one, marked its own.
        block->attributes->defined = 1;
    }
}

// Turns a light's own -z axis (spotlights, directional lights) to -x.
Matrix Towards_Minus_X() {
    Matrix m;
    m.x = Vec(0, 0, 1);
    m.y = Vec(0, 1, 0);
    m.z = Vec(-1, 0, 0);
    return m;
}

void Point_Light_Beside(RenderScene *s, LitScene *l) {
    Set_Camera(Vec(5, -5, 2.5), Vec(0, 0, 0), 30, 22.5);
    White_Block(s);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(5, 0, 0)));
    l->lit = {kLightFace};
    l->unlit = {kSideFace};
}

void Spotlight_Beside(RenderScene *s, LitScene *l) {
    Set_Camera(Vec(5, -5, 2.5), Vec(0, 0, 0), 30, 22.5);
    White_Block(s);
    Light_At(spotlight_obj, "Spot", Placed(Towards_Minus_X(), Vec(5, 0, 0)));
    l->lit = {kLightFace};
    l->unlit = {kSideFace};
}

void Area_Light_Above(RenderScene *s, LitScene *l) {
    Set_Camera(Vec(5, -5, 3.75), Vec(0, 0, 0), 30, 22.5);
    White_Block(s);
    Light_At(arealight_obj, "Panel", Placed(Diagonal(1, 1, 1), Vec(0, 0, 5)));
    l->lit = {kTopFace};
    l->unlit = {kSideFace};
}

void Directional_Light_Beside(RenderScene *s, LitScene *l) {
    Set_Camera(Vec(5, -5, 2.5), Vec(0, 0, 0), 30, 22.5);
    White_Block(s);
    Light_At(dirlight_obj, "Sun", Placed(Towards_Minus_X(), Vec(5, 0, 0)));
    l->lit = {kLightFace};
    l->unlit = {kSideFace};
}

// Nothing with a surface of its own and no light: the preview's light at
// 1.2 times the camera's place lights every face the camera sees.
void Default_Light(RenderScene *s, LitScene *l) {
    Set_Camera(Vec(8, -6, 5), Vec(0, 0, 0), 50, 37.5);
    White_Block(s, 0);
    Add(s, plane_obj, "Floor", Placed(Diagonal(1, 1, 1), Vec(0, 0, -1)), WHITE)
        ->attributes->defined = 1;
    ObjectInstance *light =
        Create_Instance(&current_scene, Find_Base_Object(&current_scene, "light"), "PreviewLight");
    Transformation t = light->transform;
    t.displacement = VScale(1.2, current_scene.camera.location);
    Transform_Instance(light, t, 1);
    light->attributes->intensity = {1, 1, 1};
    l->extra_light = light;
    l->lit = {kTopFace, kLightFace, kSideFace, Vec(3, -3, -0.999)};
}

// pov: what povray showed at the lit points when these scenes were made,
// for a machine without povray.
struct LitCase {
    const char *name;
    std::function<void(RenderScene *, LitScene *)> build;
    std::vector<double> pov;
};

const LitCase kLitScenes[] = {
    {"point", Point_Light_Beside, {168}},
    {"spot", Spotlight_Beside, {168}},
    {"area", Area_Light_Above, {168}},
    {"directional", Directional_Light_Beside, {168}},
    {"default", Default_Light, {113, 188, 138, 184}},
};

// The mean grey of the 5 by 5 pixels around where the point lands.
double Grey_At(const RenderImage &image, Vector point) {
    int x, y;
    Projected_Point(current_scene.camera, point, image.width, image.height, &x, &y);
    double sum = 0;
    int n = 0;
    for (int j = y - 2; j <= y + 2; j++)
        for (int i = x - 2; i <= x + 2; i++) {
            if (i < 0 || j < 0 || i >= image.width || j >= image.height) continue;
            const unsigned char *p = image.At(i, j);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            n++;
        }
    return n ? sum / n : -1;
}

std::string Greys(const RenderImage &image, const std::vector<Vector> &points) {
    std::string out;
    for (Vector p : points) out += " " + std::to_string((int)Grey_At(image, p));
    return out;
}

class RadianceLightTest : public RadianceRenderTest {
protected:
    ExportScene Request(LitScene *l) {
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, Radiance, *main_window.all_instances);
        scene.extra_light = l->extra_light;
        return scene;
    }

    // The scene's POV-Ray export rendered by povray at the camera's size.
    bool Povray(const std::string &leaf, LitScene *l, RenderImage *image) {
        std::string pov = Dir() + "/" + leaf + ".pov", ppm = Dir() + "/" + leaf + "_pov.ppm";
        ExportScene scene = Request(l);
        scene.target = POVray;
        FILE *file = fopen(pov.c_str(), "w");
        if (!file) return false;
        testing::internal::CaptureStderr();
        int written = Export_Dispatch(file, pov.c_str(), &scene, 0);
        testing::internal::GetCapturedStderr();
        std::string log;
        return written && Render_Povray(pov, ppm, kWidth, kHeight, &log) && Read_PPM(ppm, image);
    }

    // As a user runs it: oconv on the scene file, rpict with the project's
    // view and size and nothing else, ra_ppm on the picture.
    bool Rpict(const std::string &leaf, LitScene *l, RenderImage *image) {
        std::string path = Dir() + "/" + leaf + ".rif";
        ExportScene scene = Request(l);
        FILE *file = fopen(path.c_str(), "w");
        if (!file) return false;
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, Export_Dispatch(file, path.c_str(), &scene, 0));
        testing::internal::GetCapturedStderr();
        std::map<std::string, std::string> values;
        EXPECT_EQ("", Check_Radiance_Project(Read_Whole_File(path), &values));
        if (!Octree(leaf, values["scene"])) return false;
        std::vector<std::string> args = {"rpict"};
        std::vector<std::string> view = Words(values["view"]), size = Words(values["RESOLUTION"]);
        args.insert(args.end(), view.begin() + 1, view.end());
        args.insert(args.end(), {"-x", size.at(0), "-y", size.at(1), leaf + ".oct"});
        std::string err;
        EXPECT_EQ(0, Run_Program(args, Dir(), "", leaf + ".hdr", &err)) << err;
        EXPECT_EQ(0, Run_Program({"ra_ppm", leaf + ".hdr"}, Dir(), "", leaf + ".ppm", &err)) << err;
        return Read_PPM(Dir() + "/" + leaf + ".ppm", image);
    }

    // As the preview runs it: the export written as the preview writes it,
    // to a file without extension, and the command line the preview builds
    // from the defaults file's entry `Radiance "rad" ""`, through the shell
    // in that directory; rad's picture is named after the project's view.
    bool Rad(const std::string &leaf, LitScene *l, RenderImage *image, std::string *err) {
        std::string dir = Dir() + "/" + leaf + "_preview";
        mkdir(dir.c_str(), 0700);
        std::string path = dir + "/previewLit";
        ExportScene scene = Request(l);
        FILE *file = fopen(path.c_str(), "w");
        if (!file) return false;
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, Export_Dispatch(file, path.c_str(), &scene, 1));
        testing::internal::GetCapturedStderr();
        char *line = Preview_Command_Line(Radiance, "rad", "", scene.camera.image_width,
                                          scene.camera.image_height, path.c_str(), dir.c_str());
        int status = Run_Program({"/bin/sh", "-c", line}, dir, "", "rad.out", err);
        free(line);
        EXPECT_EQ(0, status) << *err;
        if (status != 0) return false;
        EXPECT_EQ(0, Run_Program({"ra_ppm", "previewLit_kivo.hdr"}, dir, "", "rad.ppm", err))
            << *err;
        return Read_PPM(dir + "/rad.ppm", image);
    }
};

// POV-Ray's lights do not fall off: the faces each light faces are shown
// about as bright in Radiance by rpict as a user runs it (within 0.7 to
// 1.4 times POV-Ray's pixel), and the faces it does not reach at least 4
// times darker there and in rad's picture as the preview makes it, as in
// POV-Ray. The scene's ambient light shows POV-Ray's unlit faces at 15 of
// 255. rad exposes its picture by its mean, so it shows lit faces brighter
// than POV-Ray; under the preview's own light, which reaches every face
// the camera sees, its faces still keep apart.
TEST_F(RadianceLightTest, LightsShowTheFacesTheyFaceAsPovrayDoes) {
    bool have_povray = Have_Program("povray");
    for (const LitCase &c : kLitScenes) {
        SCOPED_TRACE(c.name);
        Reset_Scene_State();
        Radiance_Options_Reset(&current_scene);
        current_scene.ambient_light = {0.06f, 0.06f, 0.06f};
        RenderScene s;
        LitScene l;
        c.build(&s, &l);
        RenderImage pov, rpict, rad;
        std::string rad_err;
        bool have_pov = have_povray && Povray(c.name, &l, &pov);
        ASSERT_TRUE(Rpict(c.name, &l, &rpict));
        ASSERT_TRUE(Rad(c.name, &l, &rad, &rad_err)) << rad_err;
        std::string shown = std::string("povray lit") +
                            (have_pov ? Greys(pov, l.lit) + " unlit" + Greys(pov, l.unlit)
                                      : std::string(" (not run)")) +
                            "; rpict lit" + Greys(rpict, l.lit) + " unlit" + Greys(rpict, l.unlit) +
                            "; rad lit" + Greys(rad, l.lit) + " unlit" + Greys(rad, l.unlit);
        SCOPED_TRACE(shown);
        double rpict_darkest = 255, rad_darkest = 255, rad_brightest = 0;
        for (size_t i = 0; i < l.lit.size(); i++) {
            double expected = have_pov ? Grey_At(pov, l.lit[i]) : c.pov[i];
            double shown_rpict = Grey_At(rpict, l.lit[i]), shown_rad = Grey_At(rad, l.lit[i]);
            EXPECT_GE(shown_rpict, 0.7 * expected) << "lit point " << i;
            EXPECT_LE(shown_rpict, 1.4 * expected) << "lit point " << i;
            rpict_darkest = std::min(rpict_darkest, shown_rpict);
            rad_darkest = std::min(rad_darkest, shown_rad);
            rad_brightest = std::max(rad_brightest, shown_rad);
        }
        for (Vector p : l.unlit) {
            if (have_pov) {
                EXPECT_GE(rpict_darkest, 4 * Grey_At(pov, p)) << "POV-Ray itself";
            }
            EXPECT_GE(rpict_darkest, 4 * Grey_At(rpict, p));
            EXPECT_GE(rad_darkest, 4 * Grey_At(rad, p));
        }
        if (l.unlit.empty()) {
            EXPECT_GE(rad_brightest, 1.25 * rad_darkest);
        }
    }
}

// rad exposes its picture by the mean: a view of nothing but the world
// beyond the scene still gives a picture, never "picture too dark".
TEST_F(RadianceLightTest, RadExposesAViewOfNothing) {
    Set_Camera(Vec(5, -5, 2.5), Vec(10, -10, 5), 30, 22.5);
    RenderScene s;
    LitScene l;
    White_Block(&s);
    Light_At(light_obj, "Lamp", Placed(Diagonal(1, 1, 1), Vec(5, 0, 0)));
    RenderImage rad;
    std::string err;
    ASSERT_TRUE(Rad("nothing", &l, &rad, &err)) << err;
    EXPECT_EQ(std::string::npos, err.find("too dark")) << err;
    EXPECT_LT(Grey_At(rad, current_scene.camera.look_at), 200);
}
}  // namespace
