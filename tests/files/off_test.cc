// OFF objects on disk: hand-made headers with geometry, colour and normal
// files read into wireframes; malformed files and counts the file cannot
// back are refused without harm; a base written out reads back as the same
// mesh.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "objects/attributes.h"
#include "objects/preferences.h"
#include "files/off.h"
#include "objects/model_test_fixture.h"
#include "objects/normals.h"
#include "objects/unit_wireframes.h"
#include "object_dialogs/user_bases.h"

namespace {

// Reads in binary mode so the exact bytes are compared, tabs and padding included. A file that
// cannot be opened gives an empty string, which then fails the comparison in the calling test.
std::string Read_File(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies the face's index array into a vector, so that a whole face can be compared and printed in
// one EXPECT_EQ. The indices are 0-based, while the numbers in the geometry files start at 1.
std::vector<int> Corners(const Face &face) {
    return std::vector<int>(face.vertex_indices, face.vertex_indices + face.num_vertices);
}

// Every corner names an existing vertex and normal; every face attribute
// record belongs to the wireframe's list.
void Expect_Consistent(const Wireframe *w) {
    // An ASSERT leaves this helper but not the test that called it, so tests check for null
    // themselves before they go on to use the wireframe.
    ASSERT_NE(w, nullptr);
    for (int f = 0; f < w->num_faces; f++) {
        const Face &face = w->faces[f];
        for (int c = 0; c < face.num_vertices; c++) {
            EXPECT_GE(face.vertex_indices[c], 0);
            // The bound is num_real_vertices and not num_vertices: a loaded wireframe holds one
            // more vertex after the real ones, and no face may refer to that one.
            EXPECT_LT(face.vertex_indices[c], w->num_real_vertices);
            EXPECT_GE(face.normal_indices[c], 0);
            EXPECT_LT(face.normal_indices[c], w->num_vertex_normals);
        }
        // A face without a record is allowed, since a header may give no colours. When there is
        // one, it is looked up by address: a record with equal values outside the list would still
        // fail.
        if (face.attributes) {
            bool listed = false;
            for (int k = 0; k < w->num_attributes; k++)
                listed |= w->attributes[k] == face.attributes;
            EXPECT_TRUE(listed) << "face " << f;
        }
    }
    EXPECT_NE(w->edges, nullptr);
}

// Gives each test a fresh model state and a temporary directory of its own. A test writes its
// header and data files there with Write, reads them with Load, and then looks at the returned
// wireframe together with name_ and err_, which hold the results of the latest Load only.
class OFFTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene, the preferences and the OFF reader's state outlive a single test, and tests
        // here add bases to current_scene and change preferences.default_attributes. Resetting
        // both before and after keeps one test's changes out of the next.
        Reset_Model_State();
        OFF_Reset();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kivo-off-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        OFF_Reset();
        Reset_Model_State();
        // Removes whatever the test made, including subdirectories and exported files, so tests
        // need not clean up after themselves.
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const std::string &name) { return dir_ + "/" + name; }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before Load opens it. An existing file is replaced, which lets the case
    // loops use the same names again and again.
    void Write(const std::string &name, const std::string &text) {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // Reads the header; the standard-error text goes to err_.
    Wireframe *Load(const std::string &header) {
        // Cleared first, so a load that gives no name leaves an empty string and not the name of
        // the load before.
        name_.clear();
        FILE *file = fopen(Path(header).c_str(), "r");
        EXPECT_NE(file, nullptr);
        // The function returns a value, so ASSERT cannot be used here. Returning before the
        // capture starts also matters: a capture left open would break the next CaptureStderr.
        if (!file) return nullptr;
        char *name = nullptr;
        testing::internal::CaptureStderr();
        Wireframe *w = Read_OFF_Object(file, Path(header).c_str(), &name);
        err_ = testing::internal::GetCapturedStderr();
        // The name stays null when the reader gives none. Otherwise it is a heap string that
        // belongs to the caller, so it is copied into name_ and freed; free accepts null.
        if (name) name_ = name;
        free(name);
        // Only successful loads are remembered, and the fixture frees them at the end. A test must
        // therefore not free what Load returned, and passes a Copy_Wireframe of it to
        // Add_Wireframe_Base.
        if (w) loaded_.push_back(w);
        return w;
    }

    // Writes a unit cube. The first line counts 8 vertices, 6 faces and 12 edges; vertices 1 to 4
    // lie at z = 0 and 5 to 8 above them at z = 1. Each face line starts with its number of
    // corners, followed by vertex numbers from 1.
    void Cube_Geometry(const std::string &name = "cube.geom") {
        Write(name,
              "8 6 12\n"
              "0 0 0  1 0 0  1 1 0  0 1 0\n"
              "0 0 1  1 0 1  1 1 1  0 1 1\n"
              "4 1 4 3 2\n4 5 6 7 8\n4 1 2 6 5\n4 2 3 7 6\n4 3 4 8 7\n4 4 1 5 8\n");
    }

    std::vector<Wireframe *> loaded_;
    std::string dir_, name_, err_;

public:
    // Runs after TearDown, so the loaded wireframes outlive the directory and the reset of the
    // model state.
    ~OFFTest() override {
        for (Wireframe *w : loaded_) Free_Wireframe(w);
    }
};

// ---- reading ----

TEST_F(OFFTest, GeometryOnlyHeaderGivesANamedWireframeWithComputedNormals) {
    Cube_Geometry();
    // There is no name word, so the name has to come from the header's file name: cube.aoff gives
    // "cube".
    Write("cube.aoff", "geometry indexed_poly fff cube.geom\n");
    Wireframe *w = Load("cube.aoff");
    ASSERT_NE(w, nullptr) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(name_, "cube");
    EXPECT_EQ(w->num_real_vertices, 8);
    // Eight vertices from the file plus the extra one, which is appended at index 8 and lies at
    // the origin here.
    EXPECT_EQ(w->num_vertices, 9);
    EXPECT_EQ(w->vertices[8].x, 0.0);
    EXPECT_EQ(w->vertices[8].z, 0.0);
    EXPECT_DOUBLE_EQ(w->vertices[6].y, 1.0);
    EXPECT_EQ(w->num_faces, 6);
    // The file's face "4 1 4 3 2" loses its count and has 1 taken from each number, giving 0, 3,
    // 2, 1 in the same order, as the header asks for no other.
    EXPECT_EQ(Corners(w->faces[0]), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(w->num_attributes, 0);
    for (int f = 0; f < w->num_faces; f++) EXPECT_EQ(w->faces[f].attributes, nullptr);
    // The cube's corners are creases of 90 degrees: each face keeps its own normal.
    EXPECT_EQ(w->num_vertex_normals, 6);
    // Six faces of four sides make 24 sides, and each edge is shared by two faces, so 12 remain
    // when shared edges are counted once.
    EXPECT_EQ(Wireframe_Edge_Count(w), 12);
    Expect_Consistent(w);
    // Bottom face 1 4 3 2 seen from the file's order: (a - b) x (c - b).
    EXPECT_NEAR(w->faces[0].normal.z, 1.0, 1e-12);
}

// A repeated corner is dropped wherever it stands: next to its twin, or at the end where it closes
// the face on its first corner. The face itself is kept even when one or two corners are left, and
// then gets the fixed normal (1, 0, 0), as collinear corners do.
TEST_F(OFFTest, CornersRepeatedInAFaceAreDropped) {
    struct Case {
        const char *face;
        std::vector<int> corners;
        Vector normal;
    } cases[] = {
        {"4 1 2 3 1", {0, 1, 2}, {0, 0, -1}},
        {"4 1 1 2 3", {0, 1, 2}, {0, 0, -1}},
        {"5 1 2 2 3 3", {0, 1, 2}, {0, 0, -1}},
        {"3 1 2 1", {0, 1}, {1, 0, 0}},
        {"3 2 2 2", {1}, {1, 0, 0}},
        {"3 1 2 4", {0, 1, 3}, {1, 0, 0}},  // collinear corners
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.face);
        // Vertex 4 at (2, 0, 0) lies on the line through vertices 1 and 2, which is what makes the
        // face "3 1 2 4" collinear.
        Write("t.geom", std::string("4 1 0\n0 0 0\n1 0 0\n0 1 0\n2 0 0\n") + c.face + "\n");
        Write("t.aoff", "geometry indexed_poly fff t.geom\n");
        Wireframe *w = Load("t.aoff");
        ASSERT_NE(w, nullptr) << err_;
        EXPECT_EQ(Corners(w->faces[0]), c.corners);
        // For corners 0, 1, 2 the normal is (a - b) x (c - b) = (-1, 0, 0) x (-1, 1, 0) = (0, 0,
        // -1), hence the negative z in the first three cases.
        EXPECT_NEAR(w->faces[0].normal.x, c.normal.x, 1e-12);
        EXPECT_NEAR(w->faces[0].normal.z, c.normal.z, 1e-12);
        Expect_Consistent(w);
        // A base of it (which triangulates it) stands even with degenerate faces.
        EXPECT_NE(Add_Wireframe_Base(&current_scene, "t", Copy_Wireframe(w), NULL, 4), nullptr);
    }
}

TEST_F(OFFTest, VertexOrderOtherThanClockwiseReversesFaces) {
    Write("t.geom", "3 1 3\n0 0 0\n1 0 0\n0 1 0\n3 1 2 3\n");
    // The comment on the name line holds the word geometry on purpose: were it read as a header
    // word, the words after it would be taken for a geometry description.
    Write("t.aoff",
          "name tri # a comment with geometry in it\n"
          "geometry indexed_poly fff t.geom\n"
          "vertex_order default s counterclockwise\n");
    Wireframe *w = Load("t.aoff");
    ASSERT_NE(w, nullptr) << err_;
    EXPECT_EQ(name_, "tri");
    // The face "3 1 2 3" becomes 2, 1, 0. The normal follows the reversed order and points to +z,
    // whereas the same three corners left in file order give -z.
    EXPECT_EQ(Corners(w->faces[0]), (std::vector<int>{2, 1, 0}));
    EXPECT_NEAR(w->faces[0].normal.z, 1.0, 1e-12);
}

TEST_F(OFFTest, CommentsMayFollowAWordDirectly) {
    Write("t.geom", "3 1 3 # counts\n0 0 0 1 0 0 0 1 0\n3 1 2 3\n");
    // The comment after "type" hides the rest of its line, so the value "polygon" is found on the
    // next one. Words are read across line ends, and a # ends the word it touches.
    Write("t.aoff",
          "name tri#ignored words\ntype#also ignored\npolygon\ngeometry indexed_poly fff t.geom\n");
    Wireframe *w = Load("t.aoff");
    ASSERT_NE(w, nullptr) << err_;
    EXPECT_EQ(name_, "tri");
}

TEST_F(OFFTest, HeaderDefaultColourAndCoefficientsShareOneRecord) {
    Cube_Geometry();
    Write("c.aoff",
          "name red\ntype polygon\ngeometry indexed_poly fff cube.geom\n"
          "polygon_colors default 1 0 0\n"
          "diffuse_coef default f 0.5\nspecular_coef default f 0.25\n"
          "specular_power default f 8\n");
    Wireframe *w = Load("c.aoff");
    ASSERT_NE(w, nullptr) << err_;
    // The colour line and the three coefficient lines all fill the same record, and each face
    // points to it. A record per face would make six here.
    ASSERT_EQ(w->num_attributes, 1);
    const Attributes *a = w->attributes[0];
    for (int f = 0; f < w->num_faces; f++) EXPECT_EQ(w->faces[f].attributes, a);
    EXPECT_FLOAT_EQ(a->colour.red, 1.0f);
    EXPECT_FLOAT_EQ(a->colour.green, 0.0f);
    EXPECT_FLOAT_EQ(a->diffuse, 0.5f);
    EXPECT_FLOAT_EQ(a->specular, 0.25f);
    EXPECT_FLOAT_EQ(a->specular_power, 8.0f);
    EXPECT_EQ(a->defined, 0);
    Expect_Consistent(w);
}

TEST_F(OFFTest, ColourFilesIndexedAndPerFace) {
    Write("t.geom", "4 3 5\n0 0 0 1 0 0 0 1 0 1 1 0\n3 1 2 3\n3 2 4 3\n3 1 2 4\n");
    // An indexed colour file starts with the number of colours and of faces, then lists the
    // colours, then one colour number per face, counted from 1. The numbers 2 1 2 thus give the
    // faces attributes[1], attributes[0] and attributes[1].
    Write("idx.pcol", "2 3\n1 0 0\n0 0 1\n2 1 2\n");
    Write("idx.aoff",
          "geometry indexed_poly fff t.geom\npolygon_colors indexed fff idx.pcol\n"
          "diffuse_coef default f 0.5\n");
    Wireframe *w = Load("idx.aoff");
    ASSERT_NE(w, nullptr) << err_;
    ASSERT_EQ(w->num_attributes, 3);  // two colours, then the header's record
    EXPECT_EQ(w->faces[0].attributes, w->attributes[1]);
    EXPECT_EQ(w->faces[1].attributes, w->attributes[0]);
    EXPECT_EQ(w->faces[2].attributes, w->attributes[1]);
    EXPECT_FLOAT_EQ(w->attributes[1]->colour.blue, 1.0f);
    EXPECT_FLOAT_EQ(w->attributes[1]->diffuse, 0.5f);  // copied from the header's
    EXPECT_EQ(w->attributes[1]->defined, 0);
    Expect_Consistent(w);

    // A generic colour file has one count and then a colour for each face in turn, so face f gets
    // record f.
    Write("gen.pcol", "3\n1 0 0\n0 1 0\n0 0 1\n");
    Write("gen.aoff", "geometry indexed_poly fff t.geom\npolygon_colors generic fff gen.pcol\n");
    w = Load("gen.aoff");
    ASSERT_NE(w, nullptr) << err_;
    // Three records and not four: this header has no default colour or coefficient words, so no
    // header record is added after those of the file.
    ASSERT_EQ(w->num_attributes, 3);
    for (int f = 0; f < 3; f++) EXPECT_EQ(w->faces[f].attributes, w->attributes[f]);
    EXPECT_FLOAT_EQ(w->faces[1].attributes->colour.green, 1.0f);
    EXPECT_FLOAT_EQ(w->faces[1].attributes->diffuse, 1.0f);  // the defaults'
    Expect_Consistent(w);
}

TEST_F(OFFTest, BadColourFilesLeaveAConsistentWireframe) {
    Write("t.geom", "4 3 5\n0 0 0 1 0 0 0 1 0 1 1 0\n3 1 2 3\n3 2 4 3\n3 1 2 4\n");
    struct Case {
        const char *kind;
        const char *text;
        // Colours taken before the error stay. With "2 3 1" face 0 gets colour 2, then 3 is beyond
        // the two colours and reading ends, so one face is coloured. With "0 1 1" the first number
        // is already bad, so none is, although the later ones would be valid. A generic count of 9
        // is no error here, since reading ends after the three faces.
        int coloured;  // faces with a colour record of the file
        bool complains;
    } cases[] = {
        {"indexed", "2 3\n1 0 0\n0 0 1\n2 3 1\n", 1, true},  // colour number out of range
        {"indexed", "2 3\n1 0 0\n0 0 1\n0 1 1\n", 0, true},  // colour number 0
        {"indexed", "5 3\n1 0 0\n", 0, true},                // table cut short
        {"indexed", "2000000000 3\n1 0 0\n", 0, true},       // count the file does not back
        {"indexed", "x 3\n", 0, true},
        {"generic", "3\n1 0 0\n0 1\n", 1, true},                   // cut short
        {"generic", "9\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n", 3, false},  // more colours than faces
        {"generic", "-3\n", 0, true},
        {"generic", "3\n1 0 red\n", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Write("bad.pcol", c.text);
        // The coefficient word makes the header have a record of its own, so faces that get no
        // colour from the file still have one to fall back on.
        Write("bad.aoff", std::string("geometry indexed_poly fff t.geom\npolygon_colors ") +
                              c.kind + " fff bad.pcol\nspecular_coef default f 0.5\n");
        Wireframe *w = Load("bad.aoff");
        ASSERT_NE(w, nullptr) << err_;
        Expect_Consistent(w);
        EXPECT_EQ(err_, c.complains ? "Malformed color file\n" : "");
        // The header's record is the last in the list, after those of the colour file. Comparing
        // addresses with it tells which faces were coloured from the file.
        const Attributes *header = w->attributes[w->num_attributes - 1];
        int coloured = 0;
        for (int f = 0; f < w->num_faces; f++) {
            ASSERT_NE(w->faces[f].attributes, nullptr);
            if (w->faces[f].attributes != header) coloured++;
        }
        EXPECT_EQ(coloured, c.coloured);
    }
}

TEST_F(OFFTest, NormalFilesAreTakenPerVertexOrReplacedWhenUnusable) {
    Write("t.geom", "3 1 3\n0 0 0 1 0 0 0 1 0\n3 1 2 3\n");
    Write("good.vnorm", "3\n0 0 1\n0 0.6 0.8\n1 0 0\n");
    Write("good.aoff", "geometry indexed_poly fff t.geom\nvertex_normals generic fff good.vnorm\n");
    Wireframe *w = Load("good.aoff");
    ASSERT_NE(w, nullptr) << err_;
    EXPECT_EQ(err_, "");
    ASSERT_EQ(w->num_vertex_normals, 3);
    EXPECT_DOUBLE_EQ(w->vertex_normals[1].z, 0.8);
    // Normals from a file belong to vertices: the corner at vertex i uses normal i. So the normal
    // indices equal the vertex indices, even for this flat face whose computed normals would be
    // one.
    EXPECT_EQ(std::vector<int>(w->faces[0].normal_indices, w->faces[0].normal_indices + 3),
              (std::vector<int>{0, 1, 2}));

    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {"2\n0 0 1\n0 0 1\n", "Wireframe error: Incorrect number of vertex normals.\n"},
        {"3\n0 0 1\n0 0\n", "Malformed color file\n"},
        {"three\n", "Malformed color file\n"},
        {"", "Malformed color file\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Write("bad.vnorm", c.text);
        // The word after vertex_normals is "x" here and "generic" or "g" elsewhere; the files are
        // read alike.
        Write("bad.aoff", "geometry indexed_poly fff t.geom\nvertex_normals x fff bad.vnorm\n");
        w = Load("bad.aoff");
        // An unusable normal file does not refuse the object: it is reported, and the normals are
        // computed from the faces as if none had been named.
        ASSERT_NE(w, nullptr) << err_;
        EXPECT_EQ(err_, c.message);
        Expect_Consistent(w);
        EXPECT_EQ(w->num_vertex_normals, 1);  // computed: one flat face
    }
}

TEST_F(OFFTest, MalformedGeometryIsRefused) {
    struct Case {
        const char *text;
        int line;
    } cases[] = {
        {"", 1},
        {"3 1\n", 2},
        {"-1 0 0\n", 1},
        {"3 -1 0\n", 1},
        {"3 1 0\n0 0 0\n1 0 0\n", 4},                // cut short
        {"3 1 0\n0 0 0 1 0 0 0 1 0\n3 1 2 4\n", 3},  // vertex number above V
        {"3 1 0\n0 0 0 1 0 0 0 1 0\n3 0 1 2\n", 3},  // vertex number 0
        {"3 1 0\n0 0 0 1 0 0 0 1 0\n0\n", 3},        // no corners
        {"3 1 0\n0 0 0 1 0 0 0 1 0\n-3 1 2 3\n", 3},
        {"3 1 0\n0 0 0 1 0 0 \"one\" 1 0\n3 1 2 3\n", 2},  // a string for a number
        {"3 1 0\n0 0 0 1 0 0 0 1 0\n3 1.0 2 3\n", 3},      // a float for a vertex number
        {"2000000000 1 0\n0 0 0\n", 3},                    // counts the file does not back
        {"3 2000000000 0\n0 0 0 1 0 0 0 1 0\n3 1 2 3\n", 4},
        {"3 1 0\n0 0 0 1 0 0 0 1 0\n2000000000 1 2 3\n", 4},
        {"2147483647 0 0\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Write("bad.geom", c.text);
        Write("bad.aoff", "geometry indexed_poly fff bad.geom\n");
        EXPECT_EQ(Load("bad.aoff"), nullptr);
        // Comparing the whole text also shows that a malformed file is reported exactly once.
        EXPECT_EQ(err_, "Malformed wireframe file line " + std::to_string(c.line) + "\n");
    }
}

TEST_F(OFFTest, HeaderErrorsEndTheHeaderButKeepWhatWasRead) {
    Cube_Geometry();
    struct Case {
        const char *header;
        // Null stands for the missing geometry file, whose message holds the path of the temporary
        // directory and so cannot be written in the table.
        const char *message;
        // Whether an object comes back depends on whether the geometry line was read before the
        // error. With "type polyline" first the geometry is never reached, while the same message
        // after a geometry line still loads. A header with no geometry at all gives neither object
        // nor message.
        bool loads;
    } cases[] = {
        {"geometry indexed_poly xyz cube.geom\n", "Malformed off header line 1\n", false},
        {"\n\ngeometry indexed_poly", "Malformed off header line 3\n", false},
        {"geometry indexed_poly fff cube.geom\n# ok\npolygon_colors default 1 0\n",
         "Malformed off header line 4\n", true},  // the line end after "0" is counted
        {"geometry indexed_poly fff cube.geom\ndiffuse_coef f 1\n", "Malformed off header line 2\n",
         true},
        {"type polyline\ngeometry indexed_poly fff cube.geom\n",
         "OFF file must be polygon format\n", false},
        {"geometry indexed_poly fff cube.geom\ntype\n", "OFF file must be polygon format\n", true},
        {"name thing\n", "", false},
        {"geometry indexed_poly fff missing.geom\n", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        Write("h.aoff", c.header);
        Wireframe *w = Load("h.aoff");
        EXPECT_EQ(w != nullptr, c.loads) << err_;
        if (c.message)
            EXPECT_EQ(err_, c.message);
        else
            EXPECT_EQ(err_, "Unable to open geometry file: " + Path("missing.geom") + "\n");
        if (w) Expect_Consistent(w);
    }
}

// A colour or normal file that cannot be opened refuses the whole object, unlike one with bad
// contents, which leaves the wireframe standing.
TEST_F(OFFTest, MissingColourAndNormalFilesEndTheLoad) {
    Cube_Geometry();
    // The header names the missing file twice with a default colour between, yet one message is
    // expected, so the load ends at the first failure to open it.
    Write("a.aoff",
          "geometry indexed_poly fff cube.geom\npolygon_colors generic fff none.pcol\n"
          "polygon_colors default 1 1 0\npolygon_colors generic fff none.pcol\n");
    EXPECT_EQ(Load("a.aoff"), nullptr);
    EXPECT_EQ(err_, "Unable to open colors file: " + Path("none.pcol") + "\n");
    Write("b.aoff",
          "geometry indexed_poly fff cube.geom\nvertex_normals g fff none.vnorm\n"
          "diffuse_coef default f 0.5\n");
    EXPECT_EQ(Load("b.aoff"), nullptr);
    EXPECT_EQ(err_, "Unable to open normal file: " + Path("none.vnorm") + "\n");
}

TEST_F(OFFTest, EachObjectIsNamedAfterItsOwnHeader) {
    Cube_Geometry();
    // Only the last extension is dropped, so the name keeps its inner dot. The second header has
    // no extension and must not inherit the name of the first.
    Write("first.one.aoff", "geometry indexed_poly fff cube.geom\n");
    Write("second", "geometry indexed_poly fff cube.geom\n");
    ASSERT_NE(Load("first.one.aoff"), nullptr);
    EXPECT_EQ(name_, "first.one");
    ASSERT_NE(Load("second"), nullptr);
    EXPECT_EQ(name_, "second");
}

TEST_F(OFFTest, StemAndDirectoryOfAFileName) {
    // The stem ends at the last dot after the last slash, so the dot in "/a.b/gear" does not
    // count. The directory keeps its trailing slash, or is empty without one, so a file name can
    // be appended to it directly.
    struct Case {
        const char *name, *stem, *directory;
    } cases[] = {
        {"/tmp/x/gear.new.aoff", "gear.new", "/tmp/x/"},
        {"gear.aoff", "gear", ""},
        {"/a.b/gear", "gear", "/a.b/"},
        {"dir/", "", "dir/"},
    };
    for (const Case &c : cases) {
        char *stem = OFF_Stem(c.name);
        char *directory = OFF_Directory(c.name);
        EXPECT_STREQ(stem, c.stem) << c.name;
        EXPECT_STREQ(directory, c.directory) << c.name;
        // Both functions return separate heap strings that the caller frees, also when the result
        // is empty.
        free(stem);
        free(directory);
    }
}

// ---- export ----

TEST_F(OFFTest, SplittingGivesOneVertexPerPositionAndNormal) {
    // Two triangles on a shared edge: flat normals split the edge's corners,
    // one shared normal per position does not.
    Wireframe *w = Unit_Wireframe_New(5, 4, 2, 2);
    // Four real vertices, then the extra one at the origin, as in a loaded wireframe. The two
    // faces below share the edge between vertices 1 and 2.
    Vector v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 0}};
    memcpy(w->vertices, v, sizeof(v));
    w->vertex_normals[0] = {0, 0, 1};
    w->vertex_normals[1] = {0, 0.6, 0.8};
    int32_t a[] = {0, 1, 2}, b[] = {1, 3, 2};
    int32_t na[] = {0, 0, 0}, nb[] = {1, 1, 1};
    Unit_Wireframe_Face(w, 0, 3, a, na, 0);
    Unit_Wireframe_Face(w, 1, 3, b, nb, 0);
    SplitMesh mesh;
    memset(&mesh, 0, sizeof(mesh));
    ASSERT_EQ(Split_Vertices_By_Normal(w, &mesh), 1);
    // The faces have different normals, so vertices 1 and 2 are needed once for each: 3 + 3
    // corners with nothing shared. New vertices are numbered in the order the corners meet them,
    // which gives the second face 3, 4, 5.
    EXPECT_EQ(mesh.count, 6);
    EXPECT_EQ(std::vector<int>(mesh.corners[1], mesh.corners[1] + 3), (std::vector<int>{3, 4, 5}));

    w->faces[1].normal_indices[0] = w->faces[1].normal_indices[1] = w->faces[1].normal_indices[2] =
        0;
    // The second call gets the mesh the first one filled, without a reset between. With one normal
    // throughout, vertices 1 and 2 are found again and only position 3 is new, so the count is 4.
    ASSERT_EQ(Split_Vertices_By_Normal(w, &mesh), 1);
    EXPECT_EQ(mesh.count, 4);
    EXPECT_EQ(std::vector<int>(mesh.corners[1], mesh.corners[1] + 3), (std::vector<int>{1, 3, 2}));
    Free_Split_Mesh(&mesh);
    Free_Wireframe(w);
}

// Pairs are matched within the tolerance wherever they lie, also on both
// sides of the lookup grid's cell walls, and the lowest matching pair wins,
// as a search through every pair would have it.
TEST_F(OFFTest, SplittingMatchesPairsWithinTheToleranceAcrossCells) {
    const double wall = 3e-9;  // a multiple of the grid's cell
    // Points 2f and 2f + 1 form face f, and y keeps the first three pairs apart from each other.
    // The first two pairs are 8e-14 apart and must merge although the cell wall lies between them;
    // the third is 2e-13 apart and must not. At 1e300 the points are far beyond what a cell number
    // in an integer could hold, yet equal ones still have to match.
    const std::vector<Vector> points = {
        Vec(wall - 4e-14, 0, 0), Vec(wall + 4e-14, 0, 0),  // one point within the tolerance
        Vec(wall + 4e-14, 1, 0), Vec(wall - 4e-14, 1, 0),  // again, the other order
        Vec(wall + 2e-13, 2, 0), Vec(wall, 2, 0),          // two points
        Vec(1e300, 0, 0),        Vec(1e300, 0, 0),         // huge but equal
        Vec(NAN, 0, 0),          Vec(NAN, 0, 0),           // never equal
    };
    int n = (int)points.size();
    Wireframe *w = Unit_Wireframe_New(n + 1, n, 1, n / 2);
    for (int i = 0; i < n; i++) w->vertices[i] = points[i];
    w->vertices[n] = Vec(0, 0, 0);
    // One normal for all corners, so that position alone decides what is merged.
    w->vertex_normals[0] = Vec(0, 0, 1);
    for (int f = 0; f < n / 2; f++) {
        int32_t corners[2] = {2 * f, 2 * f + 1}, normals[2] = {0, 0};
        Unit_Wireframe_Face(w, f, 2, corners, normals, 0);
    }
    SplitMesh mesh;
    memset(&mesh, 0, sizeof(mesh));
    ASSERT_EQ(Split_Vertices_By_Normal(w, &mesh), 1);
    // The pairs make 1, 1, 2, 1 and 2 vertices, numbered as they are met, which adds up to 7. NAN
    // differs even from itself, so the last pair gets 5 and 6.
    const std::vector<std::vector<int>> expected = {{0, 0}, {1, 1}, {2, 3}, {4, 4}, {5, 6}};
    for (int f = 0; f < n / 2; f++)
        EXPECT_EQ(std::vector<int>(mesh.corners[f], mesh.corners[f] + 2), expected[f])
            << "face " << f;
    EXPECT_EQ(mesh.count, 7);
    Free_Split_Mesh(&mesh);
    Free_Wireframe(w);
}

TEST_F(OFFTest, ExportedBaseReadsBackAsTheSameMesh) {
    BaseObject *base = Add_Wireframe_Base(&current_scene, "Box", Cube_Base_Wireframe(), NULL, 0);
    ASSERT_NE(base, nullptr);
    // The export is compared with the triangulated wireframe, so face counts and corner order
    // refer to triangles and not to the cube's original faces.
    Wireframe *source = base->triangulated_wireframes[0];
    // A subdirectory shows that the data files land beside the header, and that the bare file
    // names in the header are looked up from there when it is read back.
    ASSERT_EQ(mkdir(Path("x").c_str(), 0700), 0);
    std::string header = Path("x/gear.new.aoff");
    Export_OFF_Base(base, header.c_str());

    // There is no polygon_colors line because the box has no face colours, and the .pcol file is
    // not made either.
    EXPECT_EQ(Read_File(header),
              "name\t\tgear.new\n"
              "author\t\tKivo CSG Object. Kivo version 1.01\n"
              "type\t\tpolygon\n"
              "geometry\t\tindexed_poly\tfff\tgear.new.geom\n"
              "vertex_normals\tgeneric\t\tfff\tgear.new.vnorm\n"
              "vertex_order\tdefault\t\ts\tclockwise\n");
    EXPECT_TRUE(std::filesystem::exists(Path("x/gear.new.geom")));
    EXPECT_TRUE(std::filesystem::exists(Path("x/gear.new.vnorm")));
    EXPECT_FALSE(std::filesystem::exists(Path("x/gear.new.pcol")));

    Wireframe *back = Load("x/gear.new.aoff");
    ASSERT_NE(back, nullptr) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(name_, "gear.new");
    Expect_Consistent(back);
    // Flat faces: every corner position is written once per normal there.
    EXPECT_GT(back->num_real_vertices, source->num_real_vertices);
    EXPECT_EQ(back->num_vertices, back->num_real_vertices + 1);
    ASSERT_EQ(back->num_faces, source->num_faces);
    // Splitting renumbers the vertices but keeps the order of faces and corners. So corner c of
    // face f is compared by the position and normal it refers to, not by its index.
    for (int f = 0; f < source->num_faces; f++) {
        const Face &s = source->faces[f];
        const Face &r = back->faces[f];
        ASSERT_EQ(r.num_vertices, s.num_vertices);
        for (int c = 0; c < s.num_vertices; c++) {
            Vector p = source->vertices[s.vertex_indices[c]];
            Vector q = back->vertices[r.vertex_indices[c]];
            EXPECT_NEAR(p.x, q.x, 1e-12);
            EXPECT_NEAR(p.y, q.y, 1e-12);
            EXPECT_NEAR(p.z, q.z, 1e-12);
            Vector n = source->vertex_normals[s.normal_indices[c]];
            Vector m = back->vertex_normals[r.normal_indices[c]];
            EXPECT_NEAR(n.x, m.x, 1e-12);
            EXPECT_NEAR(n.z, m.z, 1e-12);
        }
    }
    // The first line gives the vertices after splitting but the edges of the source, where
    // neighbouring faces still share their vertices.
    std::string geometry = Read_File(Path("x/gear.new.geom"));
    EXPECT_EQ(geometry.substr(0, geometry.find('\n')),
              std::to_string(back->num_real_vertices) + " " + std::to_string(source->num_faces) +
                  " " + std::to_string(Wireframe_Edge_Count(source)));
}

TEST_F(OFFTest, SmoothMeshKeepsOneVertexPerPosition) {
    Write("t.geom", "4 2 5\n0 0 0 1 0 0 0 1 0 1 1 0\n3 1 2 3\n3 2 4 3\n");
    // All four normals are the same, so the two corners on the shared edge match in both position
    // and normal and are written once, leaving 4 vertices.
    Write("t.vnorm", "4\n0 0 1\n0 0 1\n0 0 1\n0 0 1\n");
    Write("t.aoff", "geometry indexed_poly fff t.geom\nvertex_normals g fff t.vnorm\n");
    Wireframe *w = Load("t.aoff");
    ASSERT_NE(w, nullptr);
    BaseObject *base = Add_Wireframe_Base(&current_scene, "smooth", Copy_Wireframe(w), NULL, 4);
    Export_OFF_Base(base, Path("s.aoff").c_str());
    Wireframe *back = Load("s.aoff");
    ASSERT_NE(back, nullptr) << err_;
    EXPECT_EQ(back->num_real_vertices, 4);
    EXPECT_EQ(back->num_faces, base->triangulated_wireframes[0]->num_faces);
}

TEST_F(OFFTest, FaceColoursAreExportedWithTheDefaultsForUndefinedRecords) {
    Write("t.geom", "4 2 5\n0 0 0 1 0 0 0 1 0 1 1 0\n3 1 2 3\n3 2 4 3\n");
    Write("t.pcol", "2\n1 0 0\n0 0.5 1\n");
    Write("t.aoff", "geometry indexed_poly fff t.geom\npolygon_colors generic fff t.pcol\n");
    Wireframe *w = Load("t.aoff");
    ASSERT_NE(w, nullptr);
    // The base gets a copy because the fixture still frees the loaded wireframe itself.
    Wireframe *copy = Copy_Wireframe(w);
    BaseObject *base = Add_Wireframe_Base(&current_scene, "painted", copy, NULL, 4);
    Wireframe *tri = base->triangulated_wireframes[0];
    ASSERT_EQ(tri->num_faces, 2);
    ASSERT_NE(tri->faces[1].attributes, nullptr);
    tri->faces[1].attributes->defined = 1;  // face 0's record stays undefined
    // Set after the load and before the export. Face 0 was read as red, but its record is not
    // marked defined, so the export writes this default grey in its place.
    preferences.default_attributes.colour = {0.25f, 0.25f, 0.25f};

    Export_OFF_Base(base, Path("p.aoff").c_str());
    EXPECT_NE(Read_File(Path("p.aoff")).find("polygon_colors\tgeneric\t\tfff\tp.pcol\n"),
              std::string::npos);
    // The count is followed by one line per face, each value padded to five characters with a
    // space between. Face 1 keeps its own 0 0.5 1 because its record was marked as defined.
    EXPECT_EQ(Read_File(Path("p.pcol")), "2\n 0.25  0.25  0.25\n    0   0.5     1\n");
    Wireframe *back = Load("p.aoff");
    ASSERT_NE(back, nullptr) << err_;
    Expect_Consistent(back);
    EXPECT_FLOAT_EQ(back->faces[1].attributes->colour.blue, 1.0f);
}

TEST_F(OFFTest, ExportStopsWhenADataFileCannotBeMade) {
    BaseObject *base = Add_Wireframe_Base(&current_scene, "Box", Cube_Base_Wireframe(), NULL, 0);
    // A directory with the name of the normal file makes opening that file for writing fail,
    // whatever rights the user running the test has.
    ASSERT_EQ(mkdir(Path("q.vnorm").c_str(), 0700), 0);
    Write(("q.aoff"), "old header\n");
    testing::internal::CaptureStderr();
    Export_OFF_Base(base, Path("q.aoff").c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Error: Unable to open file: " + Path("q.vnorm") + "\n");
    // The old header stays as it was and no data file was made.
    EXPECT_EQ(Read_File(Path("q.aoff")), "old header\n");
    EXPECT_FALSE(std::filesystem::exists(Path("q.geom")));

    // A header that cannot be made is reported too.
    testing::internal::CaptureStderr();
    // The directory "none" does not exist. Only the header's path is reported, with no further
    // messages for the data files.
    Export_OFF_Base(base, Path("none/q.aoff").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Unable to open file: " + Path("none/q.aoff") + "\n");
}

}  // namespace
