// A scene file of each older release (tests/files/older/v<release>.scn),
// holding an object of every kind the release knows (each primitive, every
// light type, a wireframe and a CSG base with objects of them, a CSG
// window tree), read against its twin in the current format
// (v<release>.current.scn), which writes the scene the older file means.
// The two must give the same scene, object by object.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

#include "files/scene_reader.h"
#include "objects/features.h"
#include "scene_fixture.h"

namespace {

std::string Number(double value) {
    char text[40];
    snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Describe_Attributes(const Attributes *a) {
    if (!a) return "none";
    std::string s = "defined " + std::to_string(a->defined);
    s += " colour " + Number(a->colour.red) + " " + Number(a->colour.green) + " " +
         Number(a->colour.blue);
    s += " diffuse " + Number(a->diffuse) + " specular " + Number(a->specular) + " " +
         Number(a->specular_power);
    s += " reflect " + Number(a->reflect) + " transparency " + Number(a->transparency) +
         " refraction " + Number(a->refraction);
    s += " use_target_text " + std::to_string(a->use_target_text) + " texts";
    for (int t = 0; t < LastTarget; t++)
        s += a->target_text[t] ? " \"" + std::string(a->target_text[t]) + "\"" : " -";
    s += " open " + std::to_string(a->open) + " transform " + std::to_string(a->transform_texture);
    s += " intensity " + Number(a->intensity.red) + " " + Number(a->intensity.green) + " " +
         Number(a->intensity.blue);
    s += " radius " + Number(a->radius) + " tightness " + Number(a->tightness);
    s += " samples " + std::to_string(a->samples_x) + " " + std::to_string(a->samples_y);
    s += " jitter " + std::to_string(a->jitter) + " invert " + std::to_string(a->invert);
    return s;
}

std::string Describe_Transformation(const Transformation &t) {
    const Vector *rows[4] = {&t.matrix.x, &t.matrix.y, &t.matrix.z, &t.displacement};
    std::string s;
    for (const Vector *v : rows) s += Number(v->x) + " " + Number(v->y) + " " + Number(v->z) + "; ";
    return s;
}

// The density level whose wireframe the instance shows; -1 for none.
int Shown_Level(const ObjectInstance *instance) {
    const BaseObject *base = instance->base;
    for (int level = 0; base && base->display_wireframes && level <= base->max_level; level++)
        if (base->display_wireframes[level] == instance->wireframe) return level;
    return -1;
}

// Each feature's class, location and state.
std::string Describe_Features(const ObjectInstance *instance) {
    std::string s = std::to_string(instance->num_features) + ":";
    for (int f = 0; f < instance->num_features; f++) {
        const Feature &feature = instance->features[f];
        int cls = -1;
        for (int i = 0; i < 6; i++)
            if (feature.cls == Get_Feature_Class(i)) cls = i;
        s += " " + std::to_string(cls) + " (" + Number(feature.location.x) + " " +
             Number(feature.location.y) + " " + Number(feature.location.z) + ") " +
             std::to_string(feature.state) + ";";
    }
    return s;
}

// What the comparison looks at of one object.
struct ObjectView {
    std::string name, base, transformation, attributes, aliases, features;
    int base_type, layer, level;
    bool displayed;
    double radius;
};

ObjectView View_Of(const ObjectInstance *instance) {
    ObjectView v;
    v.name = instance->name ? instance->name : "";
    v.base = instance->base && instance->base->name ? instance->base->name : "";
    v.base_type = instance->base ? (int)instance->base->type : -1;
    v.transformation = Describe_Transformation(instance->transform);
    v.attributes = Describe_Attributes(instance->attributes);
    v.aliases = instance->aliases ? "table" : "none";
    if (instance->aliases)
        for (int t = 0; t < NUM_TARGETS; t++)
            v.aliases += instance->aliases[t] ? " " + std::string(instance->aliases[t]) : " -";
    v.layer = instance->layer;
    v.level = Shown_Level(instance);
    v.features = Describe_Features(instance);
    v.displayed = (instance->flags & DISPLAYED) != 0;
    v.radius = instance->base && instance->base->type == torus_obj && instance->species
                   ? *(const double *)instance->species
                   : 0;
    return v;
}

// A tree's shape with its leaves in order.
void Tree_Leaves(const CSGNode *node, std::string *shape, std::vector<ObjectView> *leaves) {
    if (!node) {
        *shape += "?";
        return;
    }
    if (node->op == LEAF) {
        *shape += "leaf";
        leaves->push_back(View_Of(node->instance));
        return;
    }
    *shape += std::to_string(node->op) + "(";
    Tree_Leaves(node->left, shape, leaves);
    *shape += ",";
    Tree_Leaves(node->right, shape, leaves);
    *shape += ")";
}

struct TreeView {
    std::string shape;
    std::vector<ObjectView> leaves;
    int displayed = 0;
};

struct BaseView {
    std::string name;
    int type, reference_vertex, max_level;
    TreeView tree;
};

struct SceneView {
    std::string errors;
    std::vector<ObjectView> objects;
    std::vector<BaseView> bases;
    std::vector<TreeView> csg_window;
    std::vector<std::string> layers;
    std::string ambient, camera, declarations;
    ObjectView camera_object;
    int target;
};

// The CSG window's trees, taken from the reader through its hook.
std::vector<std::pair<CSGNode *, int>> window_trees;

void Free_Tree(CSGNode *node) {
    if (!node) return;
    Free_Tree(node->left);
    Free_Tree(node->right);
    if (node->op == LEAF) Free_Instance(node->instance);
    free(node);
}

SceneView Load_View(const std::string &leaf) {
    SceneView view;
    std::string text = Read_Whole_File(std::string(KIVO_TESTS_DIR) + "/files/older/" + leaf);
    EXPECT_FALSE(text.empty()) << leaf;
    // The trees the read left for the CSG window are the window's.
    ReadFollowUp follow_up;
    view.errors = Read_Scene_Text(text, false, &follow_up);
    for (size_t i = 0; i < follow_up.num_trees; i++)
        window_trees.push_back({follow_up.trees[i].root, follow_up.trees[i].displayed});
    follow_up.num_trees = 0;
    Free_Read_Follow_Up(&follow_up);

    for (InstanceList n = *main_window.all_instances; n; n = n->next)
        view.objects.push_back(View_Of(n->instance));
    for (int i = NUM_BUILTIN_BASES; i < current_scene.num_base_objects; i++) {
        const BaseObject *base = current_scene.base_objects[i];
        BaseView b;
        b.name = base->name;
        b.type = base->type;
        b.reference_vertex = base->reference_vertex;
        b.max_level = base->max_level;
        if (base->type == csg_obj)
            Tree_Leaves((const CSGNode *)base->tree, &b.tree.shape, &b.tree.leaves);
        view.bases.push_back(b);
    }
    for (const auto &tree : window_trees) {
        TreeView t;
        t.displayed = tree.second;
        Tree_Leaves(tree.first, &t.shape, &t.leaves);
        view.csg_window.push_back(t);
        Free_Tree(tree.first);
    }
    window_trees.clear();
    for (int number = 0; number < 10; number++)
        if (const Layer *layer = Find_Layer(&current_scene, number))
            view.layers.push_back(std::to_string(number) + " " + layer->name + " " +
                                  std::to_string(layer->visible));
    const ColourVector &ambient = current_scene.ambient_light;
    view.ambient = Number(ambient.red) + " " + Number(ambient.green) + " " + Number(ambient.blue);
    const Camera &c = current_scene.camera;
    view.camera = std::to_string(c.defined) + " " + Number(c.location.x) + " " +
                  Number(c.location.y) + " " + Number(c.location.z) + " " + Number(c.look_at.z) +
                  " " + Number(c.up.z) + " " + Number(c.hfov) + " " +
                  std::to_string(c.image_width) + "x" + std::to_string(c.image_height);
    // An empty text declares as much as none.
    for (int t = 0; t < LastTarget; t++)
        view.declarations +=
            "\"" + std::string(current_scene.Declarations[t] ? current_scene.Declarations[t] : "") +
            "\" ";
    view.target = current_scene.target_renderer;
    view.camera_object = View_Of(&current_scene.camera_object);
    return view;
}

void Expect_Same_Object(const ObjectView &old, const ObjectView &now, const std::string &label) {
    EXPECT_EQ(old.name, now.name) << label;
    EXPECT_EQ(old.base, now.base) << label;
    EXPECT_EQ(old.base_type, now.base_type) << label;
    EXPECT_EQ(old.transformation, now.transformation) << label;
    EXPECT_EQ(old.attributes, now.attributes) << label;
    EXPECT_EQ(old.aliases, now.aliases) << label;
    EXPECT_EQ(old.layer, now.layer) << label;
    EXPECT_EQ(old.displayed, now.displayed) << label;
    EXPECT_EQ(old.level, now.level) << label;
    EXPECT_EQ(old.features, now.features) << label;
    EXPECT_EQ(old.radius, now.radius) << label;
}

void Expect_Same_Tree(const TreeView &old, const TreeView &now, const std::string &label) {
    EXPECT_EQ(old.shape, now.shape) << label;
    EXPECT_EQ(old.displayed, now.displayed) << label;
    ASSERT_EQ(old.leaves.size(), now.leaves.size()) << label;
    for (size_t i = 0; i < old.leaves.size(); i++)
        Expect_Same_Object(old.leaves[i], now.leaves[i], label + " leaf " + now.leaves[i].name);
}

class OlderVersionsTest : public SceneFileTest {
protected:
    // Reads the release's file and its twin, each into a fresh scene, and
    // compares what they made.
    void Compare_Release(const char *release) {
        std::string label = std::string("release ") + release;
        Reset_Scene_State();
        Camera_Object_Create();
        SceneView old = Load_View(std::string("v") + release + ".scn");
        Reset_Scene_State();
        Camera_Object_Create();
        SceneView now = Load_View(std::string("v") + release + ".current.scn");

        EXPECT_EQ(old.errors, "") << label;
        EXPECT_EQ(now.errors, "") << label << " (twin)";
        // The twelve built-in types (triangles and Bezier patches become
        // squares), one object of the mesh and one of the blob.
        ASSERT_EQ(now.objects.size(), 14u) << label << " (twin)";
        ASSERT_EQ(old.objects.size(), now.objects.size()) << label;
        for (size_t i = 0; i < now.objects.size(); i++)
            Expect_Same_Object(old.objects[i], now.objects[i], label + " " + now.objects[i].name);

        ASSERT_EQ(old.bases.size(), now.bases.size()) << label;
        for (size_t i = 0; i < now.bases.size(); i++) {
            std::string base = label + " base " + now.bases[i].name;
            EXPECT_EQ(old.bases[i].name, now.bases[i].name) << base;
            EXPECT_EQ(old.bases[i].type, now.bases[i].type) << base;
            EXPECT_EQ(old.bases[i].reference_vertex, now.bases[i].reference_vertex) << base;
            EXPECT_EQ(old.bases[i].max_level, now.bases[i].max_level) << base;
            Expect_Same_Tree(old.bases[i].tree, now.bases[i].tree, base);
        }
        ASSERT_EQ(now.csg_window.size(), 1u) << label << " (twin)";
        ASSERT_EQ(old.csg_window.size(), 1u) << label;
        Expect_Same_Tree(old.csg_window[0], now.csg_window[0], label + " CSG window");

        EXPECT_EQ(old.layers, now.layers) << label;
        EXPECT_EQ(old.ambient, now.ambient) << label;
        EXPECT_EQ(old.camera, now.camera) << label;
        EXPECT_EQ(old.target, now.target) << label;
        EXPECT_EQ(old.declarations, now.declarations) << label;
        Expect_Same_Object(old.camera_object, now.camera_object, label + " camera object");
    }
};

// Each release's file reads whole, and as its twin does: the objects in
// the file's order with their names, bases, transformations, attributes
// (light intensity, cone and samples included), layers, density and
// features; the user bases with their trees; the CSG window's tree;
// layers, ambient light, camera with the camera object, target and
// declarations.
TEST_F(OlderVersionsTest, EachReleaseReadsAsItsCurrentTwin) {
    for (const char *release : {"0.8", "0.81", "0.82", "0.9", "0.91", "0.9101"})
        Compare_Release(release);
}

// A light record that is really malformed still stops the read at its
// line, in every release: here the point light's intensity has a string
// for its blue part. The objects before it are read; none after it.
TEST_F(OlderVersionsTest, MalformedLightRecordReportsItsLine) {
    const std::string good = "Attributes 0.5 0.25 1 0.7 0 0\n";
    for (const char *release : {"0.8", "0.81", "0.82", "0.9", "0.91", "0.9101"}) {
        std::string text =
            Read_Whole_File(std::string(KIVO_TESTS_DIR) + "/files/older/v" + release + ".scn");
        size_t at = text.find(good);
        ASSERT_NE(at, std::string::npos) << release;
        text.replace(at, good.size(), "Attributes 0.5 0.25 \"blue\" 0.7 0 0\n");
        int line = 1;
        for (size_t i = 0; i < at; i++) line += text[i] == '\n';
        Reset_Scene_State();
        Camera_Object_Create();
        std::string err = Read_Scene_Text(text);
        EXPECT_EQ(err, "Malformed input file line " + std::to_string(line) + "\n") << release;
        EXPECT_EQ(Find_Main_Instance("Light_1"), nullptr) << release;
        EXPECT_EQ(Find_Main_Instance("Spotlight_1"), nullptr) << release;
        EXPECT_EQ(current_scene.scene_changed, 1) << release;
    }
}

}  // namespace
