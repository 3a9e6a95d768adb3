// Scene files of the releases 0.8 to 0.9401, written by hand from their
// grammar, read through the current reader's hand-over.
#include <stdio.h>

#include <string>
#include <vector>

#include "edit/features.h"
#include "files/old_reader.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "scene_fixture.h"

namespace {

// Identities 1 to 12 name the built-in bases cube .. bezier.
const char kBuiltins[] = "BaseObjects 1 2 3 4 5 6 7 8 9 10 11 12\n";

// Every text these tests read goes through Read, which hands back what was written to standard
// error. An empty string therefore shows that nothing was reported, and the message tests search
// that string. The scene itself is the global current_scene, so a test that reads more than one
// file has to allow for what the read before it left behind.
class OldReaderTest : public SceneFileTest {
protected:
    // Reads the text as a scene file (load or merge); returns standard error.
    std::string Read(const std::string &text, bool merge = false) {
        return Read_Scene_Text(text, merge);
    }
    std::string File(const char *version, const std::string &body) {
        return std::string("Internal\nVersion ") + version + "\n" + body;
    }
};

// The feature block of records below 0.924; states only above 0.92.
std::string Block(bool states, const std::string &lists = "0\n0\n0\n0\n",
                  const std::string &reference = "1 1 1") {
    // With states, one integer follows the origin and another follows the reference point; without
    // them, the next keyword stands there directly. The default lists are the four empty ones of a
    // cube, each a bare count of 0. A torus needs a fifth list for its radius feature, so its test
    // passes its own.
    return std::string("Axes 0 0 1 1 0 0 0 1 0\nOrigin 0 0 0\n") + (states ? "0\n" : "") +
           "Reference " + reference + "\n" + (states ? "0\n" : "") + "Constraints\n" + lists;
}

// The first nine numbers are the rows of an identity matrix and the last three the displacement.
// The camera test below writes 5 6 7 in those last places and finds 7 in displacement.z.
const char kIdentity[] = "Transformation 1 0 0 0 1 0 0 0 1 0 0 0\n";

// A cube record of a version at most 0.921 with the given attribute items.
std::string Cube_090(const char *name, int id, const std::string &attributes, int layer = 0) {
    // The base identity is fixed at 1, the cube. The record has neither "Alias" nor "LOD" and its
    // block has no states, so it fits only versions that expect "Layer" straight after the
    // attributes. The attribute text may be empty, which leaves the bare keyword.
    return std::string("\"") + name + "\" " + std::to_string(id) + " 1\n" + kIdentity +
           "Attributes " + attributes + "\nLayer " + std::to_string(layer) + "\n" + Block(false) +
           "Dependents 0\n";
}

// The current feature list of a cube without constraints.
const char kCubeFeatures[] =
    "Features 4\n0 0 0 0\n0\n0\n1 0 0 1\n0\n0\n2 1 0 0\n0\n0\n3 1 1 1\n0\n0\n";

TEST_F(OldReaderTest, IntegerVersionOneIsTheNewestOlderRelease) {
    // Besides the version, this record uses the newest of the older layouts: "Alias" and "LOD"
    // both stand before "Layer", and a feature list takes the place of the block. "Attributes 7 1"
    // gives an identity and then the defined flag, and "LOD 2 10 20" gives a count followed by
    // that many values.
    std::string err =
        Read(File("1", std::string(kBuiltins) + "Instances\n\"C\" 100 1\n" + kIdentity +
                           "Attributes 7 1 Diffuse 0.5\nAlias 0\n" + "LOD 2 10 20\nLayer 0\n" +
                           kCubeFeatures + "Dependents 0\n"));
    EXPECT_EQ(err, "");
    ObjectInstance *cube = Find_Main_Instance("C");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->attributes->defined, 1);
    EXPECT_FLOAT_EQ(cube->attributes->diffuse, 0.5f);
    ASSERT_NE(cube->lod, nullptr);
    EXPECT_EQ(cube->lod->count, 2);
    EXPECT_EQ(cube->num_features, 4);
    EXPECT_TRUE(cube->flags & DISPLAYED);
    // After the read the scene carries the current version, not the file's. The version branches
    // of the old reader go by scene_version, so a leftover older number would make later reads and
    // queries take the wrong layout.
    EXPECT_EQ(current_scene.scene_version, CURRENT_SCENE_VERSION);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(OldReaderTest, FileOfOnlyEndReadsNoSection) {
    // The flag is set beforehand so that the 0 expected at the end shows the read clearing it.
    // "Ambient 1 1 1" after "End" is the bait: had the reader gone on, red would be 1 and not 0.
    current_scene.scene_changed = 1;
    EXPECT_EQ(Read(File("0.93", "End\nAmbient 1 1 1\n")), "");
    EXPECT_EQ(current_scene.ambient_light.red, 0.0f);
    EXPECT_EQ(current_scene.scene_version, CURRENT_SCENE_VERSION);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(OldReaderTest, AggregateSectionsAreUnknownInOlderFiles) {
    // Two messages are expected from a body of two tokens. The section loop reports the word it
    // does not know and then the number after it, instead of skipping the section as a whole.
    std::string err = Read(File("0.94", "Aggregate 0\n"));
    EXPECT_NE(err.find("Error token 85 in file"), std::string::npos) << err;
    EXPECT_NE(err.find("Error token 2 in file"), std::string::npos) << err;
}

TEST_F(OldReaderTest, VersionBoundaryAbove094) {
    struct Case {
        double version;
        bool above;
    } cases[] = {{0.94, false}, {0.9401, true}, {0.95, true}, {1.0, true}, {0.9, false}};
    // The query takes its version from the scene through the reader's state, so the reader has to
    // be started on current_scene before the loop changes scene_version, and finished afterwards.
    // The values to watch are 0.94, which must not count as above, and 0.9401, the nearest one
    // that must.
    SceneRead read;
    Reader_Start(&read, &current_scene, false);
    for (const Case &c : cases) {
        current_scene.scene_version = c.version;
        EXPECT_EQ(Old_Version_Above_094(&read), c.above) << c.version;
    }
    Reader_Finish(&read);
    // The loop leaves the last case's 0.9 in the global scene, so the current version is put back
    // by hand.
    current_scene.scene_version = CURRENT_SCENE_VERSION;
}

// ---- scene-wide sections ----

TEST_F(OldReaderTest, LayerNumbersBelow0911AreOneLess) {
    // Both numbers are shifted: the layer written as 1 becomes layer 2, and so does the layer 1 of
    // the instance. Shifting only one of them would leave the object on a layer other than the one
    // its file names.
    Read(File("0.9", "Layer\n\"Old\" 1 1\n" + std::string(kBuiltins) + "Instances\n" +
                         Cube_090("A", 100, "", 1)));
    ASSERT_NE(Find_Layer(&current_scene, 2), nullptr);
    EXPECT_STREQ(Find_Layer(&current_scene, 2)->name, "Old");
    ObjectInstance *a = Find_Main_Instance("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layer, 2);

    // From 0.911 the number stands; above 0.91 an instance's layer 1 is layer 1.
    Reset_Scene_State();
    // The reset also takes the camera object away, so it is made anew before the next read. The
    // same pair of calls stands wherever a test starts over halfway.
    Camera_Object_Create();
    Read(File("0.92", "Layer\n\"New\" 2 0\n" + std::string(kBuiltins) + "Instances\n" +
                          Cube_090("B", 100, "", 1) + Cube_090("C", 101, "", 2)));
    EXPECT_STREQ(Find_Layer(&current_scene, 2)->name, "New");
    EXPECT_EQ(Find_Main_Instance("B")->layer, 1);
    ObjectInstance *c = Find_Main_Instance("C");
    EXPECT_EQ(c->layer, 2);
    EXPECT_FALSE(c->flags & DISPLAYED);  // layer 2 was written hidden
}

TEST_F(OldReaderTest, MergedOldLayersGoAboveTheExistingOnes) {
    Add_Layer(&current_scene, 2, "Mine", 1);
    // Taken before the read, because the read adds a layer and would move the number. If it is 3,
    // the file's layer 1 becomes 1 + (3 - 1) + 1 = 4, which is next + 1.
    int next = Next_Layer_Number(&current_scene);
    Read(File("0.9", "Layer\n\"Old\" 1 1\n"), true);
    // The offset is the next number less one, plus the older numbering's one.
    ASSERT_NE(Find_Layer(&current_scene, next + 1), nullptr);
    EXPECT_STREQ(Find_Layer(&current_scene, next + 1)->name, "Old");
    EXPECT_STREQ(Find_Layer(&current_scene, 2)->name, "Mine");
}

TEST_F(OldReaderTest, AmbientColoursByVersion) {
    struct Case {
        const char *version, *values;
        float expected;
    } cases[] = {
        {"0.91", "0 0 0", 0.0f},
        {"0.91", "1 1 1", (float)(1 / 4294967295.0)},
        // Up to 4294967295, beyond a 32-bit int: white stays white.
        {"0.91", "4294967295 4294967295 4294967295", 1.0f},
        {"0.91", "3221225471 3221225471 3221225471", 0.75f},
        {"0.92", "1 1 1", 1.0f},
        {"0.92", "0.25 0.25 0.25", 0.25f},
    };
    // Below 0.92 a component is an integer divided by 4294967295. For 3221225471 the quotient
    // falls short of 0.75 by about 6e-11, far less than the spacing of floats there, so the exact
    // comparison with 0.75f holds. From 0.92 the number is taken as it stands, which is why "1 1
    // 1" is almost black in one version and white in the next.
    for (const Case &c : cases) {
        // No case expects 0.5, so a read that stored nothing would fail every one of them, the
        // black case included.
        current_scene.ambient_light.red = 0.5f;
        EXPECT_EQ(Read(File(c.version, std::string("Ambient ") + c.values + "\n")), "");
        EXPECT_EQ(current_scene.ambient_light.red, c.expected) << c.version << " " << c.values;
        EXPECT_EQ(current_scene.ambient_light.blue, c.expected);
    }
    // 0.5 is a real number where 0.91 wants an integer, so the read fails on the first line of the
    // body. A failed read leaves scene_changed at 1, while a read that ends well leaves it at 0.
    std::string err = Read(File("0.91", "Ambient 0.5 0.5 0.5\n"));
    EXPECT_NE(err.find("Malformed input file line 3"), std::string::npos) << err;
    EXPECT_EQ(current_scene.scene_changed, 1);

    // A merge reads the colour and drops it.
    current_scene.ambient_light.red = 0.5f;
    Read(File("0.92", "Ambient 1 1 1\n"), true);
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);
}

TEST_F(OldReaderTest, CameraSectionOfTheOldestVersions) {
    // In these versions the target name follows "Camera" at once and the view items come after it.
    // LookFrom goes to the location, and the first number of Screen is the image width.
    EXPECT_EQ(Read(File("0.8", "Camera POVray\nLookFrom 1 2 3\nHFOV 45\nScreen 320 200\n")), "");
    EXPECT_EQ(current_scene.target_renderer, POVray);
    EXPECT_EQ(current_scene.camera.defined, 1);
    EXPECT_EQ(current_scene.camera.location.y, 2.0);
    EXPECT_EQ(current_scene.camera.hfov, 45.0f);
    EXPECT_EQ(current_scene.camera.image_width, 320);

    // At 0.81 and below no camera-object part exists: an integer is no target.
    std::string err = Read(File("0.8", "Camera 1 55\n"));
    EXPECT_NE(err.find("Error: Camera type expected file"), std::string::npos) << err;

    // Rayshade is set first, here and again below, so that NoTarget can only come from the name in
    // the file. The first read also shows that such a name is accepted without a message and that
    // the view items may still follow it.
    current_scene.target_renderer = Rayshade;
    EXPECT_EQ(Read(File("0.93", "Camera Tarnwick\nLookAt 0 0 1\n")), "");
    EXPECT_EQ(current_scene.target_renderer, NoTarget);
    current_scene.target_renderer = Rayshade;
    Read(File("0.93", "Camera Tarnscope\n"));
    EXPECT_EQ(current_scene.target_renderer, NoTarget);
}

TEST_F(OldReaderTest, CameraObjectBelow0924ReadsTheFeatureBlock) {
    // Version 0.923 is above 0.92, so the origin and the reference point each carry a fourth
    // number, their state: 2 for the origin and 1 for the reference point.
    std::string err = Read(File("0.923",
                                "Camera 1 55\nTransformation 1 0 0 0 1 0 0 0 1 5 6 7\n"
                                "Axes 0 0 1 1 0 0 0 1 0\nOrigin 0.5 0 0 2\nReference 0 2 0 1\n"
                                "Constraints\n0\n0\n0\n0\nDependents 0\nNone\n"));
    EXPECT_EQ(err, "");
    ASSERT_EQ(current_scene.camera_object.num_features, 4);
    // The block gives the axes first, then the origin and the reference point, but features are
    // found by index. Each one therefore has to end up in the slot whose class matches, whatever
    // the order in the file.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(current_scene.camera_object.features[i].cls, Get_Feature_Class(i));
    EXPECT_EQ(current_scene.camera_object.features[ORIGIN_FEATURE].location.x, 0.5);
    EXPECT_EQ(current_scene.camera_object.features[ORIGIN_FEATURE].state, 2);
    EXPECT_EQ(current_scene.camera_object.features[SCALE_FEATURE].location.y, 2.0);
    EXPECT_EQ(current_scene.camera_object.features[SCALE_FEATURE].state, 1);
    EXPECT_EQ(current_scene.camera_object.transform.displacement.z, 7.0);
    EXPECT_TRUE(current_scene.camera_object.flags & DISPLAYED);

    // A wrong item in the camera's block ends the read.
    err = Read(File("0.923", "Camera 1 55\nTransformation 1 0 0 0 1 0 0 0 1 5 6 7\nAxes 0 0\n"));
    EXPECT_NE(err.find("Malformed input file"), std::string::npos) << err;
}

TEST_F(OldReaderTest, DeclarationsByVersion) {
    // At 0.82 there is a single text, and it belongs to the target the camera section has just
    // chosen. "Camera Rayshade" thus has to stand before "Declare", and the POVray slot stays
    // null.
    Read(File("0.82", "Camera Rayshade\nDeclare \"decl\"\n"));
    EXPECT_STREQ(current_scene.Declarations[Rayshade], "decl");
    EXPECT_EQ(current_scene.Declarations[POVray], nullptr);

    // At 0.9 the seven texts go to targets by position. The places are not the target numbers: the
    // fifth text is Radiance's, the sixth Renderman's and the seventh VRML's, so a plain loop over
    // the targets would put them in the wrong slots.
    Read(File("0.9", "Declare \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\"\n"));
    EXPECT_STREQ(current_scene.Declarations[POVray], "a");
    EXPECT_STREQ(current_scene.Declarations[Rayshade], "b");
    EXPECT_STREQ(current_scene.Declarations[Radiance], "e");
    EXPECT_STREQ(current_scene.Declarations[Renderman], "f");
    EXPECT_STREQ(current_scene.Declarations[VRML], "g");

    // Merging appends.
    Read(File("0.9", "Declare \"1\" \"\" \"\" \"\" \"\" \"\" \"\"\n"), true);
    EXPECT_STREQ(current_scene.Declarations[POVray], "a1");

    // The second item is a number where a text must stand, and that ends the read.
    std::string err = Read(File("0.9", "Declare \"a\" 3\n"));
    EXPECT_NE(err.find("Malformed input file"), std::string::npos) << err;
}

// ---- base objects and the older wireframe ----

// Four vertices in a square, two faces naming attribute record 41.
const char kSquareFaces[] =
    "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
    "2\n3 0 1 2 41 0 0 1\n3 0 2 3 41 0 0 1\n";

TEST_F(OldReaderTest, WireframeBaseWithAttributeSets) {
    // In "mesh" the 0 is the level count and the 1 the number of attribute sets. In a face such as
    // "3 0 1 2 41 0 0 1", the 3 counts the vertex indices, 41 names the attribute record and the
    // last three numbers are the normal. "mesh2" has neither count and no set of its own, yet its
    // faces name 41 too.
    std::string err = Read(
        File("0.93", std::string(kBuiltins) +
                         // The level count comes first: an integer there is never the set count.
                         "\"mesh\" Wireframe 40 Reference 0\n0\n1 Attributes 41 Diffuse 0.25\n"
                         "Wireframe " +
                         kSquareFaces + "\"mesh2\" Wireframe 42 Reference 0\nWireframe " +
                         kSquareFaces));
    EXPECT_EQ(err, "");
    BaseObject *mesh = Find_Base_Object(&current_scene, "mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->type, wireframe_obj);
    Wireframe *w = mesh->display_wireframes[0];
    // The first list gets the centre added, computed normals and triangles.
    EXPECT_EQ(w->num_vertices, 5);
    // num_vertices is one higher than num_real_vertices because of the added centre. Code that
    // walks the corners of the shape needs the smaller number.
    EXPECT_EQ(w->num_real_vertices, 4);
    // The added centre is the zero point, not the mean of the corners, which for this square would
    // be (0.5, 0.5, 0). It stands last, so the vertex indices in the file keep their meaning.
    EXPECT_TRUE(VZero(w->vertices[4]));
    EXPECT_GT(w->num_vertex_normals, 0);
    for (int f = 0; f < w->num_faces; f++) EXPECT_EQ(w->faces[f].num_vertices, 3);
    ASSERT_EQ(w->num_attributes, 1);
    EXPECT_FLOAT_EQ(w->attributes[0]->diffuse, 0.25f);
    // The comparison is between pointers: both faces share the one record held in the wireframe's
    // attribute list, and neither has a copy of its own.
    for (int f = 0; f < w->num_faces; f++) EXPECT_EQ(w->faces[f].attributes, w->attributes[0]);
    EXPECT_NE(mesh->triangulated_wireframes[0], nullptr);

    // The same identity in another wireframe gives it a copy of its own.
    Wireframe *w2 = Find_Base_Object(&current_scene, "mesh2")->display_wireframes[0];
    ASSERT_EQ(w2->num_attributes, 1);
    EXPECT_NE(w2->attributes[0], w->attributes[0]);
    EXPECT_FLOAT_EQ(w2->attributes[0]->diffuse, 0.25f);
}

TEST_F(OldReaderTest, WireframeNormalsAndFaceNormalsWithoutAttributes) {
    // The face normal begins with "0.0", not "0". An integer in that place names an attribute
    // record, as 41 does in kSquareFaces, so the decimal point is what tells a face without
    // attributes from one that has them.
    Read(File("0.93", std::string(kBuiltins) +
                          "\"n\" Wireframe 40 Reference 0\nWireframe 3\n0 0 0\n1 0 0\n0 1 0\n"
                          "1\n3 0 1 2 0.0 0 1\nNormal 0 0 1 0 0 1 0 0 1\n"));
    Wireframe *w = Find_Base_Object(&current_scene, "n")->display_wireframes[0];
    EXPECT_EQ(w->num_vertices, 4);
    // The nine numbers after "Normal" make one normal for each of the three vertices in the file.
    // The centre adds a vertex but no normal.
    EXPECT_EQ(w->num_vertex_normals, 3);
    ASSERT_EQ(w->num_faces, 1);
    EXPECT_EQ(w->faces[0].attributes, nullptr);
    EXPECT_EQ(w->num_attributes, 0);
}

// A CSG base whose tree is one cube leaf (a 0.92 record) and whose second
// list holds a wireframe of five vertices.
std::string Csg_Base_092(const char *name, const char *kind, int id, const char *levels) {
    // The leaf takes identity id + 1, so callers have to leave a gap between bases; the test uses
    // 50 and 60. The two wireframes differ in size, three vertices against five, so that the
    // vertex count of the result tells which of them it came from.
    return std::string("\"") + name + "\" " + kind + std::to_string(id) + " Reference 0\n" +
           Cube_090("leaf", id + 1, "") + levels +
           "Wireframe 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2 0.0 0 1\n"
           "Wireframe 5\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 0\n1\n3 0 1 2 0.0 0 1\n";
}

TEST_F(OldReaderTest, CsgBasesAndTheirSecondList) {
    // c1 has no kind word but has a level count, while c2 has the word "CSG" and no count. Both
    // must be read as the same type of base, and the missing count leaves max_level at 0.
    std::string err = Read(File("0.92", std::string(kBuiltins) + Csg_Base_092("c1", "", 50, "0\n") +
                                            Csg_Base_092("c2", "CSG ", 60, "")));
    EXPECT_EQ(err, "");
    BaseObject *c1 = Find_Base_Object(&current_scene, "c1"),
               *c2 = Find_Base_Object(&current_scene, "c2");
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    // A name followed directly by the identity is a CSG base.
    EXPECT_EQ(c1->type, csg_obj);
    EXPECT_EQ(c2->type, csg_obj);
    EXPECT_EQ(c2->max_level, 0);
    CSGNode *tree = (CSGNode *)c1->tree;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->op, LEAF);
    EXPECT_STREQ(tree->instance->name, "leaf");
    // Below 0.9209 the second list counts its centre: five vertices, four real.
    EXPECT_EQ(c1->display_wireframes[0]->num_vertices, 5);
    EXPECT_EQ(c1->display_wireframes[0]->num_real_vertices, 4);

    Reset_Scene_State();
    Camera_Object_Create();
    // At 0.93 the leaf has to carry "Alias", "LOD" and a feature list, so Cube_090 does not fit
    // and the record is spelled out. The two wireframes are the same as before.
    Read(File("0.93", std::string(kBuiltins) + "\"c3\" 50 Reference 0\n" + "\"leaf\" 51 1\n" +
                          kIdentity + "Attributes\nAlias 0\nLOD 0\nLayer 0\n" + kCubeFeatures +
                          "Dependents 0\n" +
                          "Wireframe 3\n0 0 0\n1 0 0\n0 1 0\n1\n3 0 1 2 0.0 0 1\n"
                          "Wireframe 5\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 0\n1\n3 0 1 2 0.0 0 1\n"));
    BaseObject *c3 = Find_Base_Object(&current_scene, "c3");
    ASSERT_NE(c3, nullptr);
    // The same five vertices now count as real ones and a centre is added to them, giving 6. Below
    // 0.9209 the fifth was itself taken as the centre and the total stayed at 5.
    EXPECT_EQ(c3->display_wireframes[0]->num_vertices, 6);
}

// ---- instance records ----

TEST_F(OldReaderTest, KeywordAttributeRecords) {
    struct Case {
        const char *version, *attributes;
        int defined;
        float diffuse, red;
    } cases[] = {
        {"0.9", "5 1 Diffuse 0.5", 1, 0.5f, 1.0f},
        {"0.9", "Diffuse 0.5", 0, 0.5f, 1.0f},
        {"0.91", "Color 0 0 0", 0, 1.0f, 0.0f},
        {"0.92", "Colour 0.5 0 0 Specular 0.3 20", 0, 1.0f, 0.5f},
    };
    // With two leading integers, as in "5 1", the second is the defined flag; without them the
    // flag stays 0. An item the record leaves out keeps its default, which is why diffuse is 1 in
    // the colour cases and red is 1 in the diffuse cases.
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        std::string err = Read(File(
            c.version, std::string(kBuiltins) + "Instances\n" + Cube_090("A", 100, c.attributes)));
        EXPECT_EQ(err, "") << c.attributes;
        ObjectInstance *a = Find_Main_Instance("A");
        ASSERT_NE(a, nullptr) << c.attributes;
        EXPECT_EQ(a->attributes->defined, c.defined) << c.attributes;
        EXPECT_FLOAT_EQ(a->attributes->diffuse, c.diffuse) << c.attributes;
        EXPECT_FLOAT_EQ(a->attributes->colour.red, c.red) << c.attributes;
    }
    // Below 0.92 colours must be integers.
    std::string err = Read(File(
        "0.91", std::string(kBuiltins) + "Instances\n" + Cube_090("B", 100, "Color 0.5 0.5 0.5")));
    EXPECT_NE(err.find("Malformed input file"), std::string::npos) << err;
    EXPECT_EQ(Find_Main_Instance("B"), nullptr);
}

TEST_F(OldReaderTest, TargetTextsAfterExtend) {
    Read(File("0.92",
              std::string(kBuiltins) + "Instances\n" +
                  Cube_090("A", 100, "Extend 1 \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\"")));
    ObjectInstance *a = Find_Main_Instance("A");
    ASSERT_NE(a, nullptr);
    // Eight texts are read but only six are kept: "d" and "e" belong to no target and are dropped.
    // They must still be read, or "f" would land in the wrong slot and the rest of the record
    // would be out of step.
    const char *expected[LastTarget] = {"a", "b", "c", "f", "g", "h"};
    for (int t = 0; t < LastTarget; t++) EXPECT_STREQ(a->attributes->target_text[t], expected[t]);
    EXPECT_EQ(a->attributes->use_target_text, 1);

    // Below 0.9101 one text, for the target the camera section chose.
    Read(File("0.91", "Camera Rayshade\n" + std::string(kBuiltins) + "Instances\n" +
                          Cube_090("B", 100, "Extend 1 \"x\"")));
    ObjectInstance *b = Find_Main_Instance("B");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->attributes->target_text[Rayshade], "x");
    EXPECT_EQ(b->attributes->target_text[POVray], nullptr);

