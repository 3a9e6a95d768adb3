// A scene for the POV-Ray and Rayshade back ends: one object of every
// primitive type, lights of every kind, a camera, ambient light and
// declarations, surfaces with and without target texts, aliases, and user
// bases of the three kinds (a CSG base with a leaf on the construction
// layer, a mesh, and an aggregate holding a light).
#ifndef KIVO_TESTS_EXPORT_EXPORT_SCENE_FIXTURE_H
#define KIVO_TESTS_EXPORT_EXPORT_SCENE_FIXTURE_H

#include "files/scene_fixture.h"

#include <string>

#include "export/dispatch.h"

// Handles into current_scene, filled by Build_Export_Scene, so a test can change one object and
// export again. They point at the scene's own objects and are stale once the scene is reset. The
// leaf_ and member_ instances belong to the bases blob and group and are not found by walking the
// main window's list.
struct ExportFixtureScene {
    ObjectInstance *cube, *sphere, *cylinder, *cone, *triangle, *plane, *torus, *bezier;
    ObjectInstance *light, *spotlight, *arealight, *dirlight;
    ObjectInstance *aliased, *blob_object, *mesh_object, *group_object, *hidden;
    BaseObject *mesh, *blob, *group;
    ObjectInstance *leaf_a, *leaf_b, *leaf_excluded, *member_light, *member_sphere;
};

// The removal has to come first, while instance->layer still names the layer that lists the
// instance. Were the field changed earlier, the removal would be asked of the new layer and the
// old one would go on listing it.
inline void Export_Fixture_Set_Layer(ObjectInstance *instance, int layer) {
    Layer_Remove_Instance(&current_scene, NULL, instance->layer, instance);
    instance->layer = layer;
    Layer_Add_Instance(&current_scene, NULL, layer, instance);
}

// Fills the generated surface and leaves other attributes such as open, the light settings and the
// target texts alone, so callers may set those before or after. The shading values are sums of
// powers of two (0.5, 0.25, 0.125, 1.5), which a float holds exactly, so no rounding shows in the
// exported text.
inline void Export_Fixture_Surface(ObjectInstance *instance, float r, float g, float b) {
    Attributes *a = instance->attributes;
    a->defined = 1;
    a->colour.red = r;
    a->colour.green = g;
    a->colour.blue = b;
    a->diffuse = 0.5f;
    a->specular = 0.25f;
    a->specular_power = 30;
    a->reflect = 0.125f;
    a->transparency = 0;
    a->refraction = 1.5f;
}

// The array has a slot for every target and is made on the first call, with the others NULL, so a
// second call for another target keeps the first text. The text is copied to the heap because a
// test may free the slot, as the limits test does.
inline void Export_Fixture_Alias(ObjectInstance *instance, int target, const char *text) {
    if (!instance->aliases) {
        instance->aliases = New(char *, NUM_TARGETS);
        for (int i = 0; i < NUM_TARGETS; i++) instance->aliases[i] = NULL;
    }
    instance->aliases[target] = Strdup_Or_Exit(text);
}

