// Surface and light values that no back end can write as floats, and the
// products of them the back ends make: the export names the object; values
// at the edge of the range pass.
#include <float.h>
#include <math.h>
#include <stdlib.h>

#include <string>

#include "export/value_limits.h"
#include "export_scene_fixture.h"

namespace {

using AttributeLimitsTest = ExportTest;

TEST_F(AttributeLimitsTest, EveryValueAndProductIsChecked) {
    ExportFixtureScene s = Build_Export_Scene();
    const Attributes fitting = *s.cube->attributes;
    const float inf = INFINITY;
    struct Case {
        const char *what;
        void (*poison)(Attributes *, float);
        float value;
        bool fits;
    } cases[] = {
        {"as built", [](Attributes *, float) {}, 0, true},
        {"red", [](Attributes *a, float v) { a->colour.red = v; }, inf, false},
        {"blue", [](Attributes *a, float v) { a->colour.blue = v; }, NAN, false},
        {"diffuse", [](Attributes *a, float v) { a->diffuse = v; }, -inf, false},
        {"specular", [](Attributes *a, float v) { a->specular = v; }, inf, false},
        {"specular power", [](Attributes *a, float v) { a->specular_power = v; }, inf, false},
        {"reflection", [](Attributes *a, float v) { a->reflect = v; }, inf, false},
        {"transparency", [](Attributes *a, float v) { a->transparency = v; }, inf, false},
        {"refraction", [](Attributes *a, float v) { a->refraction = v; }, NAN, false},
        {"intensity", [](Attributes *a, float v) { a->intensity.green = v; }, inf, false},
        {"tightness", [](Attributes *a, float v) { a->tightness = v; }, -inf, false},
        // The fall-off angle is the radius times up to 180 degrees.
        {"radius over", [](Attributes *a, float v) { a->radius = v; }, FLT_MAX / 100, false},
        {"radius at the edge", [](Attributes *a, float v) { a->radius = v; }, FLT_MAX / 200, true},
        {"colour times diffuse",
         [](Attributes *a, float v) {
             a->colour.green = v;
             a->diffuse = v;
         },
         1e30f, false},
        {"colour times specular",
         [](Attributes *a, float v) {
             a->colour.red = v;
             a->specular = v;
             a->diffuse = 0;
         },
         1e30f, false},
        {"large colour alone",
         [](Attributes *a, float v) {
             a->colour.red = v;
             a->diffuse = a->specular = 1;
         },
         FLT_MAX, true},
        // RIB's roughness is the inverse of a positive specular power.
        {"tiny specular power", [](Attributes *a, float v) { a->specular_power = v; }, 1e-39f,
         false},
        {"tiny negative specular power", [](Attributes *a, float v) { a->specular_power = v; },
         -1e-39f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Attributes *a = s.cube->attributes;
        *a = fitting;  // the texts are the same pointers
        c.poison(a, c.value);
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, POVray, *main_window.all_instances);
        char *problem = Export_Values_Problem(&scene);
        if (c.fits) {
            EXPECT_EQ(problem, nullptr) << problem;
        } else {
            ASSERT_NE(problem, nullptr);
            EXPECT_NE(std::string(problem).find("\"Cube_1\""), std::string::npos) << problem;
        }
        free(problem);
    }
    *s.cube->attributes = fitting;
}

}  // namespace
