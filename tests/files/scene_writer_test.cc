// The scene writer: the layout of the file, the exact form of each record,
// and what a failing stream does to a save.
#include "objects/program_exit.h"
#include "files/scene_writer.h"
#include "files/radiance_options_writer.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <type_traits>
#include <vector>

#include "file_menus/save.h"
#include "scene_fixture.h"

namespace {

// Everything written to a memory stream, as a string.
class MemoryStream {
public:
    // open_memstream keeps the addresses of buffer_ and size_ and stores into them at each flush
    // or close, so the object has to stay where it is while the stream is open.
    MemoryStream() { file_ = open_memstream(&buffer_, &size_); }
    ~MemoryStream() {
        // The stream goes first: closing it can still write into the buffer, which belongs to this
        // object once the stream is gone.
        if (file_) fclose(file_);
        free(buffer_);
    }
    FILE *file() { return file_; }
    std::string text() {
        // buffer_ and size_ are current only after a flush. The stream stays open, so text can be
        // taken again after more output.
        fflush(file_);
        return std::string(buffer_, size_);
    }

private:
    char *buffer_ = nullptr;
    size_t size_ = 0;
    FILE *file_ = nullptr;
};

// A writer of scene state is handed the open scene too.
template <typename F>
std::string Written(F write) {
    MemoryStream stream;
    // Decided at compile time, so only the call that fits F has to compile: a lambda over a FILE *
    // gets the stream alone, Write_Viewports gets &current_scene as well. The writer's result is
    // dropped here; a test that wants it checks it inside its lambda.
    if constexpr (std::is_invocable_v<F, FILE *>)
        write(stream.file());
    else
        write(stream.file(), &current_scene);
    return stream.text();
}

// Records name objects by this number, so expected texts are put together from it at run time.
std::string Id(const void *p) { return std::to_string(Object_Identity(p)); }

// A stream that accepts limit bytes and then fails every write, unbuffered
// so that the failure shows at the write that meets it.
struct FailingCookie {
    size_t limit;
    size_t written;
    std::string text;
};
ssize_t Failing_Write(void *cookie, const char *data, size_t size) {
    FailingCookie *c = (FailingCookie *)cookie;
    // A write is taken whole or refused whole, and a refused one is not counted: with a limit of
    // 200 and 190 bytes written, 11 more are refused and written stays at 190.
    if (c->written + size > c->limit) return -1;
    c->written += size;
    c->text.append(data, size);
    return (ssize_t)size;
}
// Closing reports success, so a failure on this stream comes from a write. The cookie belongs to
// the caller and nothing is released here.
int Failing_Close(void *) { return 0; }
FILE *Open_Failing(FailingCookie *cookie) {
    // With no read and no seek function the stream can only be written forwards. It holds a
    // pointer to the cookie, which must therefore outlive it.
    cookie_io_functions_t functions = {NULL, Failing_Write, NULL, Failing_Close};
    FILE *file = fopencookie(cookie, "w", functions);
    // setvbuf is only valid before the first output on the stream.
    setvbuf(file, NULL, _IONBF, 0);
    return file;
}

// Positions of the lines in order; -1 when a line is missing.
std::vector<size_t> Line_Positions(const std::string &text, const std::vector<std::string> &lines) {
    std::vector<size_t> positions;
    size_t from = 0;
    for (const std::string &line : lines) {
        // The line ends on both sides make this match whole lines only; a line at the very start
        // of the text has none before it and is not found.
        size_t at = text.find("\n" + line + "\n", from);
        positions.push_back(at);
        // Moving on by one keeps the line end that closes this match available as the one that
        // opens the next, so adjacent lines are both found. A missing line leaves the starting
        // point alone and the rest are still looked for.
        if (at != std::string::npos) from = at + 1;
    }
    return positions;
}

using SceneWriterTest = SceneFileTest;

// NULL is written just as an empty string. The last case shows why backslashes are doubled: the
// four characters backslash, n, backslash, quote must not read back as a line end and a quote.
TEST_F(SceneWriterTest, QuotedStringsEscapeQuotesBackslashesAndLineEnds) {
    struct Case {
        const char *text;
        const char *written;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {NULL, "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"\"", "\"\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {"two\nlines", "\"two\\nlines\""},
        {"\\n\\\"", "\"\\\\n\\\\\\\"\""},
    };
    // The failure message needs its own text for the NULL case, because streaming a null char
    // pointer is undefined.
    for (const Case &c : cases)
        EXPECT_EQ(Written([&](FILE *f) { Write_Quoted_String(f, c.text); }), c.written)
            << (c.text ? c.text : "(null)");
}

TEST_F(SceneWriterTest, HeaderHasCommentDateAndVersion) {
    std::string text = Written(Write_Scene_Header);
    // rfind with position 0 tests for a prefix without searching the rest of the text. It is an
    // ASSERT because the substr below counts on the length of this prefix.
    ASSERT_EQ(text.rfind("# Kivo Scene Description file\n# ", 0), 0u) << text;
    // ctime's 24 characters, its line end, then the empty line.
    size_t date = strlen("# Kivo Scene Description file\n# ");
    // The date differs from run to run, so its characters are stepped over and not compared.
    EXPECT_EQ(text.substr(date + 24), "\n\nInternal\nVersion 1.02\n");
}

// The sections read the scene they are handed: the open scene showing
// something else changes nothing of what is written.
TEST_F(SceneWriterTest, EverySectionIsTheGivenScenes) {
    Build_Full_Scene();
    std::string open = Written(Write_Scene_Sections);
    // A shallow copy: the data behind its pointers stays shared with current_scene. The lines
    // below therefore drop pointers and counts and free nothing, since built still needs what they
    // lead to.
    Scene built = current_scene;
    current_scene.ambient_light.red = 0.75f;
    current_scene.target_renderer = Radiance;
    current_scene.camera.defined = !built.camera.defined;
    current_scene.camera_object.flags ^= DISPLAYED;
    current_scene.Declarations[Rayshade] = NULL;
    current_scene.saved_views.count = 0;
    // Lowering the count to the built-in bases hides the user's bases without touching the table.
    current_scene.num_base_objects = NUM_BUILTIN_BASES;
    current_scene.layer_table = NULL;
    current_scene.main_instances = NULL;
    current_scene.aggregate_instances = NULL;
    std::string given = Written([&](FILE *f) { EXPECT_EQ(Write_Scene_Sections(f, &built), 1); });
    // Puts back the pointers and counts dropped above, so the open scene leads to its data again.
    current_scene = built;
    // The copy's camera object is the one its camera section names; the
    // objects that refer to the camera object name the scene's.
    std::string copied = Id(&built.camera_object), own = Id(&current_scene.camera_object);
    for (size_t at = given.find(copied); at != std::string::npos; at = given.find(copied, at))
        given.replace(at, copied.size(), own);
    EXPECT_EQ(Comparable_Scene_Text(given), Comparable_Scene_Text(open));
}

// Options never set are written as their starting values, indirect "0".
TEST_F(SceneWriterTest, UnsetRadianceOptionsAreWrittenAsTheirStartingValues) {
    // The written line keeps the order of this initialiser. A NULL among the first two texts comes
    // out as an empty string, while the NULL at the end comes out as "0".
    RadianceOptions unset = {2, NULL, NULL, 3, 1, 2, NULL};
    EXPECT_EQ(Written([&](FILE *f) { Write_Radiance_Options(f, &unset); }),
              "2 \"\" \"\" 3 1 2 \"0\"\n");
}

TEST_F(SceneWriterTest, SectionsComeInFileOrder) {
    Build_Full_Scene();
    std::string text = Written(Write_Scene_Sections);
    std::vector<std::string> order = {
        "Internal", "Version 1.02", "MainViewport", "Layer",     "Ambient 0.25 0.5 0.1", "Camera 1",
        "Rayshade", "Declare",      "BaseObjects",  "Instances", "Aggregate 1",          "CSG"};
    // Each search starts at the match before it, so a section written too early counts as missing.
    // Checking for npos is therefore enough to prove the order.
    std::vector<size_t> at = Line_Positions(text, order);
    for (size_t i = 0; i < order.size(); i++) EXPECT_NE(at[i], std::string::npos) << order[i];
    // Nothing follows the (empty) CSG section.
    EXPECT_EQ(text.substr(text.size() - 8), "\nCSG\n0\n\n");
    EXPECT_EQ(text.find("End"), std::string::npos);
    // No CSG or aggregate window exists: no views for them.
    EXPECT_EQ(text.find("CSGViewport"), std::string::npos);
    EXPECT_EQ(text.find("AggViewport"), std::string::npos);
}

TEST_F(SceneWriterTest, ViewportsSavedViewsAndLayers) {
    Build_Full_Scene();
    std::string text = Written(Write_Viewports);
    const Viewport &v = main_window.viewport;
    char block[1024];
    // The casts round each component to single precision before it is printed with 15 digits,
    // which gives the digits the file is expected to hold.
    snprintf(block, sizeof(block),
             "MainViewport\nLookFrom %1.15g %1.15g %1.15g\nLookAt 1 2 3\nLookUp %1.15g %1.15g "
             "%1.15g\nViewDist 12.5\nEyeDist 40\nMagnify 150\nMode 3\nScreen 0 0\nAxes %ld\n\n",
             (float)v.view_from.x, (float)v.view_from.y, (float)v.view_from.z, (float)v.up.x,
             (float)v.up.y, (float)v.up.z, Object_Identity(&main_window.axes));
    EXPECT_EQ(text.rfind(block, 0), 0u) << text;
    // Only the saved view that did not come from the defaults file, with its
    // own magnification and size.
    EXPECT_NE(text.find("Viewport \"Front \\\"view\\\"\"\nLookFrom "), std::string::npos);
    EXPECT_NE(text.find("Magnify 80\nMode 1\nScreen 320 200\n"), std::string::npos);
    EXPECT_EQ(text.find("From defaults"), std::string::npos);
    // The layers above 1, then the empty line that ends the section.
    size_t layer = text.find("Layer\n");
    ASSERT_NE(layer, std::string::npos);
    std::string layers = text.substr(layer);
    EXPECT_NE(layers.find("\"Hidden \\\"stuff\\\"\" 2 0\n"), std::string::npos) << layers;
    EXPECT_NE(layers.find("\"Extra\" 3 1\n"), std::string::npos);
    EXPECT_EQ(layers.substr(layers.size() - 2), "\n\n");
}

TEST_F(SceneWriterTest, EmptySceneHasLayerLineThenEmptyLine) {
    std::string text = Written(Write_Viewports);
    EXPECT_EQ(text.substr(text.size() - 8), "\nLayer\n\n");
}

TEST_F(SceneWriterTest, CameraSection) {
    Build_Full_Scene();
    current_scene.camera_object.num_dependents =
        0;  // the fixture's circle names it; keep the text short
    // The list is set aside together with its count, so the writer never sees one without the
    // other, and both are put back after the write because the circle still refers to the camera
    // object.
    Dependent *dependents = current_scene.camera_object.dependents;
    current_scene.camera_object.dependents = NULL;
    std::string text = Written(Write_Camera);
    current_scene.camera_object.dependents = dependents;
    // The literal 1 is right only while the fixture gives the camera object exactly one dependent;
    // a second one there means a change here.
    current_scene.camera_object.num_dependents = 1;

    std::string head = "Camera 1\n" + Id(&current_scene.camera_object) + "\nTransformation\n";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find("\n1 2 3\nFeatures 4\n"), std::string::npos);
    char tail[512];
    snprintf(tail, sizeof(tail),
             "Dependents 0\nRayshade\nLookFrom 10 -5 2.5\nLookAt 0 0 0.5\nLookUp 0 0 1\n"
             "EyeDist %1.15g\nHFOV 45.5\nVFOV 30.25\nScreen 640 480\n\n",
             (double)0.1f);
    EXPECT_EQ(text.substr(text.size() - strlen(tail)), tail);
    // Single-precision fields show all the digits of the float.
    EXPECT_NE(text.find("EyeDist 0.100000001490116\n"), std::string::npos);
}