    // 0.9101 to 0.92: six texts, the sixth for Radiance.
    Read(File("0.915", std::string(kBuiltins) + "Instances\n" +
                           Cube_090("C", 100, "Extend 0 \"p\" \"\" \"r\" \"x\" \"y\" \"z\"")));
    ObjectInstance *c = Find_Main_Instance("C");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->attributes->target_text[NoTarget], "p");
    EXPECT_EQ(c->attributes->target_text[POVray], nullptr);
    EXPECT_STREQ(c->attributes->target_text[Radiance], "z");
}

// A light record (base identity) of version 0.94 or 0.9401 with its light
// attribute values; its one feature is an origin.
std::string Light_094(const char *name, int id, int base, const char *values) {
    // The record has "Alias" and "LOD" but no block, as both versions are above 0.929. What the
    // values mean depends on the base: a spot light ends with radius, tightness and invert, the
    // other types with two sample counts and jitter.
    return std::string("\"") + name + "\" " + std::to_string(id) + " " + std::to_string(base) +
           "\n" + kIdentity + "Attributes " + values + "\nAlias 0\nLOD 0\nLayer 0\n" +
           "Features 1\n0 0 0 0\n0\n0\nDependents 0\n";
}

TEST_F(OldReaderTest, LightAttributeRecords) {
    Read(File("0.94", std::string(kBuiltins) + "Instances\n" +
                          Light_094("P", 100, 7, "0.5 0.25 0.125 3 3 0") +
                          Light_094("A", 101, 9, "1 1 1 3.7 2 1") +
                          Light_094("S", 102, 8, "1 1 1 0.5 12 1")));
    ObjectInstance *p = Find_Main_Instance("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->attributes->defined, 1);  // no flag at 0.94: defined
    EXPECT_FLOAT_EQ(p->attributes->intensity.green, 0.25f);
    ObjectInstance *a = Find_Main_Instance("A");
    ASSERT_NE(a, nullptr);
    // The file gives 3.7 samples: the count may be written as a real number, and its fraction is
    // cut off rather than rounded.
    EXPECT_EQ(a->attributes->samples_x, 3);
    EXPECT_EQ(a->attributes->samples_y, 2);
    EXPECT_EQ(a->attributes->jitter, 1);
    ObjectInstance *s = Find_Main_Instance("S");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->attributes->radius, 0.5f);
    EXPECT_FLOAT_EQ(s->attributes->tightness, 12.0f);
    EXPECT_EQ(s->attributes->invert, 1);

    // Above 0.94 the first integer is the defined flag.
    Reset_Scene_State();
    Camera_Object_Create();
    Read(File("0.9401", std::string(kBuiltins) + "Instances\n" +
                            Light_094("Q", 100, 7, "0 0.5 0.5 0.5 3 3 0")));
    ObjectInstance *q = Find_Main_Instance("Q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->attributes->defined, 0);
    // The intensity is checked along with the flag because a reader that took the leading 0 for a
    // colour would store red as 0 and shift every later value by one.
    EXPECT_FLOAT_EQ(q->attributes->intensity.red, 0.5f);
}

TEST_F(OldReaderTest, PointLightDropsWhatItsBlockAddressesBeyondItsOrigin) {
    // The scaling list holds one point record: read, and dropped with the list.
    std::string lists = "0\n1\n3 1 \"s\" 1 0 0 0 0 0\n0\n0\n";
    // Even for a light, 0.92 writes the whole block with four lists. All of it has to be read, the
    // constraint in the second list included, or the reader would not stand at "Dependents" next.
    // Of this only the origin, with no constraints, is left in the object.
    std::string err = Read(File("0.92", std::string(kBuiltins) + "Instances\n\"P\" 100 7\n" +
                                            kIdentity + "Attributes 1 1 1 3 3 0\nLayer 0\n" +
                                            Block(false, lists, "4 5 6") + "Dependents 0\n"));
    EXPECT_EQ(err, "");
    ObjectInstance *p = Find_Main_Instance("P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->num_features, 1);
    EXPECT_EQ(p->features[0].num_constraints, 0);
}

TEST_F(OldReaderTest, OldTrianglesBecomeSquares) {
    // The record goes straight from "Alias" to "Layer", as 0.925 has no "LOD". It lists only four
    // features, which is what the square has.
    auto record = [](const char *head) {
        return std::string(head) + "\n" + kIdentity + "Attributes 0\nAlias 0\nLayer 0\n" +
               kCubeFeatures + "Dependents 0\n";
    };
    std::string triangle = record("\"T1\" 100 5"), triangle2 = record("\"T2\" 101 5");
    Read(File("0.925", std::string(kBuiltins) + "Instances\n" + triangle + triangle2));
    BaseObject *square = Find_Base_Object(&current_scene, "square");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->type, wireframe_obj);
    EXPECT_EQ(square->reference_vertex, 0);
    // Both records share one square, made when the first of them needs it. That is why the
    // instance count is 2 while the number of bases grows by only 1.
    EXPECT_EQ(square->num_instances, 2);
    EXPECT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES + 1);
    ObjectInstance *t1 = Find_Main_Instance("T1");
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->base, square);
    EXPECT_EQ(t1->wireframe, square->display_wireframes[0]);
    Wireframe *tri = square->triangulated_wireframes[0];
    // Four corners and the centre make five vertices, and the square is split into two triangles.
    // The single vertex normal asserted below serves the whole flat shape.
    ASSERT_EQ(tri->num_vertices, 5);
    ASSERT_EQ(tri->num_faces, 2);
    EXPECT_EQ(tri->faces[0].vertex_indices[1], 3);
    EXPECT_EQ(tri->faces[1].vertex_indices[0], 1);
    EXPECT_EQ(tri->faces[1].normal.z, 1.0);
    EXPECT_EQ(tri->num_vertex_normals, 1);

    // A load removes user bases first; the next need makes a new square.
    Clear_Scene(&current_scene, 1);
    Read(File("0.925", std::string(kBuiltins) + "Instances\n" + triangle));
    ASSERT_NE(Find_Base_Object(&current_scene, "square"), nullptr);
    EXPECT_EQ(Find_Base_Object(&current_scene, "square")->num_instances, 1);

    // From 0.926 the record holds its control points.
    Reset_Scene_State();
    Camera_Object_Create();
    // The 3 after the name line counts the control points, and three points follow before the
    // transformation. The feature list has eight entries, the last three being one for each
    // control point.
    std::string with_points =
        std::string("\"T3\" 100 5\n3\n0 0 0\n2 0 0\n0 2 0\n") + kIdentity +
        "Attributes 0\nAlias 0\nLayer 0\n" +
        "Features 8\n0 0 0 0\n0\n0\n1 0 0 1\n0\n0\n2 1 0 0\n0\n0\n3 1 1 1\n0\n0\n"
        "-1 0 0 0\n0\n0\n5 0 0 0\n0\n0\n5 0 0 0\n0\n0\n5 0 0 0\n0\n0\n"
        "Dependents 0\n";
    EXPECT_EQ(Read(File("0.926", std::string(kBuiltins) + "Instances\n" + with_points)), "");
    ObjectInstance *t3 = Find_Main_Instance("T3");
    ASSERT_NE(t3, nullptr);
    EXPECT_EQ(t3->base, current_scene.base_objects[triangle_obj]);
    // The patch hangs on the instance, not on the base: x = 2 comes from the second point of this
    // record, while the base is the built-in triangle shared by all such objects.
    EXPECT_EQ(((SpeciesPatch *)t3->species)->control_points[1].x, 2.0);
    EXPECT_EQ(Find_Base_Object(&current_scene, "square"), nullptr);
}

