// Opening and loading scene files: plain files, files compressed by the real
// gzip and compress read through zcat, the ".Z" retry, names the shell would
// misread; and the header-less statement files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "files/scene_file.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "scene_fixture.h"

namespace {

// Scene files are written into a scratch directory, compressed where a case asks for it, read
// back, and checked through current_scene, main_window and the captured standard error. LoadTest
// goes through Open_Scene_File and Load_Scene_Stream; HeaderlessTest, built on it, hands a plain
// FILE to Read_File_Alone. The helpers leave their results in members that the next read
// overwrites, so a test checks them before reading again. The scene itself is global state: a test
// that reads more than once either starts over with Fresh, resets the field it checks, or relies
// on a load replacing the scene.
class LoadTest : public SceneFileTest {
protected:
    // Clean puts this path between single quotes in a shell command, so it must not contain a
    // single quote itself.
    std::string dir = Fixture_Path("load_test_dir");
    // Holds what the last read printed, not what opening the file printed, because capturing
    // starts after the open.
    std::string err;
    SceneStream stream;  // the last Load's, closed

    void SetUp() override {
        SceneFileTest::SetUp();
        // A run that was aborted may have left the directory behind, and mkdir would then fail.
        Clean();
        ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    }
    void TearDown() override {
        Clean();
        // The names are heap strings in a scene that outlives the test. Setting them to NULL keeps
        // the next test from freeing or reading them again.
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        free(current_scene.merge_file_name);
        current_scene.merge_file_name = NULL;
        SceneFileTest::TearDown();
    }
    // With -f, rm succeeds when the directory does not exist, so this also passes on the very
    // first run.
    void Clean() {
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string In(const std::string &leaf) { return dir + "/" + leaf; }
    // Gives a second read in the same test an empty scene, so that what is found afterwards can
    // only come from that read.
    void Fresh() {
        Reset_Scene_State();
        Camera_Object_Create();
    }

    // Replaces any file of that name. The text goes through fputs, so it cannot carry zero bytes.
    // A failed ASSERT here leaves this helper, not the test that called it.
    void Write(const std::string &path, const std::string &text) {
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // Runs a compressor on the file without a shell (the names hold quotes).
    void Run(const char *program, const char *option, const std::string &path) {
        pid_t child = fork();
        if (child == 0) {
            // execlp returns only when the program could not be started. The child then leaves
            // through _exit, which skips the exit handlers and stdio flushing it inherited from
            // the test process; 127 reaches the parent as a failure.
            execlp(program, program, option, path.c_str(), (char *)NULL);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first; a
        // compressor killed by a signal fails here too.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program;
    }

    // Opens and loads the name as start-up would; the name as left by the open.
    std::string Load(const std::string &name, bool *opened) {
        // The open gets the address of the name because it may put another in its place, as with
        // the ".Z" retry. That is why the name is a heap string and why it is copied into the
        // result before being freed.
        char *n = Strdup_Or_Exit(name.c_str());
        stream = Open_Scene_File(&n);
        *opened = stream.file != NULL;
        // The capture is started and ended even when nothing was opened; err is then empty instead
        // of keeping the previous load's text.
        testing::internal::CaptureStderr();
        if (stream.file) Load_Scene_Stream(&stream, &current_scene, 0, false);
        err = testing::internal::GetCapturedStderr();
        std::string result = n;
        free(n);
        return result;
    }
};

// The three numbers are exact in binary, so the tests can compare the red value with == instead of
// a tolerance.
const char kScene[] = "Internal Version 1.01\nAmbient 0.5 0.25 0.125\n";

TEST_F(LoadTest, PlainAndCompressedFiles) {
    struct Case {
        const char *leaf;     // the file on disk
        const char *program;  // how it was compressed (NULL: plain)
        const char *option;
    } cases[] = {
        {"plain.scn", NULL, NULL},
        {"scene.scn.gz", "gzip", "-f"},
        {"scene.scn.Z", "compress", "-f"},
        {"odd name; rm -rf \"$HOME\" 'x' `y`.gz", "gzip", "-f"},
    };
    for (const Case &c : cases) {
        // The cases all load the same 0.5, so without this reset a load that did nothing would
        // pass on the value left by the case before.
        current_scene.ambient_light.red = 0;
        std::string path = In(c.leaf);
        if (c.program) {
            // The compressors add their suffix to the name they are given, so the plain file is
            // the leaf without its last suffix: "scene.scn.gz" is made from "scene.scn". The -f
            // matters for compress, which otherwise leaves a file alone if it would not shrink.
            std::string plain = path.substr(0, path.rfind('.'));
            Write(plain, kScene);
            Run(c.program, c.option, plain);
            ASSERT_EQ(access(path.c_str(), R_OK), 0) << path;
        } else {
            Write(path, kScene);
        }
        bool opened;
        EXPECT_EQ(Load(path, &opened), path);
        EXPECT_TRUE(opened) << c.leaf;
        EXPECT_EQ(err, "") << c.leaf;
        EXPECT_EQ(current_scene.ambient_light.red, 0.5f) << c.leaf;
        // Load has closed the stream by now, and closing must clear the flag as well.
        EXPECT_FALSE(stream.through_pipe);
    }
}

TEST_F(LoadTest, LowerCaseZIsReadThroughZcatToo) {
    std::string plain = In("s.scn");
    Write(plain, kScene);
    Run("gzip", "-f", plain);
    // gzip writes ".gz", so the lower-case suffix has to come from a rename.
    ASSERT_EQ(rename((plain + ".gz").c_str(), (plain + ".z").c_str()), 0);
    bool opened;
    Load(plain + ".z", &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);
}

TEST_F(LoadTest, MissingNameIsRetriedWithDotZ) {
    std::string plain = In("only compressed.scn");
    Write(plain, kScene);
    Run("compress", "-f", plain);
    // compress removes its input. If the plain file were still there, it would be opened directly
    // and the retry never tried.
    ASSERT_NE(access(plain.c_str(), F_OK), 0);
    bool opened;
    EXPECT_EQ(Load(plain, &opened), plain + ".Z");
    EXPECT_TRUE(opened);
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);
}

TEST_F(LoadTest, MissingFilesFail) {
    bool opened;
    // A ".gz" name gets no ".Z" retry.
    Write(In("x.gz.Z"), "");
    EXPECT_EQ(Load(In("x.gz"), &opened), In("x.gz"));
    EXPECT_FALSE(opened);
    // Here a retry applies but finds no "nothing.scn.Z"; the caller must get its own name back,
    // without the suffix.
    EXPECT_EQ(Load(In("nothing.scn"), &opened), In("nothing.scn"));
    EXPECT_FALSE(opened);
    char *none = NULL;
    EXPECT_EQ(Open_Scene_File(&none).file, nullptr);
}

// zcat's exit status counts: data it cannot decompress, or nothing at all,
// opens nothing (the caller then keeps its scene).
TEST_F(LoadTest, WhatZcatCannotDecompressOpensNothing) {
    // Four ways to fail: text that was never compressed, a file of no bytes, a gzip file cut off,
    // and a valid gzip file of empty input. A gzip header without a name takes 10 bytes, so the
    // first 20 keep the header and some data but lose the end.
    Write(In("fake.gz"), kScene);
    Write(In("empty.gz"), "");
    std::string whole = In("whole.gz");
    std::string command = "printf 'Internal Version 1.01\\n' | gzip > '" + whole +
                          "' && head -c 20 '" + whole + "' > '" + In("short.gz") +
                          "' && printf '' | gzip > '" + In("nothing.gz") + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    for (const char *leaf : {"fake.gz", "empty.gz", "short.gz", "nothing.gz"}) {
        bool opened;
        Load(In(leaf), &opened);
        EXPECT_FALSE(opened) << leaf;
        EXPECT_FALSE(stream.through_pipe) << leaf;
    }
}

// A relative name beginning with "-" is a file to zcat, not an option.
TEST_F(LoadTest, ADashNameIsAFileName) {
    std::string cwd = Test_Run_Dir();
    // The name can begin with "-" only if it is relative, so the test has to work inside the
    // directory. The working directory belongs to the whole process and is put back at the end for
    // the tests that follow.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    Write("-v", kScene);
    // The "./" keeps gzip itself from taking the name as an option; the result is still called
    // "-v.gz".
    Run("gzip", "-f", "./-v");
    bool opened;
    Load("-v.gz", &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(LoadTest, ReaderStoppingEarlyStillClosesThePipe) {
    // "End" leaves most of a long compressed file unread.
    std::string text = kScene + std::string("End\n");
    // 200000 lines of 14 bytes make 2.8 MB, far more than a pipe usually holds. They set the
    // ambient light to 1, so the 0.5 checked below also shows that nothing after "End" was read.
    for (int i = 0; i < 200000; i++) text += "Ambient 1 1 1\n";
    std::string plain = In("long.scn");
    Write(plain, text);
    Run("gzip", "-f", plain);
    bool opened;
    Load(plain + ".gz", &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);
}

// Unlike an empty ".gz", an empty plain file does open, and loads without a message.
TEST_F(LoadTest, AnEmptyFileIsAnEmptyScene) {
    Write(In("empty.scn"), "");
    bool opened;
    Load(In("empty.scn"), &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(err, "");
    EXPECT_EQ(*main_window.all_instances, nullptr);
}

// ---- header-less files ----

class HeaderlessTest : public LoadTest {
protected:
    // Writes the text to a file and reads it with the header-less reader; a nonzero merge adds it
    // to the scene already there.
    void Read_Text(const std::string &text, int merge = 0) {
        std::string path = In("h.scn");
        Write(path, text);
        FILE *f = fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        Read_File_Alone(f, merge);
        err = testing::internal::GetCapturedStderr();
    }
};

TEST_F(HeaderlessTest, ObjectsArePlacedByTheirStatements) {
    Read_Text(
        "Object \"a\" \"sphere\" Scale 2 2 2 Position 1 0 0\n"
        "Object \"b\" \"sphere\" Position 1 0 0 Scale 2 2 2\n"
        "Object \"r\" \"cube\" Rotate 90 0 0 Rotate 0 90 0 Color 1 0 0\n");
    EXPECT_EQ(err, "");
    ObjectInstance *a = Find_Main_Instance("a"), *b = Find_Main_Instance("b"),
                   *r = Find_Main_Instance("r");
    ASSERT_TRUE(a && b && r);
    // Appended in file order.
    EXPECT_EQ((*main_window.all_instances)->instance, a);
    // Scale and Position give the same placement in either order. If the later Scale of "b" also
    // acted on its position, the displacement would be 2 instead of 1.
    for (ObjectInstance *o : {a, b}) {
        EXPECT_EQ(o->transform.matrix.x.x, 2);
        EXPECT_EQ(o->transform.matrix.y.y, 2);
        EXPECT_EQ(o->transform.displacement.x, 1);
        EXPECT_TRUE(o->flags & DISPLAYED);
    }
    // The x turn, then the y turn: the product Ry(90) * Rx(90), row for row.
    Matrix rx, ry;
    Rotation_From_Angles(Vec(90, 0, 0), &rx);
    Rotation_From_Angles(Vec(0, 90, 0), &ry);
    Matrix m = Matrix_Multiply(ry, rx);
    // The three entries compared differ between the two orders of turning, so swapped turns would
    // show. The tolerance is for the cosine of 90 degrees, which does not come out as exactly 0.
    EXPECT_NEAR(r->transform.matrix.x.z, m.x.z, 1e-12);
    EXPECT_NEAR(r->transform.matrix.z.x, m.z.x, 1e-12);
    EXPECT_NEAR(r->transform.matrix.y.x, m.y.x, 1e-12);
    EXPECT_EQ(r->attributes->defined, 1);
    EXPECT_EQ(r->attributes->colour.green, 0.0f);
    EXPECT_EQ(current_scene.scene_changed, 1);  // this reader does not clear it
}

// A scale of 0 in y flattens the object and leaves a matrix without an inverse. That scale is
// dropped, so y.y stays 1, but reading goes on and the Position after it still applies.
TEST_F(HeaderlessTest, AZeroScaleIsReportedAndTheObjectKeepsItsPlace) {
    Read_Text("Object \"flat\" \"cube\" Scale 1 0 1 Position 4 5 6\n");
    EXPECT_NE(err.find("Singular transformation of flat line "), std::string::npos) << err;
    ObjectInstance *flat = Find_Main_Instance("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->transform.displacement.y, 5);
    EXPECT_EQ(flat->transform.matrix.y.y, 1);
}

TEST_F(HeaderlessTest, TorusAndControlPointsTakeTheirValues) {
    Read_Text(
        "Object \"t\" \"torus\" 3.5\n"
        "Object \"tri\" \"triangle\" 0 0 0 4 0 0 0 4 0\n");
    // The number after "torus" is its radius, and the radius feature must move along with it. The
    // triangle's nine numbers are three control points: (0,0,0), (4,0,0) and (0,4,0).
    ObjectInstance *t = Find_Main_Instance("t"), *tri = Find_Main_Instance("tri");
    ASSERT_TRUE(t && tri);
    EXPECT_EQ(*(double *)t->species, 3.5);
    EXPECT_EQ(t->features[RADIUS_FEATURE].location.x, 3.5);
    SpeciesPatch *p = (SpeciesPatch *)tri->species;
    EXPECT_EQ(p->control_points[1].x, 4);
    EXPECT_EQ(tri->features[CONTROL_FEATURE + 2].location.y, 4);
    // A constraint plane passes through its feature, so its constant has to be the normal's dot
    // product with the new location, not with the one the type started from.
    EXPECT_EQ(tri->features[CONTROL_FEATURE + 2].constraints[0].plane_constant,
              VDot(tri->features[CONTROL_FEATURE + 2].constraints[0].normal, Vec(0, 4, 0)));
}

TEST_F(HeaderlessTest, FailuresEndTheReadKeepingWhatCameBefore) {
    Read_Text("Object \"first\" \"cube\"\nObject \"x\" \"no such\"\nObject \"after\" \"cube\"\n");
    EXPECT_EQ(err, "Unable to find base \"no such\", line 2\n");
    EXPECT_NE(Find_Main_Instance("first"), nullptr);
    EXPECT_EQ(Find_Main_Instance("after"), nullptr);

    Fresh();
    // An object enters the window before the statements that place it are read, so a bad number in
    // its Scale ends the read but leaves "p" behind.
    Read_Text("Object \"p\" \"cube\" Scale 1 two 3\nObject \"after\" \"cube\"\n");
    EXPECT_EQ(err, "Malformed input file line 1: Float expected\n");
    EXPECT_NE(Find_Main_Instance("p"), nullptr);  // already in the window
    EXPECT_EQ(Find_Main_Instance("after"), nullptr);

    Fresh();
    // Version needs a number. The read ends there, before the object on the same line is reached.
    Read_Text("Version \"x\" Object \"a\" \"cube\"");
    EXPECT_EQ(err, "Malformed input file line 1\n");
    EXPECT_EQ(*main_window.all_instances, nullptr);
}

// A Target statement takes every renderer's keyword and nothing else: not
// "None", not a renderer no longer supported, not another word.
TEST_F(HeaderlessTest, TargetTakesTheRenderersAndRefusesTheRest) {
    struct Case {
        const char *word;
        int target;  // what target_renderer becomes; -1: refused, left as it was
    } cases[] = {{"POVray", POVray},     {"Rayshade", Rayshade},
                 {"Radiance", Radiance}, {"Renderman", Renderman},
                 {"VRML", VRML},         {"None", -1},
                 {"Tarnwick", -1},       {"Tarnscope", -1},
                 {"RenderMan", -1},      {"Camera", -1}};
    for (const Case &c : cases) {
        // A refused word must leave this value standing. For the word "Rayshade" itself the value
        // proves nothing, and the check of the message decides.
        current_scene.target_renderer = Rayshade;
        Read_Text(std::string("Target ") + c.word + "\n");
        EXPECT_EQ(current_scene.target_renderer, c.target < 0 ? Rayshade : c.target) << c.word;
        bool refused = err.find("Invalid target line 1\n") != std::string::npos;
        EXPECT_EQ(refused, c.target < 0) << c.word << ": " << err;
    }
}

TEST_F(HeaderlessTest, TargetsDeclarationsAndExtend) {
    Read_Text(
        "Declare \"early\"\nTarget POVray\nDeclare \"#x\"\nTarget Header\nTarget Camera\n"
        "Object \"l\" \"light\" Extend \"ignored\"\n"
        "Object \"c\" \"cube\" Extend \"stone\"\n");
    EXPECT_NE(err.find("Input file error: A Target must be active before a Declare statement\n"),
              std::string::npos);
    EXPECT_NE(err.find("Header file output is no longer supported\n"), std::string::npos);
    EXPECT_NE(err.find("Invalid target line 5\n"), std::string::npos);
    // The light's Extend takes nothing; its string is an unexpected token.
    EXPECT_NE(err.find("Error token 1 in file"), std::string::npos) << err;
    EXPECT_EQ(current_scene.target_renderer, POVray);
    EXPECT_STREQ(current_scene.Declarations[POVray], "#x");
    ObjectInstance *c = Find_Main_Instance("c");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->attributes->target_text[POVray], "stone");
    EXPECT_EQ(c->attributes->use_target_text, 1);
}

TEST_F(HeaderlessTest, WireframeAndCompoundStatements) {
    // The wireframe's counts are 4 vertices, 0 normals and 2 faces; each face starts with its own
    // vertex count. A second "Aggregate" closes the group, so "i" is a main-window object again,
    // made from the base "g".
    Read_Text(
        "Wireframe \"w\" 4 0 2\n0 0 0 1 0 0 1 1 0 0 1 0\n3 0 1 2\n3 0 2 3\n"
        "Aggregate \"g\" Object \"m\" \"w\" Object \"n\" \"sphere\" Aggregate\n"
        "Object \"i\" \"g\"\n");
    EXPECT_EQ(err, "");
    BaseObject *w = Find_Base_Object(&current_scene, "w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type, wireframe_obj);
    Wireframe *d = w->display_wireframes[0];
    EXPECT_EQ(d->num_real_vertices, 4);
    EXPECT_EQ(d->num_faces, 2);
    EXPECT_GT(d->num_vertex_normals, 0);  // computed
    BaseObject *g = Find_Base_Object(&current_scene, "g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(List_Length(((AggregateData *)g->tree)->members), 2);
    EXPECT_NE(Find_Main_Instance("i"), nullptr);
    EXPECT_EQ(Find_Main_Instance("m"), nullptr);  // members are in no window

    // Out-of-range indices and huge counts are refused, not followed.
    Fresh();
    // The face names vertex 9 of 2. The message counts corners from 0, so its "vertex 2" is the
    // third index.
    Read_Text("Wireframe \"bad\" 2 0 1\n0 0 0 1 0 0\n3 0 1 9\n");
    EXPECT_EQ(err, "Malformed input file line 3: Expected integer vertex 2\n");
    EXPECT_EQ(Find_Base_Object(&current_scene, "bad"), nullptr);
    Fresh();
    // 2000000000 still fits an int, so the counts themselves parse, but only three numbers follow.
    // No half-read base may stay in the table.
    Read_Text("Wireframe \"big\" 2000000000 0 2000000000 1 2 3");
    EXPECT_EQ(Find_Base_Object(&current_scene, "big"), nullptr);

    // Below version 1.0 there is no normal count.
    Fresh();
    // The two counts are therefore 3 vertices and 1 face. The declared version only governs how
    // the file is read; afterwards the scene carries the current one.
    Read_Text("Version 0.9\nWireframe \"old\" 3 1\n0 0 0 1 0 0 0 1 0\n3 0 1 2\n");
    EXPECT_EQ(err, "");
    EXPECT_NE(Find_Base_Object(&current_scene, "old"), nullptr);
    EXPECT_DOUBLE_EQ(current_scene.scene_version, CURRENT_SCENE_VERSION);
}

// In a merge the view, camera and ambient statements are still parsed, without a message, but take
// no effect, while Target and Object work as usual.
TEST_F(HeaderlessTest, MergeLeavesViewCameraAndAmbientAlone) {
    current_scene.ambient_light.red = 0.75f;
    Viewport before = main_window.viewport;
    Read_Text(
        "Viewport LookAt 5 5 5\nCamera LookAt 1 1 1\nAmbient 0.1 0.1 0.1\n"
        "Target VRML\nObject \"o\" \"cube\"\n",
        1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(current_scene.ambient_light.red, 0.75f);
    EXPECT_EQ(main_window.viewport.look_at.x, before.look_at.x);
    EXPECT_EQ(current_scene.target_renderer, VRML);
    EXPECT_NE(Find_Main_Instance("o"), nullptr);
}

// A load clears the scene in the model itself, so a program without windows
// loads as the program does: only the second file's objects and bases stay,
// and a second file whose read fails leaves the first file's scene.
TEST_F(LoadTest, ALoadWithoutWindowsReplacesTheScene) {
    Fresh();
    std::string first = In("first.scn"), second = In("second.scn"), broken = In("broken.scn");
    Write(first,
          "Object \"a1\" \"cube\"\nObject \"a2\" \"sphere\"\n"
          "CSG \"Both\"\nUnion\nObject \"l\" \"cube\"\nObject \"r\" \"cube\" Position 3 0 0\n");
    Write(second, "Object \"b1\" \"cone\"\n");
    Write(broken, "Internal Version \"1\"\n");
    struct Step {
        const std::string *file;
        // In list order, so the comparison also checks that file order is kept. The CSG's members
        // "l" and "r" must not appear here.
        std::vector<std::string> names;  // the main window's objects after it
        bool user_base;                  // "Both" still in the table
    } steps[] = {
        {&first, {"a1", "a2"}, true},
        {&second, {"b1"}, false},
        {&first, {"a1", "a2"}, true},
        {&broken, {"a1", "a2"}, true},
    };
    for (const Step &step : steps) {
        char *name = Strdup_Or_Exit(step.file->c_str());
        SceneStream file = Open_Scene_File(&name);
        ASSERT_NE(file.file, nullptr) << *step.file;
        testing::internal::CaptureStderr();
        Load_Scene_Stream(&file, &current_scene, 0, true);
        testing::internal::GetCapturedStderr();
        free(name);
        std::vector<std::string> names;
        for (InstanceList n = *main_window.all_instances; n; n = n->next)
            names.push_back(n->instance->name);
        EXPECT_EQ(names, step.names) << *step.file;
        bool found = false;
        // The built-in bases fill the first NUM_BUILTIN_BASES entries, so the search for a user's
        // base starts after them.
        for (int i = NUM_BUILTIN_BASES; i < current_scene.num_base_objects; i++)
            found = found || strcmp(current_scene.base_objects[i]->name, "Both") == 0;
        EXPECT_EQ(found, step.user_base) << *step.file;
        EXPECT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES + (step.user_base ? 1 : 0))
            << *step.file;
        // The bases count only the objects that stayed.
        EXPECT_EQ(current_scene.base_objects[cone_obj]->num_instances, step.user_base ? 0 : 1)
            << *step.file;
    }
}

}  // namespace