TEST_F(SceneWriterTest, CameraTargetLines) {
    struct Case {
        int target;
        const char *line;
    } cases[] = {{NoTarget, "\nNone\n"},     {POVray, "\nPOVray\n"},
                 {Rayshade, "\nRayshade\n"}, {Renderman, "\nRenderman\n"},
                 {VRML, "\nVRML\n"},         {Radiance, "\nRadiance 1 \"\" \"\" 1 2 1 \"0\"\n"}};
    for (const Case &c : cases) {
        // The same scene is written again for each target, with only this field changed. Of these
        // cases only Radiance has more than its keyword on the line: its options follow.
        current_scene.target_renderer = c.target;
        std::string text = Written(Write_Camera);
        EXPECT_NE(text.find(c.line), std::string::npos) << c.target << "\n" << text;
        // The camera is not defined at start-up.
        EXPECT_NE(text.find("\nDefault\nLookFrom"), std::string::npos);
    }
}

TEST_F(SceneWriterTest, AttributeRecordForm) {
    Build_Full_Scene();
    Attributes *a = Find_Main_Instance("Cube \"1\"")->attributes;
    std::string text = Written([&](FILE *f) { Write_Attributes(f, a); });
    // The six texts are written back to back with no separator: an empty one, the texture, two
    // empty ones, the surface, and another empty one. The six quotes after the closing brace are
    // thus one closing quote, two empty strings and one opening quote.
    EXPECT_EQ(text, "Attributes " + Id(a) +
                        " 1\n0.25 0.5 0.75 0.8 0.3 20 0.1 0.2 1.33 1 \"\"\"texture { \\\"stone\\\" "
                        "}\"\"\"\"\"\"Surface \\\"plastic\\\"\"\"\"\n"
                        "1 1 1 1 1 1 10 771 0 0\n");
    // The VRML text comes last on its line.
    a->target_text[VRML] = Strdup_Or_Exit("Material {}");
    text = Written([&](FILE *f) { Write_Attributes(f, a); });
    EXPECT_NE(text.find("Surface \\\"plastic\\\"\"\"Material {}\"\n1 1 "), std::string::npos)
        << text;
    Attributes *l = Find_Main_Instance("Arealight_1")->attributes;
    text = Written([&](FILE *f) { Write_Attributes(f, l); });
    // 4 + 256 * 200 does not fit a signed 16-bit number: it is written wrapped.
    EXPECT_NE(text.find("\n0 0 0.5 1 1 2 5 -14332 1 1\n"), std::string::npos) << text;
}

