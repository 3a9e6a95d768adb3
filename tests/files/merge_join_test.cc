// A merge reads the file into a record of its own and joins it to the open
// scene afterwards: what clashes with the open scene (object and base
// names, layer numbers, built-in bases) ends up as if the file had been
// read into the open scene, and a read that fails leaves the open scene as
// it was, object for object.
#include <regex>

#include "objects/density.h"
#include "scene_fixture.h"

namespace {

class MergeJoinTest : public SceneFileTest {
protected:
    std::string path = Fixture_Path("merged.scn");
    std::string err;

    void TearDown() override {
        unlink(path.c_str());
        SceneFileTest::TearDown();
    }

    bool Merge(const std::string &text) {
        FILE *f = fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
        f = fopen(path.c_str(), "r");
        testing::internal::CaptureStderr();
        bool read = Load_Scene_File(f, &current_scene, 1);
        err = testing::internal::GetCapturedStderr();
        return read;
    }
};

std::string Saved(const Scene *scene) {
    char *text = NULL;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    Write_Scene_Sections(f, scene);
    fclose(f);
    std::string saved(text, size);
    free(text);
    // The second line is the time of the save: two saves a second apart
    // differ there alone.
    size_t date = saved.find('\n');
    if (date != std::string::npos && saved.compare(date + 1, 2, "# ") == 0)
        saved.erase(date + 1, saved.find('\n', date + 1) - date);
    return saved;
}

// Identities are record addresses: numbered in order of first appearance,
// two saves of scenes built alike compare equal.
std::string Renumbered(const std::string &text) {
    static const std::regex identity("\\b[0-9]{9,}\\b");
    std::map<std::string, int> numbers;
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), identity), end; it != end; ++it) {
        out.append(last, text.cbegin() + it->position());
        auto found = numbers.emplace(it->str(), (int)numbers.size());
        out += "#" + std::to_string(found.first->second);
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

ObjectInstance *On_Layer(ObjectInstance *instance, int layer) {
    Layer_Remove_Instance(&current_scene, NULL, instance->layer, instance);
    instance->layer = layer;
    Layer_Add_Instance(&current_scene, NULL, layer, instance);
    if (!Layer_Visible(&current_scene, layer)) instance->flags &= ~(unsigned)DISPLAYED;
    return instance;
}

// The open scene: a base named as the file's, a layer numbered as one of
// the file's, a deleted layer (the next number stays above it) and
// Construction hidden. Returns its base "Mesh".
BaseObject *Build_Open_Scene() {
    BaseObject *mesh = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 3);
    Add_Layer(&current_scene, 2, "Own", 1);
    Add_Layer(&current_scene, 3, "Gone", 1);
    Delete_Layer(&current_scene, 3);
    Find_Layer(&current_scene, 1)->visible = 0;
    On_Layer(Fixture_Main(cube_obj, "Cube_1"), 2);
    Fixture_Main(Base_Table_Index(&current_scene, mesh), "Mesh_1");
    return mesh;
}

// The file's objects, after whatever the scene holds: a cube at density 1
// on a layer numbered 2 in the file, its own "Mesh" and an object of it on
// a hidden layer, and a sphere on Construction. first_layer: the number the
// file's layer 2 gets.
void Build_File_Objects(int first_layer) {
    Add_Layer(&current_scene, first_layer, "Lamps", 1);
    Add_Layer(&current_scene, first_layer + 1, "Hidden", 0);
    BaseObject *mesh = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 3);
    ObjectInstance *cube = On_Layer(Fixture_Main(cube_obj, "Cube_1"), first_layer);
    Set_Instance_Dense_Wireframe(cube, 1);
    Object_Update_Vertices(cube);
    On_Layer(Fixture_Main(Base_Table_Index(&current_scene, mesh), "Mesh_1"), first_layer + 1);
    On_Layer(Fixture_Main(sphere_obj, "Sphere_1"), 1);
}

std::vector<std::string> Main_Names() {
    std::vector<std::string> names;
    for (InstanceList node = *main_window.all_instances; node; node = node->next)
        names.push_back(node->instance->name);
    return names;
}

std::vector<std::string> Member_Names(int layer) {
    std::vector<std::string> names;
    const Layer *l = Find_Layer(&current_scene, layer);
    for (int i = 0; l && i < l->count; i++) names.push_back(l->members[i]->name);
    return names;
}

