// The RIB and Rayshade checkers: what they refuse, and every scene the
// tests export passing them.
#include "export/export_scene_fixture.h"

#include <string>
#include <vector>

#include "export/format_checkers.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"

namespace {

// Exports the current scene through the program's own dispatcher, reads the written text back and
// hands it to the checker of that format, where an empty error list means success. The fixture
// tests first alter the scene and the instance list they share with the exporter, then export;
// nothing is passed along directly. The two plain tests skip the exporter and feed hand-written
// texts to the checkers, comparing only whether errors came back with a flag. Joined turns an
// error list into one string, so that a comparison with "" shows the messages when it fails.
std::string Joined(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines) s += l + "\n";
    return s;
}

class FormatCheckerTest : public ExportTest {
protected:
    // This override replaces the base fixture's SetUp, so it has to call that one itself.
    void SetUp() override {
        ExportTest::SetUp();
        Set_Popups_Suppressed(1);
    }
    // Writes the current scene for one target and returns the file's text. A target other than
    // Rayshade gets the .rib name. A file that cannot be opened gives "", while a failed dispatch
    // is recorded without stopping, so the caller still sees what was written.
    std::string Export(int target) {
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, target, *main_window.all_instances);
        std::string path = Fixture_Path(target == Rayshade ? "scene.ray" : "scene.rib");
        FILE *file = fopen(path.c_str(), "w");
        if (!file) return "";
        EXPECT_TRUE(Export_Dispatch(file, path.c_str(), &scene, 1));
        // The stream is not closed here, so the text is complete only if Export_Dispatch has
        // flushed or closed it by now.
        return Read_Whole_File(path);
    }
};

TEST_F(FormatCheckerTest, EveryObjectLightAndBaseOfTheFixtureScenePasses) {
    // The scene is built before anything else because the alias and declarations below are changes
    // to what it sets up.
    ExportFixtureScene s = Build_Export_Scene();
    // The user's own texts are written as typed: here they are valid ones.
    free(s.aliased->aliases[Rayshade]);
    // Cleared after the free so that no dangling pointer is left in the slot when the new alias is
    // set.
    s.aliased->aliases[Rayshade] = NULL;
    Export_Fixture_Alias(s.aliased, Rayshade, "sphere 0.5 0 0 0 (*transform*) /* (x) */\n");
    Set_Declarations(&current_scene, Rayshade, "surface red ambient 0.2 0 0 diffuse 0.8 0 0", 0);
    std::string rib = Export(Renderman);
    EXPECT_EQ("", Joined(Check_RIB(rib))) << rib;
    std::string ray = Export(Rayshade);
    EXPECT_EQ("", Joined(Check_Rayshade(ray))) << ray;
}

// The values the editor allows but the RIB shaders and options do not: no
// specular power, an image size never set, in full or on one side.
TEST_F(FormatCheckerTest, RibValuesStayValidAtTheirEdges) {
    Build_Export_Scene();
    // Check_RIB refuses a roughness of 0 and a Format of 0 0, as the fault table further down
    // shows, so these exports pass only if such values do not reach the file. Instances without
    // attributes are skipped.
    for (InstanceList e = *main_window.all_instances; e; e = e->next)
        if (e->instance->attributes) e->instance->attributes->specular_power = 0;
    struct Size {
        uint16_t width, height;
    } sizes[] = {{0, 0}, {320, 0}, {0, 10}};
    // The scene is built once and exported three times. Opening with "w" empties the file, so each
    // pass checks its own text.
    for (const Size &size : sizes) {
        current_scene.camera.image_width = size.width;
        current_scene.camera.image_height = size.height;
        std::string rib = Export(Renderman);
        EXPECT_EQ("", Joined(Check_RIB(rib))) << size.width << "x" << size.height << "\n" << rib;
    }
}

