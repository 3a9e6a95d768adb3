// Every export at the edges of what its renderer reads, judged by the
// renderers and checkers: names far longer than any identifier may be, and
// numbers that are finite in the scene but overflow once they are used.
// A file is either one the renderer reads or not written at all, with a
// message that names the object at fault.
#include "export/export_scene_fixture.h"

#include <float.h>
#include <stdint.h>
#include <sys/wait.h>

#include <functional>
#include <string>
#include <vector>

#include "export/format_checkers.h"
#include "export/opengl.h"
#include "export/radiance.h"
#include "export/radiance_checker.h"
#include "export/render_harness.h"
#include "export/vrml.h"
#include "files/fault_dirs.h"
#include "files/replace_file.h"
#include "objects/program_exit.h"

namespace {

std::string Joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines) s += l + "\n";
    return s;
}

// "" when the program or checker reads the file; else what it said.
using Judge = std::function<std::string(const std::string &path)>;

std::string Judge_Povray(const std::string &path) {
    if (!Have_Program("povray")) return "";
    std::string log;
    if (!Render_Povray(path, path + ".ppm", 40, 30, &log)) return log;
    return "";
}

std::string Judge_Rayshade(const std::string &path) {
    return Joined(Check_Rayshade(Read_Whole_File(path)));
}

std::string Judge_RIB(const std::string &path) { return Joined(Check_RIB(Read_Whole_File(path))); }

std::string Judge_Radiance(const std::string &path) {
    char *base = Radiance_Base_Name(path.c_str(), 0);
    std::string rad = std::string(base) + ".rad";
    free(base);
    std::string told = Check_Radiance_Scene(Read_Whole_File(rad));
    if (!told.empty() || !Have_Program("oconv")) return told;
    std::string log = path + ".oconv.log";
    if (Run_Command("oconv '" + rad + "' >'" + path + ".oct' 2>'" + log + "'") != 0)
        return Read_Whole_File(log);
    return "";
}

std::string Judge_VRML(const std::string &path) {
    std::string messages;
    int status = Check_Tovrmlx3d(path, &messages);
    return status > 0 ? messages : "";
}

// The fragment compiled in a function body, as a program that set GL up
// would hold it.
std::string Judge_OpenGL(const std::string &path) {
    if (!Have_Program("cc")) return "";
    std::string unit = path + ".unit.c";
    FILE *u = fopen(unit.c_str(), "w");
    if (!u) return "cannot write " + unit;
    fprintf(u, "#include <GL/gl.h>\nvoid draw_object(void)\n{\n#include \"%s\"\n}\n", path.c_str());
    fclose(u);
    std::string log = unit + ".log";
    if (Run_Command("cc -c -Wall -Werror -o '" + unit + ".o' '" + unit + "' >'" + log + "' 2>&1") !=
        0)
        return Read_Whole_File(log);
    return "";
}

int Dispatch(int target, const std::string &path) {
    FILE *file = Replace_File_Open(path.c_str());
    if (!file) return -1;
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, target, *main_window.all_instances);
    // The preview's form for RIB: the image-name question needs a display.
    return Export_Dispatch(file, path.c_str(), &scene, target == Renderman);
}

struct Exporter {
    const char *what;
    const char *leaf;
    // Writes the export; its result (non-zero: written), 1 for the base
    // exports, which give none.
    std::function<int(const ExportFixtureScene &s, const std::string &path)> write;
    Judge judge;
    bool of_a_base;  // the export of one base, which refuses only its mesh
};

const Exporter exporters[] = {
    {"POVray", "scene.pov",
     [](const ExportFixtureScene &, const std::string &p) { return Dispatch(POVray, p); },
     Judge_Povray, false},
    {"Rayshade", "scene.ray",
     [](const ExportFixtureScene &, const std::string &p) { return Dispatch(Rayshade, p); },
     Judge_Rayshade, false},
    {"Radiance", "scene.rif",
     [](const ExportFixtureScene &, const std::string &p) { return Dispatch(Radiance, p); },
     Judge_Radiance, false},
    {"RenderMan", "scene.rib",
     [](const ExportFixtureScene &, const std::string &p) { return Dispatch(Renderman, p); },
     Judge_RIB, false},
    {"VRML", "scene.wrl",
     [](const ExportFixtureScene &, const std::string &p) { return Dispatch(VRML, p); }, Judge_VRML,
     false},
    {"VRMLPrototype", "group.wrl",
     [](const ExportFixtureScene &s, const std::string &p) {
         Export_VRML_Base(s.group, p.c_str());
         return 1;
     },
     Judge_VRML, true},
    {"OpenGL", "group.c",
     [](const ExportFixtureScene &s, const std::string &p) {
         Export_OpenGL_Base(s.group, p.c_str());
         return 1;
     },
     Judge_OpenGL, true},
};

void PrintTo(const Exporter &exporter, std::ostream *out) { *out << exporter.what; }