TEST_F(OldReaderTest, AliasAndLevelOfDetailByVersion) {
    std::string record = std::string("\"A\" 100 1\n") + kIdentity +
                         "Attributes 0\nAlias 1 \"p\" \"\" \"r\"\nLayer 0\n" + Block(false) +
                         "Dependents 0\n";
    // 0.929: "Alias" but no "LOD"; records below 0.924 still use the block.
    std::string v0929 = std::string("\"A\" 100 1\n") + kIdentity +
                        "Attributes 0\nAlias 1 \"p\" \"\" \"r\"\nLayer 0\n" + kCubeFeatures +
                        "Dependents 0\n";
    EXPECT_EQ(Read(File("0.929", std::string(kBuiltins) + "Instances\n" + v0929)), "");
    ObjectInstance *a = Find_Main_Instance("A");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->aliases, nullptr);
    EXPECT_STREQ(a->aliases[0], "p");
    EXPECT_EQ(a->aliases[1], nullptr);
    EXPECT_STREQ(a->aliases[2], "r");
    EXPECT_EQ(a->lod, nullptr);

    // At 0.9209 "Layer" is expected where "Alias" stands: the record is dropped.
    Reset_Scene_State();
    Camera_Object_Create();
    // This version takes the block, but no "Alias" may precede "Layer", so the record stops
    // fitting at that word. The cube's instance count is back at 0 below, so a dropped record must
    // not go on counting as a user of its base.
    std::string err = Read(File("0.9209", std::string(kBuiltins) + "Instances\n" + record));
    EXPECT_NE(err.find("Malformed instance line"), std::string::npos) << err;
    EXPECT_EQ(Find_Main_Instance("A"), nullptr);
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 0);
}

