// Base-object files: what they hold, in which order, and how an export ends.
#include "scene_fixture.h"  // GoogleTest before the X headers

#include "files/base_file.h"

#include <sys/wait.h>

#include <string>
#include <vector>

#include "file_menus/save.h"
#include "files/scene_writer.h"

namespace {

// Builds CSG and aggregate bases in the global scene, exports one of them with Export_Base_File
// and checks the text that reaches the disk. The order numbers that put children before parents
// are also tested directly on hand-made nodes, and further tests cover compressed, failed and
// cancelled exports. Path records a file name before the export creates the file, so TearDown can
// unlink it even when an ASSERT leaves the test early; unlinking a name that was never created
// does no harm.
class BaseFileTest : public SceneFileTest {
protected:
    void TearDown() override {
        for (const std::string &path : written_) unlink(path.c_str());
        SceneFileTest::TearDown();
    }
    std::string Path(const char *leaf) {
        written_.push_back(Fixture_Path(leaf));
        return written_.back();
    }
    std::vector<std::string> written_;
};

// The mesh is the built-in cube's whatever the tree holds, since these tests look at names, kinds
// and order, not at geometry.
BaseObject *Csg_Of(CSGNode *tree, const char *name) {
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    return Add_CSG_Base(&current_scene, tree, name, 0, triangulated, NULL, 0, 0);
}

// Where each base's block starts ("<quoted name>\n<kind>\n"), npos when absent.
size_t Block(const std::string &text, const char *name, const char *kind) {
    // The kind on the following line tells a base's own block from other places where its quoted
    // name may stand.
    return text.find(std::string("\"") + name + "\"\n" + kind + "\n");
}

int Occurrences(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST_F(BaseFileTest, DependenciesComeFirstAndOnce) {
    // Outer = Mid U Inner, Mid an aggregate holding an Inner and a cone:
    // Inner is used directly and through Mid.
    BaseObject *inner = Csg_Of(
        Fixture_Leaf(Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "c")),
        "Inner");
    InstanceList members = NULL;
    Append_Element(&members, Create_Instance(&current_scene, inner, "inner in mid"));
    Append_Element(&members, Create_Instance(&current_scene, current_scene.base_objects[cone_obj],
                                             "cone in mid"));
    BaseObject *mid =
        Add_Aggregate_Base(&current_scene, members, "Mid", Cube_Base_Wireframe(), NULL, 0);
    BaseObject *outer =
        Csg_Of(Fixture_Op(UNION, Fixture_Leaf(Create_Instance(&current_scene, mid, "mid leaf")),
                          Fixture_Leaf(Create_Instance(&current_scene, inner, "inner leaf"))),
               "Outer");
    BaseObject *unrelated = Csg_Of(
        Fixture_Leaf(Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "s")),
        "Other");
    Set_Declarations(&current_scene, POVray, "decl", 0);
    // Set beforehand so that an export clearing the flag would show in the check at the end.
    current_scene.scene_changed = 1;

    std::string path = Path("Outer.base");
    Export_Base_File(&current_scene, outer, path.c_str());
    std::string text = Read_Whole_File(path);

    std::string expected_head =
        "Internal\nVersion 1.02\nDeclare\n\"decl\"\"\"\"\"\"\"\"\"\nBaseObjects\n";
    // The built-in identities come from the live scene, one per line in table order, so no fixed
    // numbers are assumed.
    for (int i = 0; i < NUM_BUILTIN_BASES; i++)
        expected_head += std::to_string(Object_Identity(current_scene.base_objects[i])) + "\n";
    // The match starts at the newline before "Internal", hence head + 1 in the comparison below.
    size_t head = text.find("\nInternal\n");
    ASSERT_NE(head, std::string::npos) << text;
    // Searching backwards from position 0 can only match there, so this is a prefix test.
    EXPECT_EQ(text.rfind("# Kivo Scene Description file\n", 0), 0u);
    EXPECT_EQ(text.compare(head + 1, expected_head.size(), expected_head), 0)
        << text.substr(0, 400);