TEST_F(MergeJoinTest, ClashingNamesBasesAndLayersJoinTheOpenScene) {
    Build_File_Objects(2);
    std::string file = Saved(&current_scene);

    Reset_Scene_State();
    Camera_Object_Create();
    BaseObject *own_mesh = Build_Open_Scene();
    int counters[NUM_OBJECT_TYPES];
    memcpy(counters, current_scene.Instance_Counters, sizeof(counters));
    ASSERT_TRUE(Merge(file));
    EXPECT_EQ(err, "");

    // The objects keep the file's names, after the scene's own.
    EXPECT_EQ(Main_Names(),
              (std::vector<std::string>{"Cube_1", "Mesh_1", "Cube_1", "Mesh_1", "Sphere_1"}));
    InstanceList node = (*main_window.all_instances)->next->next;
    ObjectInstance *cube = node->instance, *mesh_object = node->next->instance,
                   *sphere = node->next->next->instance;
    // The file's base joins after the scene's own of the same name; its
    // built-in objects are the scene's built-in bases' objects, at their level.
    ASSERT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES + 2);
    EXPECT_EQ(current_scene.base_objects[NUM_BUILTIN_BASES], own_mesh);
    EXPECT_EQ(mesh_object->base, current_scene.base_objects[NUM_BUILTIN_BASES + 1]);
    EXPECT_STREQ(mesh_object->base->name, "Mesh");
    EXPECT_EQ(current_scene.num_wireframe_bases, 2);
    BaseObject *cubes = current_scene.base_objects[cube_obj];
    EXPECT_EQ(cube->base, cubes);
    ASSERT_EQ(cubes->num_instances, 2);
    EXPECT_EQ(cubes->instances[1], cube);
    EXPECT_EQ(cube->wireframe, Dense_Wireframe(cubes, 1, 0));
    EXPECT_EQ(sphere->base, current_scene.base_objects[sphere_obj]);
    // The file's layers are numbered from the scene's next one less one (3)
    // on; Construction stays the scene's, hidden.
    EXPECT_EQ(cube->layer, 5);
    EXPECT_EQ(mesh_object->layer, 6);
    EXPECT_EQ(sphere->layer, 1);
    EXPECT_STREQ(Find_Layer(&current_scene, 5)->name, "Lamps");
    EXPECT_STREQ(Find_Layer(&current_scene, 2)->name, "Own");
    EXPECT_EQ(Next_Layer_Number(&current_scene), 7);
    EXPECT_EQ(Member_Names(0), (std::vector<std::string>{"Mesh_1"}));
    EXPECT_EQ(Member_Names(1), (std::vector<std::string>{"Sphere_1"}));
    EXPECT_EQ(Member_Names(2), (std::vector<std::string>{"Cube_1"}));
    EXPECT_EQ(Member_Names(5), (std::vector<std::string>{"Cube_1"}));
    EXPECT_EQ(Member_Names(6), (std::vector<std::string>{"Mesh_1"}));
    EXPECT_FALSE(sphere->flags & DISPLAYED);
    EXPECT_FALSE(mesh_object->flags & DISPLAYED);
    EXPECT_TRUE(cube->flags & DISPLAYED);
    // Every object the file made is counted.
    counters[cube_obj]++;
    counters[sphere_obj]++;
    counters[wireframe_obj]++;
    for (int type = 0; type < NUM_OBJECT_TYPES; type++)
        EXPECT_EQ(current_scene.Instance_Counters[type], counters[type]) << type;
    std::string merged = Saved(&current_scene);

    // The same scene built in place saves the same bytes.
    Reset_Scene_State();
    Camera_Object_Create();
    Build_Open_Scene();
    Build_File_Objects(5);
    EXPECT_EQ(Renumbered(merged), Renumbered(Saved(&current_scene)));
}

TEST_F(MergeJoinTest, AFailedMergeLeavesTheOpenSceneUntouched) {
    // The file's objects name the camera object and make bases and layers
    // before an error in its last section stops the read.
    Build_File_Objects(2);
    ObjectInstance *cube = Find_Main_Instance("Cube_1");
    Fixture_Constraint(cube, 0, POINT, 0, "On camera",
                       {{REFERENCE, &current_scene.camera_object, 0, Vec(0, 0, 0)}});
    std::string file = Saved(&current_scene) + "Layer\n\"Broken\" x\n";

    Reset_Scene_State();
    Camera_Object_Create();
    BaseObject *own_mesh = Build_Open_Scene();
    current_scene.scene_changed = 0;
    std::string before = Saved(&current_scene);
    int counters[NUM_OBJECT_TYPES];
    memcpy(counters, current_scene.Instance_Counters, sizeof(counters));
    int dependents = current_scene.camera_object.num_dependents;
    BaseObject *cubes = current_scene.base_objects[cube_obj];
    ObjectInstance *first = (*main_window.all_instances)->instance;

    EXPECT_FALSE(Merge(file));
    EXPECT_NE(err.find("Malformed input file"), std::string::npos) << err;
    // The same records, not copies: the saved bytes name the same identities.
    EXPECT_EQ(Saved(&current_scene), before);
    EXPECT_EQ((*main_window.all_instances)->instance, first);
    EXPECT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES + 1);
    EXPECT_EQ(current_scene.base_objects[NUM_BUILTIN_BASES], own_mesh);
    EXPECT_EQ(cubes->num_instances, 1);
    EXPECT_EQ(own_mesh->num_instances, 1);
    EXPECT_EQ(current_scene.num_wireframe_bases, 1);
    EXPECT_EQ(current_scene.num_layer_entries, 3);
    EXPECT_EQ(Next_Layer_Number(&current_scene), 4);
    EXPECT_EQ(Member_Names(0), (std::vector<std::string>{"Mesh_1"}));
    EXPECT_EQ(Member_Names(1), (std::vector<std::string>{}));
    EXPECT_EQ(current_scene.camera_object.num_dependents, dependents);
    EXPECT_EQ(memcmp(counters, current_scene.Instance_Counters, sizeof(counters)), 0);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

// A statement file names bases by name: the open scene's user bases are
// found as they were when a merge read into the open scene.
TEST_F(MergeJoinTest, AStatementFindsTheOpenScenesBaseByName) {
    BaseObject *own_mesh = Build_Open_Scene();
    ASSERT_TRUE(Merge("Object \"Thing\" \"Mesh\"\nObject \"Ball\" \"sphere\"\n"));
    EXPECT_EQ(err, "");
    ObjectInstance *thing = Find_Main_Instance("Thing"), *ball = Find_Main_Instance("Ball");
    ASSERT_TRUE(thing && ball);
    EXPECT_EQ(thing->base, own_mesh);
    EXPECT_EQ(own_mesh->num_instances, 2);
    EXPECT_EQ(ball->base, current_scene.base_objects[sphere_obj]);
    EXPECT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES + 1);
    EXPECT_EQ(Member_Names(0), (std::vector<std::string>{"Mesh_1", "Thing", "Ball"}));
}

}  // namespace