TEST_F(OldReaderTest, MissingLayerDropsTheRecordOnly) {
    std::string broken = std::string("\"A\" 100 1\n") + kIdentity + "Attributes 0\n" + Block(false);
    // After a dropped record the reader is back in the section loop, so a second "Instances" is
    // needed before B can be read as an instance.
    std::string err = Read(File("0.9", std::string(kBuiltins) + "Instances\n" + broken +
                                           "Dependents 0\nInstances\n" + Cube_090("B", 101, "")));
    EXPECT_NE(err.find("Malformed instance line 8\n"), std::string::npos) << err;
    EXPECT_EQ(Find_Main_Instance("A"), nullptr);
    EXPECT_NE(Find_Main_Instance("B"), nullptr);
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 1);
    EXPECT_EQ(current_scene.scene_changed, 0);  // a dropped record is no failed read
}

TEST_F(OldReaderTest, TorusRadiusFeatureBelow0924) {
    // The line after the name holds the radius 3.5, then the location of the radius feature, 0.1
    // 0.2 0.3, and its state 2. The block carries a fifth list, the one for that feature.
    Read(File("0.923", std::string(kBuiltins) + "Instances\n\"T\" 100 10\n3.5 0.1 0.2 0.3 2\n" +
                           kIdentity + "Attributes 0\nAlias 0\nLayer 0\n" +
                           Block(true, "0\n0\n0\n0\n0\n") + "Dependents 0\n"));
    ObjectInstance *t = Find_Main_Instance("T");
    ASSERT_NE(t, nullptr);
    // For a torus, species points to a plain double, the radius. For a triangle the same field
    // holds a patch, so the cast has to follow the type of the base.
    EXPECT_EQ(*(double *)t->species, 3.5);
    ASSERT_GT(t->num_features, RADIUS_FEATURE);
    EXPECT_EQ(t->features[RADIUS_FEATURE].location.y, 0.2);
    EXPECT_TRUE(t->features[RADIUS_FEATURE].state & 2);
}