    size_t a = Block(text, "Inner", "CSG"), b = Block(text, "Mid", "Aggregate"),
           c = Block(text, "Outer", "CSG");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // npos is the largest size_t: with c found and a < b < c, Mid must have been found too.
    EXPECT_NE(c, std::string::npos);
    // Inner is reached both directly and through Mid, yet must give a single block.
    EXPECT_EQ(Occurrences(text, "\"Inner\"\nCSG\n"), 1);
    EXPECT_EQ(Block(text, "Other", "CSG"), std::string::npos);
    EXPECT_EQ(text.find("Instances"), std::string::npos);
    EXPECT_EQ(text.find("Camera"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\n\n\n");  // the last block's end, then the section's
    // The export leaves the scene's own state alone.
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(save_state.saving_in_progress, 0);
    (void)unrelated;
}

TEST_F(BaseFileTest, PostOrderNumbersChildrenBeforeParents) {
    DependencyNode nodes[4];
    // Zeroing leaves nodes 2 and 3 without children, so they are the leaves.
    memset(nodes, 0, sizeof(nodes));
    DependencyNode *children_of_0[] = {&nodes[1], &nodes[3]};
    DependencyNode *children_of_1[] = {&nodes[2]};
    nodes[0].children = children_of_0;
    nodes[0].num_children = 2;
    nodes[1].children = children_of_1;
    nodes[1].num_children = 1;
    int counter = 0;
    // Node 0 holds 1 and 3, and node 1 holds 2, so the visit ends in the order 2, 1, 3, 0. The
    // counter hands out the next number and finishes at 4, the node count.
    Number_Post_Order(&nodes[0], &counter);
    EXPECT_EQ(nodes[2].order, 0);
    EXPECT_EQ(nodes[1].order, 1);
    EXPECT_EQ(nodes[3].order, 2);
    EXPECT_EQ(nodes[0].order, 3);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(Compare_Dependency_Order(&nodes[2], &nodes[0]), -1);
    EXPECT_EQ(Compare_Dependency_Order(&nodes[0], &nodes[2]), 1);
    EXPECT_EQ(Compare_Dependency_Order(&nodes[1], &nodes[1]), 0);
}

TEST_F(BaseFileTest, CompressedExportGetsDotZAndReadsThroughZcat) {
    BaseObject *blob = Csg_Of(
        Fixture_Leaf(Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "c")),
        "Blob");
    preferences.compress_output = 1;
    std::string path = Path("Blob.base");
    // Called only to register the compressed file's name for removal in TearDown.
    Path("Blob.base.Z");
    Export_Base_File(&current_scene, blob, path.c_str());
    EXPECT_EQ(access(path.c_str(), F_OK), -1);
    std::string command = "zcat '" + path + ".Z'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    // The pipe was read to its end first, so a zero status means zcat unpacked the whole file
    // without error.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_NE(Block(text, "Blob", "CSG"), std::string::npos);
}

TEST_F(BaseFileTest, FailedOrCancelledExportsEndWithTheSavingFlagClear) {
    BaseObject *blob = Csg_Of(
        Fixture_Leaf(Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "c")),
        "Blob");
    testing::internal::CaptureStderr();
    // /dev/full opens normally but refuses the data with a full-disk error, so the failure comes
    // while writing.
    Export_Base_File(&current_scene, blob, "/dev/full");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Write Failed!"), std::string::npos);
    EXPECT_EQ(save_state.saving_in_progress, 0);

    // No display: the name question gives nothing, and nothing is written.
    testing::internal::CaptureStderr();
    Export_Base_File(&current_scene, blob, NULL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(save_state.saving_in_progress, 0);

    // Here the missing directory makes the failure come at opening instead, and no file is left to
    // remove.
    Export_Base_File(&current_scene, blob, Fixture_Path("no/such/dir/Blob.base").c_str());
    EXPECT_EQ(save_state.saving_in_progress, 0);
}

}  // namespace