// Names that are keywords, hold blanks, quotes or comment ends: the files
// still parse, and so does a scene with nothing in it.
TEST_F(FormatCheckerTest, AwkwardNamesAndAnEmptySceneStillParse) {
    ExportFixtureScene s = Build_Export_Scene();
    // Unlike in the first test, no alias text takes the place of the freed one.
    free(s.aliased->aliases[Rayshade]);
    s.aliased->aliases[Rayshade] = NULL;
    Set_Declarations(&current_scene, Rayshade, "surface red ambient 0.2 0 0 diffuse 0.8 0 0", 0);
    const char *object_names[] = {"end */ union",    "my blob", "q\"uote",
                                  "# not a comment", "end",     "two\nlines"};
    ObjectInstance *objects[] = {s.cube, s.sphere, s.cylinder, s.cone, s.torus, s.bezier};
    for (int i = 0; i < 6; i++) {
        // The instance owns its name on the heap, so it gets a copy; a literal could not be freed
        // later.
        free(objects[i]->name);
        objects[i]->name = Strdup_Or_Exit(object_names[i]);
    }
    // A hex escape takes in as many hex digits as follow it; \xbc ends properly here because "r"
    // is not one.
    const char *base_names[] = {"union", "my blob", "W\xc3\xbcrfel*/x"};
    BaseObject *bases[] = {s.blob, s.mesh, s.group};
    for (int i = 0; i < 3; i++) {
        free(bases[i]->name);
        bases[i]->name = Strdup_Or_Exit(base_names[i]);
    }
    std::string rib = Export(Renderman);
    EXPECT_EQ("", Joined(Check_RIB(rib))) << rib;
    std::string ray = Export(Rayshade);
    EXPECT_EQ("", Joined(Check_Rayshade(ray))) << ray;

    Clear_Scene(&current_scene, 1);
    EXPECT_EQ("", Joined(Check_RIB(Export(Renderman))));
    EXPECT_EQ("", Joined(Check_Rayshade(Export(Rayshade))));
}

// The checkers themselves: each broken file is refused, the sound ones pass.
TEST(FormatCheckers, RibFaultsAreFound) {
    // Put before each body, so a case holds just what it tests and starts outside the world. The
    // case with Format 0 0 1 therefore follows a valid Format.
    const char *head =
        "Display \"a.tif\" \"file\" \"rgba\"\nFormat 10 10 1\nProjection \"perspective\" \"fov\" "
        "45\n";
    // The messages are not compared, so a faulty body should hold one fault only, or it may be
    // refused for another reason. In "a corner that is no point" six numbers make two points, 0
    // and 1, and corner 2 has none. In "corner counts that disagree" a face of 4 corners lists 3.
    struct Case {
        const char *name, *body;
        bool sound;
    } cases[] = {
        {"a sound file",
         "WorldBegin\nLightSource \"pointlight\" 1 \"from\" [ 0 0 1 ]\nIlluminate 1 "
         "1\nAttributeBegin\n"
         "Color [ 1 0 0 ]\nSurface \"plastic\" \"Ka\" 1\nSphere 1 -1 1 360\n"
         "PointsPolygons [ 3 ] [ 0 1 2 ] \"P\" [ 0 0 0 1 0 0 0 1 0 ]\n"
         "SolidBegin \"union\"\nSolidBegin \"primitive\"\nDisk 0 1 360\nSolidEnd\nSolidEnd\n"
         "AttributeEnd\nWorldEnd\n",
         true},
        {"too few arguments", "WorldBegin\nSphere 1 -1 1\nWorldEnd\n", false},
        {"geometry outside the world", "Sphere 1 -1 1 360\nWorldBegin\nWorldEnd\n", false},
        {"blocks that do not nest", "WorldBegin\nAttributeBegin\nWorldEnd\n", false},
        {"a block never ended", "WorldBegin\n", false},
        {"a corner that is no point",
         "WorldBegin\nPointsPolygons [ 3 ] [ 0 1 2 ] \"P\" [ 0 0 0 1 0 0 ]\nWorldEnd\n", false},
        {"corner counts that disagree",
         "WorldBegin\nPointsPolygons [ 4 ] [ 0 1 2 ] \"P\" [ 0 0 0 1 0 0 0 1 0 ]\nWorldEnd\n",
         false},
        {"points that are not triples", "WorldBegin\nPolygon \"P\" [ 0 0 0 1 0 0 0 1 ]\nWorldEnd\n",
         false},
        {"normals that do not match the points",
         "WorldBegin\nPolygon \"P\" [ 0 0 0 1 0 0 0 1 0 ] \"N\" [ 0 0 1 ]\nWorldEnd\n", false},
        {"a patch of the wrong size",
         "WorldBegin\nPatch \"bicubic\" \"P\" [ 0 0 0 1 0 0 0 1 0 1 1 0 ]\nWorldEnd\n", false},
        {"an undefined light", "WorldBegin\nIlluminate 3 1\nWorldEnd\n", false},
        {"an unknown request", "WorldBegin\nFrobnicate 1\nWorldEnd\n", false},
        {"geometry straight in a boolean solid",
         "WorldBegin\nSolidBegin \"union\"\nSphere 1 -1 1 360\nSolidEnd\nWorldEnd\n", false},
        {"an option inside the world", "WorldBegin\nFormat 1 1 1\nWorldEnd\n", false},
        {"a short matrix", "ConcatTransform [ 1 0 0 1 ]\nWorldBegin\nWorldEnd\n", false},
        {"a string never closed",
         "WorldBegin\nAttribute \"identifier\" \"name\" [ \"a ]\nWorldEnd\n", false},
        {"an extra value", "WorldBegin\nTranslate 1 2 3 4\nWorldEnd\n", false},
        {"a light shader no renderer need have",
         "WorldBegin\nAttributeBegin\nAreaLightSource \"arealight\" 2\nAttributeEnd\n"
         "WorldEnd\n",
         false},
        {"a surface shader no renderer need have", "WorldBegin\nSurface \"glass\"\nWorldEnd\n",
         false},
        {"a roughness of 0",
         "WorldBegin\nSurface \"plastic\" \"Ka\" 1.0 \"roughness\" 0\nWorldEnd\n", false},
        {"an image without pixels", "Format 0 0 1\nWorldBegin\nWorldEnd\n", false},
    };
    for (const Case &c : cases) {
        std::vector<std::string> errors = Check_RIB(std::string(head) + c.body);
        EXPECT_EQ(c.sound, errors.empty()) << c.name << ":\n" << Joined(errors);
    }
}