TEST_F(SceneWriterTest, ConstraintRecordsByKind) {
    Constraint c;
    // Zeroing leaves the constraint without reference specs, which gives the 0 that ends each
    // expected record. In the cube's record further down that place holds 3, and three spec lines
    // follow.
    memset(&c, 0, sizeof(c));
    // A literal will do for the name, since this constraint lives on the stack and is only
    // written.
    c.name = (char *)"N";
    c.normal = Vec(0, 0, 1);
    c.point = Vec(1, 2, 3);
    c.value1 = 0.5;
    c.value2 = 0.25;
    c.active = 1;
    // Each record opens with kind, flags, name and the active 1. Planes, lines and circles then
    // give normal and point, points and spheres the point alone, NONE neither. The ratio flags add
    // value1 and value2; spheres and circles add value1 by itself.
    struct Case {
        int kind, flags;
        const char *written;
    } cases[] = {
        {PLANE, 0, "1 0 \"N\" 1 0 0 0 1\n1 2 3\n0\n"},
        {PLANE, RATIO_PLANE, "1 1024 \"N\" 1 0 0 0 1\n1 2 3\n0.5 0.25\n0\n"},
        {LINE, AXIS, "2 4096 \"N\" 1 0 0 0 1\n1 2 3\n0\n"},
        {POINT, 0, "3 0 \"N\" 1 0 1 2 3\n0\n"},
        {POINT, RATIO_POINT, "3 2048 \"N\" 1 0 1 2 3\n0.5 0.25\n0\n"},
        {SPHERE, 0, "4 0 \"N\" 1 0 1 2 3\n0.5\n0\n"},
        {CIRCLE, 0, "5 0 \"N\" 1 0 0 0 1\n1 2 3\n0.5\n0\n"},
        {NONE, 0, "0 0 \"N\" 1 0 0\n"},
    };
    // Only kind and flags change between the cases. The normal, the point and both values stay set
    // throughout, so a field missing from a record was left out because of the kind or flags, not
    // because it was empty.
    for (const Case &k : cases) {
        c.kind = k.kind;
        c.flags = k.flags;
        EXPECT_EQ(Written([&](FILE *f) { Write_Constraint(f, &c); }), k.written) << k.kind;
    }
}