// Builds everything in current_scene and the main window. The bases come first, since their
// instances are made from a base's index in the table; surfaces, lights and camera follow on the
// finished instances.
inline ExportFixtureScene Build_Export_Scene() {
    ExportFixtureScene s;
    memset(&s, 0, sizeof(s));

    s.mesh = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 3);
    s.leaf_a = Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "leaf_a");
    s.leaf_b = Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "leaf_b");
    s.leaf_excluded =
        Create_Instance(&current_scene, current_scene.base_objects[cylinder_obj], "leaf_excluded");
    Transform_Instance(s.leaf_b, Fixture_Transform(0.5, Vec(0.5, 0, 0)), 1);
    // This leaf sits in a UNION with leaf_b, so a back end that leaves its layer out is left with
    // a union of one operand and has to cope with that.
    Export_Fixture_Set_Layer(s.leaf_excluded, 1);
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    // The tree reads leaf_a minus (leaf_b plus leaf_excluded), so operand order matters: swapping
    // the two sides of the DIFFERENCE gives another solid.
    s.blob = Add_CSG_Base(
        &current_scene,
        Fixture_Op(DIFFERENCE, Fixture_Leaf(s.leaf_a),
                   Fixture_Op(UNION, Fixture_Leaf(s.leaf_b), Fixture_Leaf(s.leaf_excluded))),
        "Blob", 0, triangulated, NULL, 2, 0);

    InstanceList members = NULL;
    s.member_sphere =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "member_sphere");
    s.member_light =
        Create_Instance(&current_scene, current_scene.base_objects[light_obj], "member_light");
    // The light stands at height 3 inside the group, and the group's instance is later moved by 10
    // along x. A back end has to combine both, which puts the exported light at (10, 0, 3).
    Transform_Instance(s.member_light, Fixture_Transform(0, Vec(0, 0, 3)), 1);
    Append_Element(&members, s.member_sphere);
    Append_Element(&members, s.member_light);
    s.group = Add_Aggregate_Base(&current_scene, members, "Group", Cube_Base_Wireframe(), NULL, 0);

    s.cube = Fixture_Main(cube_obj, "Cube_1");
    s.sphere = Fixture_Main(sphere_obj, "Sphere_1");
    s.cylinder = Fixture_Main(cylinder_obj, "Cylinder_1");
    s.cone = Fixture_Main(cone_obj, "Cone_1");
    s.triangle = Fixture_Main(triangle_obj, "Triangle_1");
    s.plane = Fixture_Main(plane_obj, "Plane_1");
    s.torus = Fixture_Main(torus_obj, "Torus_1");
    s.bezier = Fixture_Main(bezier_obj, "Bezier_1");
    s.light = Fixture_Main(light_obj, "Light_1");
    s.spotlight = Fixture_Main(spotlight_obj, "Spotlight_1");
    s.arealight = Fixture_Main(arealight_obj, "Arealight_1");
    s.dirlight = Fixture_Main(dirlight_obj, "Dirlight_1");
    s.aliased = Fixture_Main(sphere_obj, "Aliased_1");
    // Fixture_Main takes an index into the base table. The primitives have constants for theirs,
    // but a user base's index is known once it has been added, so it is looked up here.
    s.blob_object = Fixture_Main(Base_Table_Index(&current_scene, s.blob), "Blob_1");
    s.mesh_object = Fixture_Main(Base_Table_Index(&current_scene, s.mesh), "Mesh_1");
    s.group_object = Fixture_Main(Base_Table_Index(&current_scene, s.group), "Group_1");
    s.hidden = Fixture_Main(cube_obj, "Construction_1");
    Export_Fixture_Set_Layer(s.hidden, 1);

    // One third has no finite decimal or binary form, so this displacement shows how many digits a
    // back end writes, next to a negative and an exact value.
    Transform_Instance(s.cube, Fixture_Transform(0.3, Vec(1.0 / 3.0, -2, 7.25)), 1);
    Transform_Instance(s.plane, Fixture_Transform(0, Vec(0, 0, -2)), 1);
    Transform_Instance(s.torus, Fixture_Transform(-1.1, Vec(0, 4, 0)), 1);
    *(double *)s.torus->species = 3.5;
    Transform_Instance(s.light, Fixture_Transform(0, Vec(5, 5, 5)), 1);
    // Stretched along its axis so that the cone's half-angle is 30 degrees.
    Transformation spot = TIdentity();
    // The identity leaves x and y at length 1, so the ratio of radius to height becomes 1 : 1.732,
    // and atan(1 / 1.732) is 30 degrees.
    spot.matrix.z = Vec(0, 0, sqrt(3.0));
    spot.displacement = Vec(0, 0, 6);
    Transform_Instance(s.spotlight, spot, 1);
    Transform_Instance(s.arealight, Fixture_Transform(0, Vec(-4, 0, 6)), 1);
    Transform_Instance(s.group_object, Fixture_Transform(0, Vec(10, 0, 0)), 1);
    Transform_Instance(s.aliased, Fixture_Transform(0, Vec(0, -3, 0)), 1);
    SpeciesPatch *triangle_points = (SpeciesPatch *)s.triangle->species;
    triangle_points->control_points[1] = Vec(2.0 / 3.0, 1, 0);
    // The control point above was written straight into the species data, so the instance's
    // vertices have to be brought up to date afterwards.
    Object_Update_Vertices(s.triangle);

    // Surfaces: generated ones, one replaced by its POV-Ray and Rayshade texts
    // (with a transformed texture), the sphere left undefined.
    Export_Fixture_Surface(s.cube, 0.25f, 0.5f, 0.75f);
    Export_Fixture_Surface(s.cylinder, 1, 0, 0);
    s.cylinder->attributes->open = 1;
    Export_Fixture_Surface(s.cone, 0, 1, 0);
    Attributes *t = s.torus->attributes;
    Export_Fixture_Surface(s.torus, 0, 0, 1);
    // Texts are given for two targets here, while the blue surface set above stays in place for a
    // target whose slot is empty.
    t->use_target_text = 1;
    t->transform_texture = 1;
    t->target_text[POVray] = Strdup_Or_Exit("texture { pigment { color rgb <1, 1, 0> } }");
    t->target_text[Rayshade] = Strdup_Or_Exit("texture checker red");
    s.sphere->attributes->defined = 0;
    Export_Fixture_Surface(s.leaf_a, 0.5f, 0.5f, 0.5f);
    Export_Fixture_Surface(s.plane, 0.2f, 0.2f, 0.2f);

    // Lights.
    s.spotlight->attributes->radius = 1.5f;
    s.spotlight->attributes->tightness = 10;
    // The two sample counts differ, so a back end that swaps the directions writes visibly
    // different text.
    s.arealight->attributes->samples_x = 4;
    s.arealight->attributes->samples_y = 5;
    s.arealight->attributes->jitter = 1;

    // The "(x)" in the trailing comment is a parenthesis that is no placeholder, and it has to
    // come through the replacement of (*transform*) and (*attributes*) unharmed.
    Export_Fixture_Alias(s.aliased, POVray,
                         "sphere { <0,0,0>, 0.5 (*transform*) (*attributes*) } // (x)\n");
    Export_Fixture_Alias(s.aliased, Rayshade,
                         "sphere 0.5 0 0 0 (*transform*) (*attributes*) /* (x) */\n");
    Export_Fixture_Surface(s.aliased, 0.9f, 0.1f, 0.1f);

    // Three different components, one of them zero, make a swapped or dropped channel show in the
    // output.
    current_scene.ambient_light.red = 1;
    current_scene.ambient_light.green = 0.5f;
    current_scene.ambient_light.blue = 0;
    Set_Declarations(&current_scene, POVray, "#declare Kivo_Test_Level = 1;", 0);
    Set_Declarations(&current_scene, Rayshade, "/* rayshade declarations */", 0);

    current_scene.camera.defined = 1;
    // The line of sight runs along (-20, 15, -10), which is not parallel to the up vector, so the
    // view has a defined orientation.
    current_scene.camera.location = Vec(20, -15, 10);
    current_scene.camera.look_at = Vec(0, 0, 0);
    current_scene.camera.up = Vec(0, 0, 1);
    current_scene.camera.hfov = 90;
    current_scene.camera.vfov = 90;
    current_scene.camera.eye_distance = 1;
    current_scene.camera.image_width = 32;
    current_scene.camera.image_height = 24;
    return s;
}

// Exports the request into a file under the test directory and returns the text.
inline std::string Export_To_Text(ExportScene *scene, const char *leaf, int *result = nullptr) {
    // An empty string can mean that the file could not be opened; *result is then left as the
    // caller set it, so give it a start value when it matters.
    std::string path = Fixture_Path(leaf);
    FILE *file = fopen(path.c_str(), "w");
    if (!file) return "";
    int r = Export_Dispatch(file, path.c_str(), scene, 0);
    if (result) *result = r;
    return Read_Whole_File(path);
}

// The search resumes one character after the last match, so overlapping matches count: "aa" is
// found three times in "aaaa", at 0, 1 and 2.
inline size_t Count_Of(const std::string &text, const std::string &needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        count++;
    return count;
}

// The scene's reset forgets the last export's name with the rest.
class ExportTest : public SceneFileTest {};

#endif