TEST(FormatCheckers, RayshadeFaultsAreFound) {
    // Kept in a variable of its own because the table stores its c_str(), which must stay valid
    // until the loop has run.
    const std::string long_name = "name " + std::string(201, 'n') + " sphere 1 0 0 0\n";
    // Each text is a whole file with nothing put before it. In "a surface eating the object's
    // numbers" ambient takes 1 1 -1, which leaves the box five numbers instead of six. The short
    // transform gives 8 numbers where the sound file gives 12.
    struct Case {
        const char *name, *text;
        bool sound;
    } cases[] = {
        {"a sound file",
         "/* comment */\neyep 0 -10 0\nlookp 0 0 0\nup 0 0 1\nfov 45 30\nscreen 40 30\n"
         "light 1 1 1 point 5 5 5\nlight 0.2 ambient\nsurface red ambient 0.2 0 0 diffuse 0.8 0 0\n"
         "name Thing difference\n\tbox red -1 -1 -1 1 1 1\n\tsphere 1.2 0 0 0\nend\n"
         "object ambient 1 1 1 index 1.5 Thing transform 1 0 0 0 1 0 0 0 1 0 0 0\n"
         "grid 2 2 2\ntriangle 0 0 0 1 0 0 0 1 0\npoly 0 0 0 1 0 0 1 1 0 0 1 0\nend\n"
         "torus 2 1 0 0 0 0 0 1 texture checker red\n",
         true},
        {"a sphere of three numbers", "sphere 1 0 0\n", false},
        {"an undefined object", "object Missing\n", false},
        {"a list never ended", "list\nsphere 1 0 0 0\n", false},
        {"a difference of one object", "difference\nsphere 1 0 0 0\nend\n", false},
        {"a surface eating the object's numbers", "box ambient 1 1 -1 -1 -1 1 1 1\n", false},
        {"a light of two numbers", "light 1 1 point 0 0 0\n", false},
        {"a comment closed early by a name", "/* end */ union */\nsphere 1 0 0 0\n", false},
        {"a short transform", "sphere 1 0 0 0 transform 1 0 0 0 1 0 0 0\n", false},
        {"a keyword as a name", "name union sphere 1 0 0 0\n", false},
        {"a texture of an undefined surface", "sphere 1 0 0 0 texture checker blue\n", false},
        {"an unknown statement", "frobnicate 1 2 3\n", false},
        {"a name longer than lex's buffer", long_name.c_str(), false},
    };
    for (const Case &c : cases) {
        // The text becomes a std::string for the call, so a case cannot hold a null character.
        std::vector<std::string> errors = Check_Rayshade(c.text);
        EXPECT_EQ(c.sound, errors.empty()) << c.name << ":\n" << Joined(errors);
    }
}

}  // namespace