TEST_F(SceneWriterTest, ReferenceSpecsNameObjectsOrFeatures) {
    // Only the identity of this instance is written, so a zeroed one is enough.
    ObjectInstance other;
    memset(&other, 0, sizeof(other));
    struct Case {
        int kind;
        bool names_object;
        // The whole line for kinds that name no object; otherwise just its start, because the
        // identity that follows is known only at run time.
        const char *rest;
    } cases[] = {{ABSOLUTE, false, "0 1 2 0.5\n"}, {OFFSET, false, "1 1 2 0.5\n"},
                 {REFERENCE, true, "2 "},          {FEATURE, false, "3 3 1 2 0.5\n"},
                 {CURRENT, false, "4 1 2 0.5\n"},  {VERTEX, true, "5 "},
                 {PARAMETER, true, "6 "}};
    for (const Case &k : cases) {
        ReferenceSpec spec;
        memset(&spec, 0, sizeof(spec));
        spec.kind = k.kind;
        spec.value = Vec(1, 2, 0.5);
        // The kind decides which member of target is meant, so only that one is set. For FEATURE
        // the line starts "3 3": the kind, then the feature number.
        if (k.kind == FEATURE)
            spec.target.feature = 3;
        else if (k.names_object)
            spec.target.instance = &other;
        std::string expected =
            k.names_object ? std::string(k.rest) + Id(&other) + " 1 2 0.5\n" : k.rest;
        EXPECT_EQ(Written([&](FILE *f) { Write_Reference_Spec(f, &spec); }), expected) << k.kind;
    }
}