// ---- constraints ----

// A cube record of version 0.8 or 0.9 with the given constraint lists.
std::string Cube_With_Lists(int id, const std::string &lists, const std::string &tail = "",
                            const char *reference = "1 1 1") {
    // The tail goes between the lists and "Dependents", where 0.8 puts its constraints on the
    // major axis. The identity is part of the name, so a test can find each record by its number.
    // The 0.92 tests use this too, as their records have the same shape.
    return "\"C" + std::to_string(id) + "\" " + std::to_string(id) + " 1\n" + kIdentity +
           "Attributes 0\nLayer 0\n" + Block(false, lists, reference) + tail + "Dependents 0\n";
}

TEST_F(OldReaderTest, Version08ListsKeepTheBuiltInConstraints) {
    // In 0.8 each list is a count, that many constraints, and then "Active" with a flag for every
    // constraint, the built-in ones first. "0" with "Active 1 1 0" thus adds nothing and sets
    // three built-in flags. The scaling list adds one plane and so has four flags.
    std::string lists =
        "0\nActive 1 1 0\n"
        "1\nPlane \"p\" 0 0 1 0 0 2 0 1 2 3 0 4 5 6 1 7 8 9\nActive 0 0 0 1\n"
        "0\nActive 0 0 0\n";
    std::string major = "Major Line \"m\" 0 0 1 0 0 0 3 0 0 0 7 0 0 0\n";
    std::string err = Read(File("0.8", std::string(kBuiltins) + "Instances\n" +
                                           Cube_With_Lists(100, lists, major, "1 0 0")));
    EXPECT_EQ(err, "");
    ObjectInstance *c = Find_Main_Instance("C100");
    ASSERT_NE(c, nullptr);
    Feature *origin = c->features + ORIGIN_FEATURE;
    ASSERT_EQ(origin->num_constraints, 3);
    EXPECT_EQ(origin->constraints[0].active, 1);
    EXPECT_EQ(origin->constraints[2].active, 0);
    EXPECT_NE(origin->constraints[0].name, nullptr);  // the built-in one kept

    Feature *scale = c->features + SCALE_FEATURE;
    ASSERT_EQ(scale->num_constraints, 4);
    // The plane from the file is appended after the three built-in constraints, so it has index 3,
    // and the fourth "Active" number is the one that switches it on.
    Constraint *plane = scale->constraints + 3;
    EXPECT_STREQ(plane->name, "p");
    EXPECT_EQ(plane->kind, PLANE);
    EXPECT_EQ(plane->flags, 7);
    EXPECT_EQ(plane->active, 1);
    EXPECT_EQ(plane->plane_constant, 2.0);
    ASSERT_EQ(plane->num_specs, 3);
    // Stored from last to first; older kind 1 is an offset.
    EXPECT_EQ(plane->specs[0].kind, OFFSET);
    // The file gives the points as 0 1 2 3, then 0 4 5 6, then 1 7 8 9, each a kind and three
    // coordinates. Stored backwards, the offset (7, 8, 9) comes first and the absolute point (1,
    // 2, 3) last.
    EXPECT_EQ(plane->specs[0].value.x, 7.0);
    EXPECT_EQ(plane->specs[2].kind, ABSOLUTE);
    EXPECT_EQ(plane->specs[2].value.x, 1.0);
    // The scaling point (1, 0, 0) lies in the planes normal to the major
    // axis and to their cross product.
    EXPECT_EQ(scale->constraints[0].forced, 1);
    EXPECT_EQ(scale->constraints[1].forced, 0);
    EXPECT_EQ(scale->constraints[2].forced, 1);

    Feature *axis = c->features + MAJOR_FEATURE;
    ASSERT_GT(axis->num_constraints, 0);
    Constraint *line = axis->constraints + axis->num_constraints - 1;
    EXPECT_STREQ(line->name, "m");
    EXPECT_EQ(line->kind, LINE);
    EXPECT_EQ(line->active, 1);
    ASSERT_EQ(line->num_specs, 2);
    // The file writes kind 3 and then kind 7, and the order is turned round here as well: 7, the
    // current location, comes first, and 3, the origin feature, second.
    EXPECT_EQ(line->specs[0].kind, CURRENT);
    EXPECT_EQ(line->specs[1].kind, FEATURE);
    EXPECT_EQ(line->specs[1].target.feature, ORIGIN_FEATURE);
}

