// A scene with one of everything a scene file carries, for the writer's and
// the reader's tests: objects of every type with aliases, levels of detail,
// layers, target texts and constraints whose reference points name other
// objects (REFERENCE, VERTEX, PARAMETER, and the camera object); user bases
// of the three kinds; the aggregate window; saved views; camera, ambient
// light, target and declarations; a changed main view.
//
// Reset_Scene_State() puts every program-wide record the files touch back
// to its start-up state; SceneFileTest does so around each test.
#ifndef KIVO_TESTS_FILES_SCENE_FIXTURE_H
#define KIVO_TESTS_FILES_SCENE_FIXTURE_H

#include "objects/program_exit.h"
#include "support/isolate.h"
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

#include "files/scanner.h"
#include "files/scene_file.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "scene_state.h"
#include "support/written.h"

// ---- building blocks ----

inline CSGNode *Fixture_Leaf(ObjectInstance *instance) {
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->op = LEAF;
    node->instance = instance;
    return node;
}

inline CSGNode *Fixture_Op(int op, CSGNode *left, CSGNode *right) {
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->op = op;
    node->left = left;
    node->right = right;
    left->parent = right->parent = node;
    return node;
}

// Appends a constraint of the kind to the instance's feature with the given
// reference points (kind, target instance or feature index, value), linking
// the dependencies as an edit would.
struct FixtureSpec {
    int kind;
    ObjectInstance *target;  // REFERENCE, VERTEX, PARAMETER
    int feature;             // FEATURE
    Vector value;
};
inline Constraint *Fixture_Constraint(ObjectInstance *owner, int feature_index, int kind, int flags,
                                      const char *name, std::initializer_list<FixtureSpec> specs) {
    Feature *feature = owner->features + feature_index;
    Grow_Feature_Constraints(feature, feature->num_constraints + 1);
    Constraint *c = feature->constraints + feature->num_constraints++;
    memset(c, 0, sizeof(*c));
    c->kind = kind;
    c->flags = flags;
    c->name = Strdup_Or_Exit(name);
    c->active = 1;
    c->normal = Vec(0, 0.6, 0.8);
    c->point = Vec(1.5, -2.25, 3.125);
    c->plane_constant = VDot(c->normal, c->point);
    c->value1 = 0.1;  // not a float: a full-precision value must survive
    c->value2 = 2.0 / 3.0;
    c->num_specs = (int)specs.size();
    c->specs = New(ReferenceSpec, specs.size());
    int i = 0;
    for (const FixtureSpec &s : specs) {
        ReferenceSpec *r = &c->specs[i++];
        memset(r, 0, sizeof(*r));
        r->kind = s.kind;
        r->value = s.value;
        if (s.kind == FEATURE)
            r->target.feature = s.feature;
        else if (s.kind == REFERENCE || s.kind == VERTEX || s.kind == PARAMETER) {
            r->target.instance = s.target;
            Add_Dependency(s.target, owner);
        }
    }
    return c;
}

inline void Fixture_Aliases(ObjectInstance *instance, const char *pov, const char *vrml) {
    instance->aliases = New(char *, NUM_TARGETS);
    for (int i = 0; i < NUM_TARGETS; i++) instance->aliases[i] = NULL;
    instance->aliases[POVray] = Strdup_Or_Exit(pov);
    instance->aliases[VRML] = Strdup_Or_Exit(vrml);
}

inline void Fixture_LOD(ObjectInstance *instance, std::initializer_list<float> levels) {
    instance->lod = New(LOD, 1);
    instance->lod->count = (int)levels.size();
    instance->lod->levels = New(float, levels.size());
    int i = 0;
    for (float v : levels) instance->lod->levels[i++] = v;
}

inline Transformation Fixture_Transform(double angle, Vector displacement) {
    Transformation t;
    double c = cos(angle), s = sin(angle);
    t.matrix.x = Vec(c, -s, 0);
    t.matrix.y = Vec(s, c, 0);
    t.matrix.z = Vec(0, 0, 2.5);
    t.displacement = displacement;
    return t;
}

// Objects of the full scene the tests look at by name.
struct FixtureScene {
    ObjectInstance *cube, *sphere, *cylinder, *cone, *triangle, *plane, *light, *spotlight,
        *arealight, *torus, *dirlight, *bezier;
    ObjectInstance *mesh_object, *blob_object, *group_object, *aggregate_window_object;
    BaseObject *mesh, *blob, *group;
};

// index: the base's entry in the base-object table.
inline ObjectInstance *Fixture_Main(int index, const char *name) {
    ObjectInstance *instance =
        Create_Instance(&current_scene, current_scene.base_objects[index], name);
    Append_Element(main_window.all_instances, instance);
    instance->flags |= DISPLAYED;
    return instance;
}