TEST_F(SceneWriterTest, InstanceRecordOfATorus) {
    ObjectInstance *torus =
        Create_Instance(&current_scene, current_scene.base_objects[torus_obj], "T");
    Append_Element(main_window.all_instances, torus);
    *(double *)torus->species = 0.1;
    // The freed features are cleared together with their count, so nothing later follows a
    // dangling pointer, and the record shortens to "Features 0".
    Free_Features(torus);
    torus->features = NULL;
    torus->num_features = 0;
    std::string text = Written([&](FILE *f) { Write_Instance(f, torus); });
    // The 0.1 after the Dense line is the value stored in species above. A new instance has the
    // identity as its three matrix rows and a last line of zeros.
    std::string expected = "\"T\"\n" + Id(torus) + "\n" + Id(torus->base) +
                           "\nDense 0\n0.1\nTransformation\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n";
    ASSERT_EQ(text.rfind(expected, 0), 0u) << text;
    std::string rest = text.substr(expected.size());
    size_t after_attributes = rest.find("Alias 0\n");
    ASSERT_NE(after_attributes, std::string::npos) << rest;
    // AttributeRecordForm covers the attribute lines in full; here only their start is checked,
    // and the comparison resumes at the Alias line.
    EXPECT_EQ(rest.rfind("Attributes " + Id(torus->attributes) + " ", 0), 0u);
    EXPECT_EQ(rest.substr(after_attributes),
              "Alias 0\nLOD 0\nLayer 0\nFeatures 0\n\nDependents 0\n\n");
}

TEST_F(SceneWriterTest, InstanceRecordItems) {
    FixtureScene s = Build_Full_Scene();
    auto record = [](ObjectInstance *i) { return Written([&](FILE *f) { Write_Instance(f, i); }); };

    std::string cube = record(s.cube);
    // Six texts joined without separators, as in an attribute record: an empty one, my_cube, three
    // empty ones, then the last with its quotes escaped.
    EXPECT_NE(cube.find("Alias 1 \"\"\"my_cube\"\"\"\"\"\"\"\"Cube \\\"vrml\\\"\"\n"),
              std::string::npos)
        << cube;
    EXPECT_NE(cube.find("\nFeatures 4\n0 "), std::string::npos);
    // Feature 0 holds its built-in constraints and then the two added ones;
    // its state is the second alternative.
    // Normals, points and spec values are kept to single precision by the
    // reader and written as such.
    EXPECT_NE(
        cube.find("\"Ref \\\"plane\\\"\" 1 0 0 0.600000023841858 0.800000011920929\n1.5 "
                  "-2.25 3.125\n3\n2 " +
                  Id(s.sphere) + " 0.100000001490116 0.200000002980232 0.300000011920929\n5 " +
                  Id(s.triangle) + " 1 0 0\n6 " + Id(s.bezier) + " 0.25 0.75 0\n"),
        std::string::npos)
        << cube;
    EXPECT_NE(cube.find("\n2\n\n"), std::string::npos);
    // A single-precision value would show as 0.666666686534882 here.
    EXPECT_NE(cube.find("0.1 0.666666666666667\n"), std::string::npos);  // ratio values in full
    // The torus refers to the cube twice: one dependent with count 2.
    EXPECT_NE(cube.find("Dependents 1 " + Id(s.torus) + " 2\n\n"), std::string::npos) << cube;

    // Twelve quotes are six empty strings. The line still says 1 and lists them, unlike the torus
    // above, whose "Alias 0" has no strings after it.
    EXPECT_NE(record(s.plane).find("Alias 1 \"\"\"\"\"\"\"\"\"\"\"\"\n"), std::string::npos);
    EXPECT_NE(record(s.plane).find("\nLayer 1\n"), std::string::npos);
    EXPECT_NE(record(s.cone).find("\nLayer 2\n"), std::string::npos);

    std::string sphere = record(s.sphere);
    EXPECT_NE(sphere.find("\nDense 2\n"), std::string::npos);
    // The count comes first, then each value with a space after it, which is why the line ends in
    // a space.
    EXPECT_NE(sphere.find("LOD 2 10.5 20.25 \n"), std::string::npos);

    std::string triangle = record(s.triangle);
    // The object's own data stands between the Dense line and the transformation, starting with a
    // count of points: 3 for the triangle, 16 for the bezier below.
    EXPECT_NE(triangle.find("\nDense 0\n3\n"), std::string::npos) << triangle;
    EXPECT_NE(triangle.find("\n0.666666666666667 1 0\n"), std::string::npos);
    std::string bezier = record(s.bezier);
    EXPECT_NE(bezier.find("\nDense 0\n16\n"), std::string::npos);
    EXPECT_NE(bezier.find("\n3 3 0.142857142857143\nTransformation\n"), std::string::npos);
}