TEST_F(OldReaderTest, Version08TorusKeepsItsRadiusLine) {
    // There are only three lists although a torus has a fifth feature, so nothing in the file
    // speaks of the radius. Its built-in constraint therefore has to survive without any list
    // replacing it.
    std::string lists = "0\nActive 1 1 1\n0\nActive 1 1 1\n0\nActive 1 1 1\n";
    std::string err = Read(File("0.8", std::string(kBuiltins) + "Instances\n\"T\" 100 10\n" +
                                           "3.5 3.5 0 0\n" + kIdentity + "Attributes 0\nLayer 0\n" +
                                           Block(false, lists) + "Dependents 0\n"));
    // The radius line refers to the torus itself, not to an object named by identity in the file.
    // Resolving the references must leave it alone and report nothing.
    EXPECT_EQ(err.find("Unknown object"), std::string::npos) << err;
    ObjectInstance *t = Find_Main_Instance("T");
    ASSERT_NE(t, nullptr);
    ASSERT_GT(t->num_features, RADIUS_FEATURE);
    Feature *radius = t->features + RADIUS_FEATURE;
    ASSERT_GT(radius->num_constraints, 0);
    Constraint *line = radius->constraints;
    EXPECT_STREQ(line->name, "RadiusLine");
    ASSERT_GT(line->num_specs, 0);
    EXPECT_EQ(line->specs[0].kind, REFERENCE);
    // The reference has to point to this very instance, so that the line follows the torus it
    // belongs to.
    EXPECT_EQ(line->specs[0].target.instance, t);
}