// Builds the whole scene. The main window's list holds, in this order, the
// twelve built-in types, then one object each of the mesh, blob and group
// bases.
inline FixtureScene Build_Full_Scene() {
    FixtureScene s;
    memset(&s, 0, sizeof(s));

    // Layers: 2 hidden (with a quote in its name), 3 visible.
    Add_Layer(&current_scene, 2, "Hidden \"stuff\"", 0);
    Add_Layer(&current_scene, 3, "Extra", 1);

    // User bases: a wireframe mesh, a CSG blob (difference of a cube and a
    // union), an aggregate group holding a cone and an object of the mesh.
    s.mesh = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 3);
    ObjectInstance *leaf_a =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "leaf \"a\"");
    ObjectInstance *leaf_b =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "leaf b");
    ObjectInstance *leaf_c = Create_Instance(&current_scene, s.mesh, "leaf c");
    Transform_Instance(leaf_b, Fixture_Transform(0.5, Vec(0.5, 0, 0)), 1);
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    s.blob = Add_CSG_Base(&current_scene,
                          Fixture_Op(DIFFERENCE, Fixture_Leaf(leaf_a),
                                     Fixture_Op(UNION, Fixture_Leaf(leaf_b), Fixture_Leaf(leaf_c))),
                          "Blob", 0, triangulated, NULL, 2, 0);
    InstanceList members = NULL;
    Append_Element(&members, Create_Instance(&current_scene, current_scene.base_objects[cone_obj],
                                             "member cone"));
    Append_Element(&members, Create_Instance(&current_scene, s.mesh, "member mesh"));
    // Reference vertex 0: any combined wireframe has it.
    s.group = Add_Aggregate_Base(&current_scene, members, "Group", Cube_Base_Wireframe(), NULL, 0);

    // The main window's objects.
    s.cube = Fixture_Main(cube_obj, "Cube \"1\"");
    s.sphere = Fixture_Main(sphere_obj, "Sphere_1");
    s.cylinder = Fixture_Main(cylinder_obj, "Cylinder_1");
    s.cone = Fixture_Main(cone_obj, "Cone_1");
    s.triangle = Fixture_Main(triangle_obj, "Triangle_1");
    s.plane = Fixture_Main(plane_obj, "Plane_1");
    s.light = Fixture_Main(light_obj, "Light_1");
    s.spotlight = Fixture_Main(spotlight_obj, "Spotlight_1");
    s.arealight = Fixture_Main(arealight_obj, "Arealight_1");
    s.torus = Fixture_Main(torus_obj, "Torus_1");
    s.dirlight = Fixture_Main(dirlight_obj, "Dirlight_1");
    s.bezier = Fixture_Main(bezier_obj, "Bezier_1");
    s.mesh_object = Fixture_Main(Base_Table_Index(&current_scene, s.mesh), "Mesh_1");
    s.blob_object = Fixture_Main(Base_Table_Index(&current_scene, s.blob), "Blob_1");
    s.group_object = Fixture_Main(Base_Table_Index(&current_scene, s.group), "Group_1");

    Transform_Instance(s.cube, Fixture_Transform(0.3, Vec(1.0 / 3.0, -2, 7.25)), 1);
    Transform_Instance(s.torus, Fixture_Transform(-1.1, Vec(0, 4, 0)), 1);
    *(double *)s.torus->species = 3.5;
    Set_Instance_Dense_Level(s.sphere, 2);
    SpeciesPatch *triangle_points = (SpeciesPatch *)s.triangle->species;
    triangle_points->control_points[1] = Vec(2.0 / 3.0, 1, 0);
    SpeciesPatch *bezier_points = (SpeciesPatch *)s.bezier->species;
    bezier_points->control_points[15] = Vec(3, 3, 1.0 / 7.0);
    Object_Update_Vertices(s.triangle);
    Object_Update_Vertices(s.bezier);

    // Attributes with every group set, target texts holding quotes.
    Attributes *a = s.cube->attributes;
    a->defined = 1;
    a->colour.red = 0.25f;
    a->colour.green = 0.5f;
    a->colour.blue = 0.75f;
    a->diffuse = 0.8f;
    a->specular = 0.3f;
    a->specular_power = 20;
    a->reflect = 0.1f;
    a->transparency = 0.2f;
    a->refraction = 1.33f;
    a->use_target_text = 1;
    a->target_text[POVray] = Strdup_Or_Exit("texture { \"stone\" }");
    a->target_text[Renderman] = Strdup_Or_Exit("Surface \"plastic\"");
    a->open = 1;
    a->transform_texture = 1;
    Attributes *l = s.arealight->attributes;
    l->intensity.red = 0.5f;
    l->radius = 2;
    l->tightness = 5;
    l->samples_x = 4;
    l->samples_y = 200;  // the pair is written as one signed 16-bit number
    l->jitter = 1;
    l->invert = 1;

    Fixture_Aliases(s.cube, "my_cube", "Cube \"vrml\"");
    Fixture_Aliases(s.plane, "", "");
    Fixture_LOD(s.sphere, {10.5f, 20.25f});

    // Layers of objects.
    Layer_Remove_Instance(&current_scene, NULL, 0, s.cone);
    s.cone->layer = 2;
    Layer_Add_Instance(&current_scene, NULL, 2, s.cone);
    s.cone->flags &= ~DISPLAYED;
    Layer_Remove_Instance(&current_scene, NULL, 0, s.plane);
    s.plane->layer = 1;
    Layer_Add_Instance(&current_scene, NULL, 1, s.plane);

    // Constraints naming other objects: forward (the sphere comes later in
    // the list than the cube) and backward references, every kind of spec.
    Fixture_Constraint(s.cube, ORIGIN_FEATURE, PLANE, HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2,
                       "Ref \"plane\"",
                       {{REFERENCE, s.sphere, 0, Vec(0.1, 0.2, 0.3)},
                        {VERTEX, s.triangle, 0, Vec(1, 0, 0)},
                        {PARAMETER, s.bezier, 0, Vec(0.25, 0.75, 0)}});
    Fixture_Constraint(s.cube, ORIGIN_FEATURE, PLANE, HAS_POINT_0 | RATIO_PLANE, "Ratio",
                       {{ABSOLUTE, NULL, 0, Vec(1, 2, 3)}});
    Fixture_Constraint(s.cube, SCALE_FEATURE, POINT, HAS_POINT_0 | RATIO_POINT, "RatioPt",
                       {{OFFSET, NULL, 0, Vec(0, 0, 1)},
                        {FEATURE, NULL, 0, Vec(0, 0, 0)},
                        {CURRENT, NULL, 0, Vec(0, 0, 0)}});
    Fixture_Constraint(s.torus, ORIGIN_FEATURE, SPHERE, HAS_POINT_0, "Ball",
                       {{REFERENCE, s.cube, 0, Vec(0, 0, 0)}});
    Fixture_Constraint(s.torus, MAJOR_FEATURE, LINE, HAS_POINT_0 | AXIS, "Axis",
                       {{REFERENCE, s.cube, 0, Vec(1, 1, 1)}});
    Fixture_Constraint(s.sphere, ORIGIN_FEATURE, CIRCLE, HAS_POINT_0, "Ring",
                       {{REFERENCE, &current_scene.camera_object, 0, Vec(0, 1, 0)}});
    s.cube->features[ORIGIN_FEATURE].state = SECOND_ALTERNATIVE;
    s.cube->features[SCALE_FEATURE].location = Vec(1.0 / 3.0, 0.5, 0.25);

    // The aggregate window holds one object.
    s.aggregate_window_object =
        Create_Instance(&current_scene, current_scene.base_objects[cylinder_obj], "In Agg Window");
    Append_Element(aggregate_window.all_instances, s.aggregate_window_object);

    // Scene-wide records.
    current_scene.ambient_light.red = 0.25f;
    current_scene.ambient_light.green = 0.5f;
    current_scene.ambient_light.blue = 0.1f;
    current_scene.target_renderer = Rayshade;
    Set_Declarations(&current_scene, POVray, "#declare A = \"x\";", 0);
    Set_Declarations(&current_scene, Rayshade, "define a 1", 0);
    Set_Declarations(&current_scene, Renderman, "Option \"x\"", 0);
    Set_Declarations(&current_scene, VRML, "not written", 0);

    current_scene.camera.defined = 1;
    current_scene.camera.location = Vec(10, -5, 2.5);
    current_scene.camera.look_at = Vec(0, 0, 0.5);
    current_scene.camera.up = Vec(0, 0, 1);
    current_scene.camera.hfov = 45.5f;
    current_scene.camera.vfov = 30.25f;
    current_scene.camera.eye_distance = 0.1f;
    current_scene.camera.image_width = 640;
    current_scene.camera.image_height = 480;
    current_scene.camera_object.flags |= DISPLAYED;
    current_scene.camera_object.transform = Fixture_Transform(0.2, Vec(1, 2, 3));

    Viewport *view = &main_window.viewport;
    view->view_from = Vec(0.6, 0.0, 0.8);
    view->look_at = Vec(1, 2, 3);
    view->view_distance = 12.5;
    view->eye_distance = 40;
    view->draw_mode = DRAW_CULLED;
    Build_Viewport(view);
    main_window.magnification = 150.75;

    Viewport saved;
    Init_Viewport(&saved);
    saved.from_defaults = 0;
    saved.magnification = 80;
    saved.screen_width = 320;
    saved.screen_height = 200;
    saved.draw_mode = DRAW_ALL;
    Add_Saved_View(&current_scene, &saved, "Front \"view\"");
    Viewport from_defaults;
    Init_Viewport(&from_defaults);
    from_defaults.from_defaults = 1;
    Add_Saved_View(&current_scene, &from_defaults, "From defaults");

    current_scene.scene_changed = 1;
    return s;
}