TEST_F(SceneWriterTest, WireframeForm) {
    // Built by hand from local arrays and only written, so nothing in it may be handed to a
    // routine that frees wireframes.
    Wireframe w;
    memset(&w, 0, sizeof(w));
    Vector vertices[3] = {Vec(0, 0, 0.5), Vec(1, 0, 0), Vec(0, 0, 0)};  // the last is the centre
    Vector normals[1] = {Vec(0, 0, 1)};
    int32_t corners[2][3] = {{0, 1, 0}, {0, 0, 0}};
    Attributes own;
    New_Attributes(&own, 0);
    Attributes *sets[1] = {&own};
    Face faces[2];
    memset(faces, 0, sizeof(faces));
    faces[0].vertex_indices = corners[0];
    faces[0].normal_indices = corners[1];
    faces[0].num_vertices = 3;
    faces[0].normal = Vec(0, 0, 1);
    faces[0].attributes = &own;
    // The copy shares the index arrays with the first face. It differs only in having no
    // attributes, which is written as 0 where the first has an identity.
    faces[1] = faces[0];
    faces[1].attributes = NULL;
    w.vertices = vertices;
    w.num_vertices = 3;
    // This count governs the output: "2" and two vertex lines are expected, without the centre.
    w.num_real_vertices = 2;
    w.vertex_normals = normals;
    w.num_vertex_normals = 1;
    w.faces = faces;
    w.num_faces = 2;
    w.attributes = sets;
    w.num_attributes = 1;
    std::string text = Written([&](FILE *f) { Write_Wireframe(f, &w, "Wireframe Full"); });
    std::string head = "Wireframe Full\n1\nAttributes " + Id(&own) + " 0\n";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    // A face line gives its number of corners, a vertex and a normal index for each corner in
    // turn, the attributes' identity, and the face normal. Vertices 0, 1, 0 with normals 0, 0, 0
    // become "0 0 1 0 0 0".
    std::string tail = "2\n0 0 0.5\n1 0 0\n1\n0 0 1\n2\n3 0 0 1 0 0 0 " + Id(&own) +
                       " 0 0 1\n3 0 0 1 0 0 0 0 0 0 1\n\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(SceneWriterTest, UserBaseBlocksFollowTheWireframePreference) {
    FixtureScene s = Build_Full_Scene();
    auto count = [](const std::string &text, const std::string &what) {
        int n = 0;
        // Stepping on by one lets two matches share a line end.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    };
    auto block = [](BaseObject *b) { return Written([&](FILE *f) { Write_Base_Object(f, b); }); };

    std::string mesh = block(s.mesh);
    EXPECT_EQ(mesh.rfind("\"Mesh\"\nWireframe\n" + Id(s.mesh) + "\nReference 3\n0\nWireframe\n", 0),
              0u)
        << mesh;
    EXPECT_EQ(count(mesh, "Wireframe\n"), 2);  // the kind line and one wireframe
    std::string blob = block(s.blob);
    EXPECT_EQ(
        blob.rfind(
            "\"Blob\"\nCSG\n" + Id(s.blob) + "\nReference 2\nDifference\n\"leaf \\\"a\\\"\"\n", 0),
        0u)
        << blob.substr(0, 200);
    EXPECT_NE(blob.find("\nUnion\n\"leaf b\"\n"), std::string::npos);
    EXPECT_EQ(count(blob, "\nWireframe\n"), 1);

    // Stays on for the rest of the test, so the full CSG base and the aggregate below are written
    // while simplified wireframes are asked for.
    preferences.save_simplified_wireframes = 1;
    // The mesh's kind line is itself "Wireframe", so 3 here means two wireframes. The blob's kind
    // is CSG, and its count of 2 is wireframes alone.
    EXPECT_EQ(count(block(s.mesh), "Wireframe\n"), 3);
    EXPECT_EQ(count(block(s.blob), "\nWireframe\n"), 2);
    // A full CSG base carries no display wireframes whatever the preference.
    s.blob->full_wireframe = 1;
    std::string full = block(s.blob);
    EXPECT_EQ(count(full, "\nWireframe Full\n"), 1);
    EXPECT_EQ(count(full, "\nWireframe\n"), 0);
    s.blob->full_wireframe = 0;

    std::string group = block(s.group);
    EXPECT_EQ(
        group.rfind("\"Group\"\nAggregate\n" + Id(s.group) + "\nReference 0\n2\n\"member cone\"\n",
                    0),
        0u)
        << group.substr(0, 200);
    EXPECT_EQ(group.find("\nWireframe\n"), std::string::npos);
    EXPECT_EQ(group.substr(group.size() - 3), "\n\n\n");  // the members' end and the block's
}

TEST_F(SceneWriterTest, BaseObjectsSectionListsBuiltInsThenUserBases) {
    Build_Full_Scene();
    std::string text = Written(Write_Base_Objects);
    std::string head = "BaseObjects\n";
    // Built-in bases appear only as identities, one to a line in table order; the user's bases
    // follow as whole blocks.
    for (int i = 0; i < NUM_BUILTIN_BASES; i++) head += Id(current_scene.base_objects[i]) + "\n";
    ASSERT_EQ(text.rfind(head + "\"Mesh\"\n", 0), 0u) << text.substr(0, 300);
    size_t blob = text.find("\"Blob\"\nCSG\n"), group = text.find("\"Group\"\nAggregate\n");
    // npos is the largest size_t, so a missing blob already fails here. A missing group would
    // pass, hence the separate check below.
    EXPECT_LT(blob, group);
    EXPECT_NE(group, std::string::npos);
}

TEST_F(SceneWriterTest, WindowsListsAndCSGTrees) {
    FixtureScene s = Build_Full_Scene();
    std::string instances = Written(Write_Instances);
    // The main window's list in its order.
    size_t last = 0;
    for (InstanceList n = *main_window.all_instances; n; n = n->next) {
        // Identities also turn up in dependents and reference specs. The instance's own identity
        // followed by its base's and the Dense line occurs together only at the head of its
        // record.
        size_t at =
            instances.find("\n" + Id(n->instance) + "\n" + Id(n->instance->base) + "\nDense");
        ASSERT_NE(at, std::string::npos) << n->instance->name;
        EXPECT_GT(at, last);
        last = at;
    }
    EXPECT_EQ(instances.substr(instances.size() - 2), "\n\n");

    std::string aggregate = Written(Write_Aggregate_Window);
    EXPECT_EQ(aggregate.rfind("Aggregate 1\n\"In Agg Window\"\n", 0), 0u);
    EXPECT_EQ(Written(Write_CSG_Window), "CSG\n0\n\n");
    // This releases the links of the list, not the instance they lead to; that one is freed
    // separately below. The head is then cleared so the writer finds an empty list.
    Free_List(*aggregate_window.all_instances);
    *aggregate_window.all_instances = NULL;
    EXPECT_EQ(Written(Write_Aggregate_Window), "Aggregate 0\n\n");
    Free_Instance(s.aggregate_window_object);

    // Prefix order: operator, left subtree, right subtree.
    std::string tree = Written([&](FILE *f) { Write_CSG_Tree(f, (CSGNode *)s.blob->tree); });
    size_t difference = tree.find("Difference\n"), a = tree.find("\"leaf \\\"a\\\"\""),
           u = tree.find("Union\n"), b = tree.find("\"leaf b\""), c = tree.find("\"leaf c\"");
    EXPECT_EQ(difference, 0u);
    EXPECT_LT(a, u);
    EXPECT_LT(u, b);
    EXPECT_LT(b, c);
    // An empty tree writes nothing and still counts as success.
    EXPECT_EQ(Written([&](FILE *f) { EXPECT_EQ(Write_CSG_Tree(f, NULL), 1); }), "");
}

// ---- outcomes of a whole write ----

TEST_F(SceneWriterTest, SuccessfulWriteClearsChangedFlagAndClosesTheFile) {
    Build_Full_Scene();
    std::string path = Fixture_Path("writer_ok.scn");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Makes sure the flag is set beforehand, so that the 0 below is the work of the write.
    ASSERT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(Write_Scene_Result(file, &current_scene), 1);
    EXPECT_EQ(current_scene.scene_changed, 0);
    // The file is not closed here: the writer has taken over the stream, and the full text can be
    // read back only because it was flushed.
    std::string text = Read_Whole_File(path);
    EXPECT_NE(text.find("\nVersion 1.02\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8), "\nCSG\n0\n\n");
    unlink(path.c_str());
}

TEST_F(SceneWriterTest, FailedSectionStopsTheWriteAndKeepsTheSceneChanged) {
    Build_Full_Scene();
    // Room for the header and part of the views: the write fails early on.
    FailingCookie cookie = {200, 0, ""};
    testing::internal::CaptureStderr();
    EXPECT_EQ(Write_Scene_Result(Open_Failing(&cookie), &current_scene), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Write Failed!"), std::string::npos) << err;
    EXPECT_EQ(err.find("Write Failed!"), err.rfind("Write Failed!"));  // reported once
    EXPECT_EQ(current_scene.scene_changed, 1);
    // The header takes 80 bytes: 32 before the date, 24 for it and 24 after. It fits well within
    // the 200, so the failure falls in a later section.
    EXPECT_NE(cookie.text.find("Version 1.02"), std::string::npos);
    // Later sections were not attempted.
    EXPECT_EQ(cookie.text.find("Ambient"), std::string::npos);
}

TEST_F(SceneWriterTest, ErrorThatOnlyShowsAtTheCloseStillFails) {
    // /dev/full takes buffered writes and refuses them at the flush.
    FILE *file = fopen("/dev/full", "w");
    if (!file) GTEST_SKIP() << "no /dev/full";
    current_scene.scene_changed = 1;
    testing::internal::CaptureStderr();
    // Because the buffered writes report no error, the outcome has to take the result of the close
    // into account.
    EXPECT_EQ(Write_Scene_Result(file, &current_scene), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Write Failed!"), std::string::npos);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(SceneWriterTest, NoPendingVariantReportsButLeavesChangedFlagToItsCaller) {
    std::string path = Fixture_Path("writer_nopending.scn");
    current_scene.scene_changed = 1;
    save_state.post_save_action = 4;  // a Save waiting to clear the objects
    ObjectInstance *kept = Fixture_Main(cube_obj, "kept");
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Write_Scene_No_Pending(file, &current_scene), 1);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(save_state.post_save_action, 4);
    // The object is still at the head of the list, so the waiting action has not run.
    EXPECT_EQ((*main_window.all_instances)->instance, kept);
    // save_state is shared by the whole program, so the pending action must not reach the next
    // test.
    save_state.post_save_action = 0;

    testing::internal::CaptureStderr();
    EXPECT_EQ(Write_Scene_No_Pending(fopen("/dev/full", "w"), &current_scene), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Write Failed!"), std::string::npos);
    // A NULL stream, as a failed fopen returns it, gives the result of a failed write.
    EXPECT_EQ(Write_Scene_No_Pending(NULL, &current_scene), 0);
    unlink(path.c_str());
}

TEST_F(SceneWriterTest, SuppressedPopupsReportOnStandardError) {
    // The emergency save's context: the message goes to standard error only.
    Set_Popups_Suppressed(1);
    // Ten bytes cannot hold even the first line of the header, so the save fails at its very
    // start.
    FailingCookie cookie = {10, 0, ""};
    testing::internal::CaptureStderr();
    Write_Scene(Open_Failing(&cookie), &current_scene);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Write Failed!"), std::string::npos);
    // The setting is program-wide and has to be undone for later tests. The check above is an
    // EXPECT, which does not leave the function, so this is reached even when it fails.
    Set_Popups_Suppressed(0);
}

}  // namespace