TEST_F(OldReaderTest, Version09TypeCodes) {
    // Origin list: code 7 and code 4; scale list: code 1 and code 16.
    std::string lists =
        "2\n"
        "7 \"ratio\" 1 0 0 0 1 0 0 2 0 1 0 0 0 2 0 0\n"
        "4 \"ball\" 0 0 0.100000000000000 0 0 0.100000000000000 0 0 0 0 0 0 0 0\n"
        "2\n"
        "1 \"three\" 0 1 0 0 1 0 0 0 0 1 0 0 0 2 0 0 0 3 0 0\n"
        "16 \"builtin\" 0 1 0 0 1 0 0 0 4 4 0 0 4 5 0 0\n"
        "0\n0\n";
    std::string err =
        Read(File("0.9", std::string(kBuiltins) + "Instances\n" + Cube_With_Lists(100, lists)));
    EXPECT_EQ(err, "");
    ObjectInstance *c = Find_Main_Instance("C100");
    ASSERT_NE(c, nullptr);
    Feature *origin = c->features + ORIGIN_FEATURE;
    // Two constraints, not five: at 0.9 a list replaces the built-in ones, whereas the lists of
    // 0.8 add to them.
    ASSERT_EQ(origin->num_constraints, 2);
    Constraint *ratio = origin->constraints;
    EXPECT_EQ(ratio->kind, PLANE);
    EXPECT_EQ(ratio->flags, 0x403);
    EXPECT_EQ(ratio->normal.z, -1.0);
    EXPECT_EQ(ratio->plane_constant, -2.0);
    EXPECT_EQ(ratio->value1, 1.0);
    EXPECT_EQ(ratio->value2, 1.0);
    EXPECT_EQ(ratio->active, 1);
    Constraint *ball = origin->constraints + 1;
    EXPECT_EQ(ball->kind, SPHERE);
    EXPECT_EQ(ball->value1, 0.1);                  // exact
    EXPECT_EQ(ball->point.x, (double)(float)0.1);  // single
    // Makes sure the check above can tell the two precisions apart: 0.1 has no exact binary form,
    // so passing through a float changes its value.
    EXPECT_NE(ball->point.x, 0.1);

    Feature *scale = c->features + SCALE_FEATURE;
    ASSERT_EQ(scale->num_constraints, 2);
    Constraint *three = scale->constraints;
    EXPECT_EQ(three->flags, 0xC7);
    EXPECT_EQ(three->forced, 1);
    ASSERT_EQ(three->num_specs, 3);
    // Turned round as in 0.8: the points have x = 1, 2 and 3 in the file, and the last of them is
    // now the first spec.
    EXPECT_EQ(three->specs[0].value.x, 3.0);
    EXPECT_EQ(three->specs[2].value.x, 1.0);
    Constraint *builtin = scale->constraints + 1;
    EXPECT_EQ(builtin->flags, 0x4003);
    ASSERT_EQ(builtin->num_specs, 2);
    EXPECT_EQ(builtin->specs[0].kind, FEATURE);  // older kind 4: the scaling point
    EXPECT_EQ(builtin->specs[0].target.feature, SCALE_FEATURE);
    // Unlike the points of "three", the specs of this code 16 record stay in file order: "4 4 0 0"
    // is first and "4 5 0 0" second, so the 5 is found at index 1.
    EXPECT_EQ(builtin->specs[1].value.x, 5.0);
}

TEST_F(OldReaderTest, KindAndFlagsRecordsWithOlderSpecs) {
    // 0.92: a ratio plane (1031) whose third spec names object 17, written later.
    std::string lists =
        "1\n1 1031 \"r\" 1 0 0 0 1 0 0 0 0.1 0.2 3\n4 0 0 0\n7 0 0 0\n2 17 1 2 3\n"
        "0\n0\n0\n";
    // Object 17 comes after the one that refers to it, so the reference can only be an identity
    // while object 100 is being read. It is turned into a pointer later, once both objects exist.
    std::string err =
        Read(File("0.92", std::string(kBuiltins) + "Instances\n" + Cube_With_Lists(100, lists) +
                              Cube_With_Lists(17, "0\n0\n0\n0\n")));
    EXPECT_EQ(err, "");
    ObjectInstance *owner = Find_Main_Instance("C100");
    ObjectInstance *target = Find_Main_Instance("C17");
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(target, nullptr);
    // The flags 1031 are 0x407, with the same 0x400 that the ratio plane of the 0.9 test gets from
    // its type code. At 0.92 the file states kind and flags itself, and the specs below are in
    // file order, not reversed.
    Constraint *r = owner->features[ORIGIN_FEATURE].constraints;
    ASSERT_EQ(owner->features[ORIGIN_FEATURE].num_constraints, 1);
    EXPECT_EQ(r->value1, 0.1);
    EXPECT_EQ(r->value2, 0.2);
    ASSERT_EQ(r->num_specs, 3);
    EXPECT_EQ(r->specs[0].kind, FEATURE);
    EXPECT_EQ(r->specs[0].target.feature, SCALE_FEATURE);
    EXPECT_EQ(r->specs[1].kind, CURRENT);
    EXPECT_EQ(r->specs[2].kind, REFERENCE);
    EXPECT_EQ(r->specs[2].target.instance, target);
    EXPECT_EQ((double)r->specs[2].value.z, 3.0);
    // A reference is recorded on both sides: the spec points to the target, and the target lists
    // the owner as a dependent although its own "Dependents" count in the file is 0.
    ASSERT_EQ(target->num_dependents, 1);
    EXPECT_EQ(target->dependents[0].instance, owner);
}

TEST_F(OldReaderTest, ReferenceToAnUnknownObjectBecomesAPoint) {
    std::string lists = "1\n3 1 \"p\" 1 0 0 0 0\n1\n2 99 1 2 3\n0\n0\n0\n";
    std::string err =
        Read(File("0.92", std::string(kBuiltins) + "Instances\n" + Cube_With_Lists(100, lists)));
    ObjectInstance *owner = Find_Main_Instance("C100");
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(owner->features[0].num_constraints, 1);
    // No object has identity 99. The spec is turned into a plain point with a null target, so the
    // constraint stays in place and nothing later follows a pointer to a missing object.
    EXPECT_EQ(owner->features[0].constraints[0].specs[0].kind, ABSOLUTE);
    EXPECT_EQ(owner->features[0].constraints[0].specs[0].target.instance, nullptr);
}

TEST_F(OldReaderTest, FeaturePointsTheObjectLacksBecomePoints) {
    // Older kind 8 is the torus radius: a cube has no feature 4.
    std::string lists = "1\n3 1 \"p\" 1 0 0 0 0\n1\n8 1 2 3\n0\n0\n0\n";
    EXPECT_EQ(
        Read(File("0.92", std::string(kBuiltins) + "Instances\n" + Cube_With_Lists(100, lists))),
        "");
    ObjectInstance *c = Find_Main_Instance("C100");
    ASSERT_NE(c, nullptr);
    ReferenceSpec *spec = c->features[0].constraints[0].specs;
    EXPECT_EQ(spec->kind, ABSOLUTE);
    // Only the kind changes. The coordinates 1 2 3 from the file are kept, so the spec still names
    // a definite place.
    EXPECT_EQ(spec->value.y, 2.0);
}