class ExportLimits : public ExportTest, public testing::WithParamInterface<Exporter> {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        Set_Popups_Suppressed(1);
        scene_ = Build_Export_Scene();
        // Files the renderers read as written: no user text in the way.
        auto drop = [](char **text) {
            free(*text);
            *text = NULL;
        };
        for (InstanceList e = *main_window.all_instances; e; e = e->next)
            if (e->instance->aliases)
                for (int t = 0; t < NUM_TARGETS; t++) drop(&e->instance->aliases[t]);
        for (int t = 0; t < NUM_TARGETS; t++) Set_Declarations(&current_scene, t, NULL, 0);
        for (int t = 0; t < NUM_TARGETS; t++) drop(&scene_.torus->attributes->target_text[t]);
    }
    // Writes the export over a file holding old text; what it told the user.
    std::string Export(int *result) {
        path_ = Fixture_Path(GetParam().leaf);
        EXPECT_TRUE(Write_Whole_File(path_, "old text\n"));
        testing::internal::CaptureStderr();
        *result = GetParam().write(scene_, path_);
        return testing::internal::GetCapturedStderr();
    }
    ExportFixtureScene scene_;
    std::string path_;
};

// Every name of the scene, of objects and bases alike, long and alike in
// its first hundreds of characters.
TEST_P(ExportLimits, LongNamesGiveFilesTheRenderersRead) {
    std::vector<ObjectInstance *> objects;
    for (InstanceList e = *main_window.all_instances; e; e = e->next)
        objects.push_back(e->instance);
    for (ObjectInstance *leaf :
         {scene_.leaf_a, scene_.leaf_b, scene_.member_sphere, scene_.member_light})
        objects.push_back(leaf);
    std::vector<BaseObject *> bases = {scene_.blob, scene_.mesh, scene_.group};
    for (size_t length : {300, 10240}) {
        SCOPED_TRACE(length);
        for (size_t i = 0; i < objects.size(); i++)
            Replace_String(&objects[i]->name,
                           (std::string(length, 'n') + std::to_string(i)).c_str());
        for (size_t i = 0; i < bases.size(); i++)
            Replace_String(&bases[i]->name, (std::string(length, 'b') + std::to_string(i)).c_str());
        int result = 0;
        std::string told = Export(&result);
        EXPECT_NE(0, result) << told;
        EXPECT_EQ(std::string::npos, told.find("Error")) << told;
        EXPECT_NE("old text\n", Read_Whole_File(path_));
        EXPECT_EQ("", GetParam().judge(path_)) << Read_Whole_File(path_).substr(0, 4000);
    }
}

// Values the scene holds but no renderer's numbers can: the export is
// refused with the object's name, and the file keeps what it held.
TEST_P(ExportLimits, OverflowingValuesAreRefusedNamingTheObject) {
    const Exporter &e = GetParam();
    struct Poison {
        const char *what;
        std::function<void(ExportFixtureScene &)> apply;
        const char *told;  // the object named, "" for the base exports' mesh
        bool scene_only;
    };
    const Poison poisons[] = {
        {"a matrix entry of 1e308",
         [](ExportFixtureScene &s) { s.cube->transform.matrix.x.x = 1e308; }, "\"Cube_1\"", true},
        {"a matrix whose columns' lengths overflow",
         [](ExportFixtureScene &s) { s.sphere->transform.matrix.y.y = 1e200; }, "\"Sphere_1\"",
         true},
        {"a member placed beyond the range by its aggregate",
         [](ExportFixtureScene &s) {
             s.group_object->transform.displacement = Vec(1e308, 0, 0);
             s.member_sphere->transform.displacement = Vec(1e308, 0, 0);
         },
         "\"Group_1\"", true},
        {"an ambient light of 1e308",
         [](ExportFixtureScene &) { current_scene.ambient_light.red = (float)1e308; },
         "the ambient light", true},
        {"ambient components whose mean overflows",
         [](ExportFixtureScene &) {
             current_scene.ambient_light.red = current_scene.ambient_light.green =
                 current_scene.ambient_light.blue = FLT_MAX;
         },
         "the ambient light", true},
        {"a light of 1e308",
         [](ExportFixtureScene &s) {
             Transform_Instance(s.light, Fixture_Transform(0, Vec(0, 1e308, 0)), 1);
         },
         "\"Light_1\"", true},
        {"a camera of 1e308",
         [](ExportFixtureScene &) { current_scene.camera.location = Vec(1e308, 0, 0); },
         "the camera", true},
        {"a mesh vertex of 1e308",
         [](ExportFixtureScene &s) {
             s.group->triangulated_wireframes[0]->vertices[0] = Vec(1e308, 0, 0);
         },
         "\"Group", false},
    };
    for (const Poison &p : poisons) {
        if (e.of_a_base && p.scene_only) continue;
        SCOPED_TRACE(p.what);
        TearDown();
        SetUp();
        p.apply(scene_);
        int result = 0;
        std::string told = Export(&result);
        if (!e.of_a_base) {
            EXPECT_EQ(0, result);
        }
        EXPECT_EQ(0u, told.find("Error: Cannot export: ")) << told;
        EXPECT_NE(std::string::npos, told.find(p.told)) << told;
        EXPECT_EQ(1u, Count_Of(told, "Error:")) << told;
        EXPECT_EQ("old text\n", Read_Whole_File(path_));
    }
}

INSTANTIATE_TEST_SUITE_P(Exporters, ExportLimits, testing::ValuesIn(exporters),
                         [](const testing::TestParamInfo<Exporter> &info) {
                             return info.param.what;
                         });

}  // namespace