// The main window's instance of that name, or NULL.
inline ObjectInstance *Find_Main_Instance(const char *name, InstanceList list = nullptr) {
    if (!list) list = *main_window.all_instances;
    for (; list; list = list->next)
        if (list->instance && list->instance->name && strcmp(list->instance->name, name) == 0)
            return list->instance;
    return NULL;
}

// A file under the test run directory, removed with the fixture.
// A new cube's own feature list as the writer puts it.
inline std::string Cube_Feature_List() {
    ObjectInstance *cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "tmp");
    std::string text =
        kivo_test::Written([&](FILE *f) { Write_Features(f, cube->features, cube->num_features); });
    Free_Instance(cube);
    return text;
}

inline std::string Fixture_Path(const char *leaf) {
    return std::string(Test_Run_Dir()) + "/" + leaf;
}

inline std::string Read_Whole_File(const std::string &path) {
    std::string text;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

// Reads the text as a scene file from memory, through the reader's hand-over
// from its "Internal" header (load, or merge); what the read printed on
// standard error.
// The reader the file's first token asks for, run alone and closing the
// file: no clear before it and no scene put back after a failure, so what
// the reader kept from before an error shows. True when the file held a
// scene and no error stopped its read.
inline bool Read_File_Alone(FILE *file, int merge) {
    SceneRead read;
    Reader_Start(&read, &current_scene, merge != 0);
    Scene_Lex_Start(&read.scanner, file);
    int token = Next_Token(&read);
    bool whole = false;
    if (token == LEX_INTERNAL)
        whole = Read_Scene(&read, file, merge != 0);
    else if (Begins_A_Scene(token))
        whole = Read_Headerless_Scene(&read, file, merge != 0, token);
    Reader_Finish(&read);
    fclose(file);
    return whole;
}

// *follow_up (when given): what the read left to the windows, the caller's to free.
inline std::string Read_Scene_Text(const std::string &text, bool merge = false,
                                   ReadFollowUp *follow_up = nullptr) {
    FILE *file = fmemopen((void *)text.data(), text.size(), "r");
    if (!file) {
        ADD_FAILURE() << "fmemopen";
        return "";
    }
    testing::internal::CaptureStderr();
    SceneRead read;
    Reader_Start(&read, &current_scene, merge);
    Scene_Lex_Start(&read.scanner, file);
    EXPECT_EQ(Next_Token(&read), LEX_INTERNAL);
    Read_Scene(&read, file, merge);
    if (follow_up) {
        *follow_up = read.follow_up;
        read.follow_up = ReadFollowUp();
    }
    Reader_Finish(&read);
    fclose(file);
    return testing::internal::GetCapturedStderr();
}

// Drops the date line and numbers identities (integers of nine digits or
// more outside strings: no count or flag of the fixture is that long) by
// first appearance.
inline std::string Comparable_Scene_Text(const std::string &text) {
    std::istringstream in(text);
    std::ostringstream out;
    std::map<std::string, int> ids;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (++number == 2) continue;
        std::string result;
        size_t i = 0;
        while (i < line.size()) {
            if (line[i] == '"') {  // a quoted string, copied as it is
                size_t j = i + 1;
                while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
                j = j < line.size() ? j + 1 : line.size();
                result += line.substr(i, j - i);
                i = j;
                continue;
            }
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '"') j++;
            std::string word = line.substr(i, j - i);
            if (word.size() >= 9 && word.find_first_not_of("0123456789") == std::string::npos) {
                auto it = ids.find(word);
                int n = it == ids.end() ? (ids[word] = (int)ids.size() + 1) : it->second;
                word = "#" + std::to_string(n);
            }
            result += word;
            while (j < line.size() && line[j] == ' ') result += line[j++];
            i = j;
        }
        out << result << "\n";
    }
    return out.str();
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Program_Exit_Reset();
        Reset_Scene_State();
        Camera_Object_Create();
    }
    void TearDown() override {
        Reset_Scene_State();
        Program_Exit_Reset();
    }
};

#endif