TEST_F(OldReaderTest, SquareKeepsItsOwnFeaturesWhenTheRecordListsATriangles) {
    // A 0.925 triangle lists the eight features of a triangle; the square has four.
    std::string record = std::string("\"T\" 100 5\n") + kIdentity +
                         "Attributes 0\nAlias 0\nLayer 0\n" +
                         "Features 8\n0 0 0 5\n0\n0\n1 0 0 1\n0\n0\n2 1 0 0\n0\n0\n3 1 1 1\n0\n0\n"
                         "-1 0 0 0\n0\n0\n5 0 0 0\n0\n0\n5 0 0 0\n0\n0\n5 0 0 0\n0\n0\n"
                         "Dependents 0\n";
    EXPECT_EQ(Read(File("0.925", std::string(kBuiltins) + "Instances\n" + record)), "");
    ObjectInstance *t = Find_Main_Instance("T");
    ASSERT_NE(t, nullptr);
    // All eight entries have to be read to reach "Dependents", but only those the square has are
    // stored. Writing the other four would run past its feature array.
    ASSERT_EQ(t->num_features, 4);
    EXPECT_EQ(t->features[ORIGIN_FEATURE].location.z, 5.0);
    EXPECT_EQ(t->species, nullptr);
}

TEST_F(OldReaderTest, DeepTreeCutShortIsReportedWhereItEnds) {
    // No depth is refused: the operand missing at the end of the file is.
    std::string body = "CSG 1\n";
    // Each "Union" needs two operands, and the next word is always the first of them, so the tree
    // is 5000 nodes deep before the file ends without a single leaf.
    for (int i = 0; i < 5000; i++) body += "Union ";
    std::string err = Read(File("0.93", body));
    EXPECT_NE(err.find("Unknown CSG Op token 0 int"), std::string::npos) << err;
    EXPECT_EQ(current_scene.scene_changed, 1);
}

// ---- malformed files: reported, the read stops, nothing is left half-made ----

TEST_F(OldReaderTest, MalformedFilesAreReportedWithoutHarm) {
    // The message is looked for as a part of standard error, so the line number and any further
    // reports are left open. Each case breaks off at a different stage, some of them after bases
    // or instances have already been made.
    struct Case {
        const char *name, *version;
        std::string body;
        const char *message;
    } cases[] = {
        {"face index beyond the vertices", "0.93",
         std::string(kBuiltins) +
             "\"w\" Wireframe 40 Reference 0\nWireframe 3\n0 0 0\n1 0 0\n0 1 0\n"
             "1\n3 0 1 7 0.0 0 1\n",
         "Malformed wireframe line"},
        {"wireframe cut short", "0.93",
         std::string(kBuiltins) + "\"w\" Wireframe 40 Reference 0\nWireframe 3\n0 0 0\n1 0",
         "Malformed wireframe line"},
        {"attribute sets without a wireframe", "0.93",
         std::string(kBuiltins) +
             "\"w\" Wireframe 40 Reference 0\n0 1 Attributes 41 Diffuse 1\nInstances\n",
         "Malformed input file"},
        {"unknown CSG operator", "0.93", "CSG 1\nAxes\n", "Unknown CSG Op token 46"},
        {"CSG leaf of an unknown base", "0.93", "CSG 1\n\"leaf\" 5 99\n",
         "Unable to load CSG instance line"},
        {"CSG tree cut short", "0.9",
         std::string(kBuiltins) + "CSG 1\nUnion\n" + Cube_090("L", 100, ""),
         "Unknown CSG Op token 0"},
        {"type code without a constraint", "0.9",
         std::string(kBuiltins) + "Instances\n" +
             Cube_With_Lists(100, "1\n6 \"x\" 0 0 0 0 0\n0\n0\n0\n"),
         "Malformed input file"},
        {"older spec kind beyond 8", "0.92",
         std::string(kBuiltins) + "Instances\n" +
             Cube_With_Lists(100, "1\n3 1 \"p\" 1 0 0 0 0\n1\n9 1 2 3\n0\n0\n0\n"),
         "Malformed input file"},
        {"keyword form without its second keyword", "0.8",
         std::string(kBuiltins) + "Instances\n" +
             Cube_With_Lists(100, "1\nMid Line \"m\" 0 0 1 0 0 0\n"),
         "Malformed input file"},
        {"constraint list without Active", "0.8",
         std::string(kBuiltins) + "Instances\n" + Cube_With_Lists(100, "0\n1 1 0\n"),
         "Malformed input file"},
        {"level count out of range", "0.93",
         std::string(kBuiltins) + "\"w\" Wireframe 40 Reference 0\n99999 Wireframe 0\n0\n",
         "Malformed input file"},
    };
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        std::string err = Read(File(c.version, c.body));
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        // The checks from here on are the same for every case: the read is marked as failed, the
        // version is back to the current one, and the scene holds no instances and only the
        // built-in bases.
        EXPECT_EQ(current_scene.scene_changed, 1) << c.name;
        EXPECT_EQ(current_scene.scene_version, CURRENT_SCENE_VERSION) << c.name;
        EXPECT_EQ(*main_window.all_instances, nullptr) << c.name;
        EXPECT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES) << c.name;
        // The counts matter most where a part was finished before the failure. In "CSG tree cut
        // short" the leaf L has already been made from the cube, and giving it up has to take the
        // cube's count back to 0.
        for (int i = 0; i < NUM_BUILTIN_BASES; i++)
            EXPECT_EQ(current_scene.base_objects[i]->num_instances, 0) << c.name << " base " << i;
    }
}

TEST_F(OldReaderTest, UnknownBaseDropsTheRecordAndReadingGoesOn) {
    // The record is given up at its base identity, before any transformation is read. The second
    // "Instances" then opens a section of its own, from which B is read as usual.
    std::string err = Read(File("0.9", std::string(kBuiltins) + "Instances\n\"X\" 5 99\n" +
                                           "Instances\n" + Cube_090("B", 101, "")));
    EXPECT_NE(err.find("Couldn't find base object 99 line"), std::string::npos) << err;
    EXPECT_NE(Find_Main_Instance("B"), nullptr);
}

}  // namespace

namespace {
// Walks the main window's list from its head, so the names come out in the order in which the
// objects stand there.
std::vector<std::string> Main_Names() {
    std::vector<std::string> names;
    for (InstanceList n = *main_window.all_instances; n; n = n->next)
        names.push_back(n->instance->name);
    return names;
}
}  // namespace

// Read and saved again, an older file must not come out reversed: objects
// stand in the window in the file's order, as the current reader puts them,
// and a merge puts the file's objects after those already there.
TEST_F(OldReaderTest, ObjectsKeepTheFilesOrder) {
    std::string three = Cube_090("A", 100, "") + Cube_090("B", 101, "") + Cube_090("C", 102, "");
    Read(File("0.9", std::string(kBuiltins) + "Instances\n" + three));
    EXPECT_EQ(Main_Names(), (std::vector<std::string>{"A", "B", "C"}));

    // D and E use the identities 100 and 101 again, which A and B had in the first file.
    // Identities link records within one file only, so the merge must add two new objects and put
    // them after C.
    Read(File("0.9", std::string(kBuiltins) + "Instances\n" + Cube_090("D", 100, "") +
                         Cube_090("E", 101, "")),
         true);
    EXPECT_EQ(Main_Names(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}
