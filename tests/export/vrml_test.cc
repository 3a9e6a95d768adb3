// The VRML 2.0 back end: the Transform decomposition and viewpoint
// orientation (exact lines and round trips), lights, objects, LOD, aliases,
// the mesh writer with DEF and USE, the prototype file, and whole files
// read back by the real tovrmlx3d.
#include "export/export_scene_fixture.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <vector>
#include <random>
#include <string>

#include "objects/quaternion.h"
#include "export/vrml.h"
#include "files/replace_file.h"
#include "objects/density.h"
#include "objects/preferences.h"
#include "objects/scene.h"
#include "support/written.h"

namespace {

using kivo_test::Written;

// Leaves the displacement at zero unless one is given, so a test that only cares about the linear
// part can pass the matrix alone.
Transformation With_Matrix(Matrix m, Vector d = Vec(0, 0, 0)) {
    Transformation t;
    t.matrix = m;
    t.displacement = d;
    return t;
}

// The three arguments become the matrix's rows, and a point's new x is the first row times the
// point. Rows (0, -1, 0) and (1, 0, 0) therefore describe a quarter turn about +z that takes x to
// y.
Matrix Rows(Vector x, Vector y, Vector z) {
    Matrix m;
    m.x = x;
    m.y = y;
    m.z = z;
    return m;
}

// Builds the rotation independently of the exporter, so that a written axis and angle can be
// checked against it. The axis is normalised first because axes read back from text carry
// rounding; it must have a direction, so a zero vector is no valid argument.
Matrix Rotation_Matrix(Vector axis, double angle) {
    // Any angle, also beyond a half turn.
    Quaternion q = {VScale(sin(angle / 2), VUnit(axis)), cos(angle / 2)};
    // The quaternion holds half the angle: a half turn about x gives (1, 0, 0) with a real part of
    // 0, which still determines the matrix.
    return Quaternion_To_Matrix(q);
}

Matrix Diagonal(Vector s) { return Rows(Vec(s.x, 0, 0), Vec(0, s.y, 0), Vec(0, 0, s.z)); }

// R1 S1 R2 S2 R3 S3 R4 S4.
Matrix Compose(const TransformNest &nest) {
    // Starts from the identity, so the first product leaves just the rotation of level 0.
    Matrix m = Diagonal(Vec(1, 1, 1));
    for (int i = 0; i < 4; i++) {
        // Multiplying on the right puts later levels further inside: a point meets the scale of
        // level 3 first and the rotation of level 0 last. Within a level the scale acts before the
        // rotation, as in a VRML Transform node, so swapping these two lines would compose a
        // different matrix.
        m = Matrix_Multiply(m, Rotation_Matrix(nest.levels[i].axis, nest.levels[i].angle));
        m = Matrix_Multiply(m, Diagonal(nest.levels[i].scale));
    }
    return m;
}

// Returns the largest absolute difference between matching elements, not a sum, so the limits in
// the tests apply to every single element.
double Max_Difference(Matrix a, Matrix b) {
    double d = 0;
    // Walks all nine elements from the address of the first. This relies on Matrix being the rows
    // x, y and z, each three doubles, laid end to end.
    const double *pa = &a.x.x, *pb = &b.x.x;
    for (int i = 0; i < 9; i++) d = fmax(d, fabs(pa[i] - pb[i]));
    return d;
}

// One matrix with the expected text and the expected number of Transform nodes. The nodes are left
// open at "children [", so the count also says how many a caller has to close after the contents.
struct TransformCase {
    const char *name;
    Matrix m;
    int count;
    std::string text;
};

// The translation stands in the outermost node, where it acts last and is not stretched by inner
// scales. The shear needs three nodes: its scales are sqrt(1.0625) minus and plus 0.25, that is
// 0.780776 and 1.280776, whose product is 1 like the determinant, and one rotation lies on each
// side of them.
TEST(VRMLTransform, WrittenNodesForTypicalMatrices) {
    const TransformCase cases[] = {
        {"translation", Diagonal(Vec(1, 1, 1)), 1,
         "Transform {\n\tscale 1.000000 1.000000 1.000000\n\trotation 0.000000 0.000000 1.000000 "
         "0.000000\n\ttranslation 1.000000 2.000000 3.000000\nchildren [\n"},
        {"scale", Diagonal(Vec(2, 3, 4)), 2,
         "Transform {\n\tscale 1.000000 1.000000 1.000000\n\trotation 0.000000 0.000000 1.000000 "
         "0.000000\n\ttranslation 1.000000 2.000000 3.000000\n"
         "\nchildren [ Transform {\n\tscale 2.000000 3.000000 4.000000\n"
         "\trotation 0.000000 0.000000 1.000000 0.000000\nchildren [\n"},
        {"rotation", Rows(Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 1)), 1,
         "Transform {\n\tscale 1.000000 1.000000 1.000000\n\trotation 0.000000 0.000000 1.000000 "
         "1.570796\n\ttranslation 1.000000 2.000000 3.000000\nchildren [\n"},
        {"shear", Rows(Vec(1, 0.5, 0), Vec(0, 1, 0), Vec(0, 0, 1)), 3,
         "Transform {\n\tscale 1.000000 1.000000 1.000000\n\trotation 0.000000 0.000000 1.000000 "
         "0.000000\n\ttranslation 1.000000 2.000000 3.000000\n"
         "\nchildren [ Transform {\n\tscale 0.780776 1.280776 1.000000\n"
         "\trotation 0.000000 0.000000 -1.000000 0.907887\n"
         "\nchildren [ Transform {\n\tscale 1.000000 1.000000 1.000000\n"
         "\trotation 0.000000 0.000000 1.000000 0.662909\nchildren [\n"},
    };
    for (const TransformCase &c : cases) {
        SCOPED_TRACE(c.name);
        int count = 0;
        // The count comes out of the lambda by reference, so it may only be compared once Written
        // has returned.
        std::string text = Written(
            [&](FILE *f) { count = Write_VRML_Transform(f, With_Matrix(c.m, Vec(1, 2, 3))); });
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(c.text, text);
    }
}

// A mirror cannot be made of rotations and positive scales. Here diag(-1, 1, 1) becomes a half
// turn about x, diag(1, -1, -1), times a scale of -1 on all three axes, and the product restores
// the input.
TEST(VRMLTransform, ReflectionNegatesTheInnerScaleAndTurnsHalfWay) {
    TransformNest nest;
    Decompose_Transformation(With_Matrix(Diagonal(Vec(-1, 1, 1))), &nest);
    EXPECT_NEAR(-1, nest.levels[3].scale.x, 1e-12);
    EXPECT_NEAR(-1, nest.levels[3].scale.y, 1e-12);
    EXPECT_NEAR(-1, nest.levels[3].scale.z, 1e-12);
    EXPECT_NEAR(M_PI, nest.levels[0].angle, 1e-9);
    EXPECT_LT(Max_Difference(Diagonal(Vec(-1, 1, 1)), Compose(nest)), 1e-9);
}

// Any matrix with independent columns, shears and reflections included,
// nests back to itself.
TEST(VRMLTransform, DecompositionRoundTripsGeneralMatrices) {
    // The fixed seed repeats the same matrices on each run of a build, so a failing case number
    // can be looked up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-3, 3);
    int tried = 0;
    while (tried < 300) {
        Matrix m = Rows(Vec(value(random), value(random), value(random)),
                        Vec(value(random), value(random), value(random)),
                        Vec(value(random), value(random), value(random)));
        // The triple product of the rows is the determinant. Its sign is left alone, so mirrored
        // matrices are tried as well.
        double det = VDot(m.x, VCross(m.y, m.z));
        // Nearly singular matrices are drawn again without being counted: the limit of 1e-8 could
        // not be expected of them, and the loop still tries 300 usable ones.
        if (fabs(det) < 0.05) continue;
        tried++;
        TransformNest nest;
        Decompose_Transformation(With_Matrix(m, Vec(4, 5, 6)), &nest);
        // Stops at the first failure instead of reporting up to 300 of them.
        ASSERT_LT(Max_Difference(m, Compose(nest)), 1e-8) << "case " << tried;
        // A tolerance of 0 asks for the very same numbers: the translation has to pass through
        // without any arithmetic that rounds.
        EXPECT_NEAR(0, VMod(VSub(nest.translation, Vec(4, 5, 6))), 0);
        // The innermost axis has to keep unit length whatever its angle, because VRML expects a
        // normalised rotation axis even for a turn of 0.
        EXPECT_NEAR(1, VMod(nest.levels[3].axis), 1e-12);
    }
    // Pure shears of each plane, one by one.
    const Matrix shears[] = {Rows(Vec(1, 0, 0.7), Vec(0, 1, 0), Vec(0, 0, 1)),
                             Rows(Vec(1, 0, 0), Vec(0, 1, -1.2), Vec(0, 0, 1)),
                             Rows(Vec(2, 0.3, -0.4), Vec(0, -1, 0.25), Vec(0, 0, 0.5))};
    // The last matrix has the determinant 2 * -1 * 0.5 = -1, so it joins shears in all three
    // planes with unequal scales and a reflection.
    for (const Matrix &m : shears) {
        TransformNest nest;
        Decompose_Transformation(With_Matrix(m), &nest);
        EXPECT_LT(Max_Difference(m, Compose(nest)), 1e-9);
    }
}

// A camera and the text expected for it. The fields of view are given in degrees and written in
// radians, so 90 becomes 1.5708; orientation and fov are compared as strings, including the number
// of digits.
struct ViewCase {
    const char *name;
    Vector location, look_at, up;
    float hfov, vfov;
    const char *orientation;
    const char *fov;
};

// Init_Camera runs first so that fields the case does not name have defined values; the five
// assignments then replace its defaults.
Camera Make_Camera(const ViewCase &c) {
    Camera cam;
    Init_Camera(&cam);
    cam.location = c.location;
    cam.look_at = c.look_at;
    cam.up = c.up;
    cam.hfov = c.hfov;
    cam.vfov = c.vfov;
    return cam;
}

// VRML's own view looks down -z with y up, so the up y case needs no turn. With x up, y has to be
// carried onto x, a quarter turn about -z, and with -y up it is a half turn. In the fov case the
// smaller angle, 45 degrees, gives 0.7854.
TEST(VRMLViewpoint, OrientationAndFieldOfView) {
    const ViewCase cases[] = {
        {"default", Vec(0, 0, 1), Vec(0, 0, -1), Vec(1, 0, 0), 90, 90, "0 0 -1 1.5708", "1.5708"},
        {"up y", Vec(0, 0, 1), Vec(0, 0, -1), Vec(0, 1, 0), 90, 90, "0 0 1 0", "1.5708"},
        {"up -y", Vec(0, 0, 1), Vec(0, 0, -1), Vec(0, -1, 0), 90, 90, "0 0 -1 3.1416", "1.5708"},
        // A browser gives the angle to the shorter side: the smaller one.
        {"fov", Vec(0, 0, 1), Vec(0, 0, -1), Vec(0, 1, 0), 60, 45, "0 0 1 0", "0.7854"},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.name);
        Camera cam = Make_Camera(c);
        std::string text = Written([&](FILE *f) { Write_VRML_Viewpoint(f, &cam); });
        // The position is part of the fixed text, so every case in the table has to keep its
        // location at (0, 0, 1).
        EXPECT_EQ(std::string("Viewpoint {\n\tposition 0 0 1\n\torientation ") + c.orientation +
                      "\n\tfieldOfView " + c.fov + "\n}\n",
                  text);
    }
}

// The written orientation turns VRML's default view (looking down -z, up y)
// onto the camera's direction and up vector, wherever the camera looks.
TEST(VRMLViewpoint, OrientationRoundTrips) {
    const Vector looks[] = {Vec(1, 0, 0),  Vec(0, 0, 1),     Vec(0, 0, -1), Vec(3, -4, 2),
                            Vec(-1, 2, 0), Vec(0.2, 0.1, 5), Vec(0, -1, 0)};
    const Vector ups[] = {Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 0), Vec(-1, -1, 1)};
    // The 7 directions and 4 up vectors make 28 pairs, of which 4 are skipped below because up
    // lies along the view.
    for (Vector look : looks)
        for (Vector up : ups) {
            Vector d = VUnit(look);
            // Removes the part of up that lies along the view. Looking along (0, 0, 1) with up
            // (-1, -1, 1) leaves (-1, -1, 0), the direction that really appears upright on screen.
            Vector u = VSub(up, VScale(VDot(up, d), d));
            // Nothing is left when up is parallel to the view, and then neither a unit vector nor
            // a unique orientation exists.
            if (VMod(u) < 1e-6) continue;
            u = VUnit(u);
            Camera cam;
            Init_Camera(&cam);
            cam.location = Vec(1, 2, 3);
            // The target is placed relative to the location, so the direction stays equal to look
            // although the camera is away from the origin.
            cam.look_at = VAdd(cam.location, look);
            // The camera gets the raw up vector, not the perpendicular u, so the writer has to
            // straighten it itself.
            cam.up = up;
            std::string text = Written([&](FILE *f) { Write_VRML_Viewpoint(f, &cam); });
            double ax, ay, az, angle;
            size_t at = text.find("orientation ");
            ASSERT_NE(std::string::npos, at);
            ASSERT_EQ(
                4, sscanf(text.c_str() + at, "orientation %lf %lf %lf %lf", &ax, &ay, &az, &angle));
            // Turns the written text back into a matrix, so any axis and angle describing the
            // right turn pass, whichever of the equivalent pairs the writer picks.
            Matrix r = Rotation_Matrix(Vec(ax, ay, az), angle);
            // Five significant digits are written.
            EXPECT_LT(VMod(VSub(MVMul(r, Vec(0, 0, -1)), d)), 1e-3);
            // Checking the direction alone would miss a roll about the line of sight, which only
            // the up vector shows.
            EXPECT_LT(VMod(VSub(MVMul(r, Vec(0, 1, 0)), u)), 1e-3);
        }
}

// ---- meshes ----

// 0 when tovrmlx3d reads the file without a warning; -1 when the tool is
// missing; otherwise its exit status (or 99 for warnings).
int Check_With_Tovrmlx3d(const std::string &path, std::string *messages) {
    // Asks the shell whether the tool can be found. In this case messages is left untouched, so
    // callers must look at the result before using it.
    if (system("command -v tovrmlx3d >/dev/null 2>&1") != 0) return -1;
    std::string log = path + ".log";
    // Both paths stand in single quotes for the shell, so they may contain spaces but no single
    // quote. The converted output is thrown away and only the messages are kept.
    std::string command = "tovrmlx3d '" + path + "' >/dev/null 2>'" + log + "'";
    int status = system(command.c_str());
    *messages = Read_Whole_File(log);
    // Covers a shell ended by a signal and also a status of -1 from system itself, neither of
    // which carries an exit status to return.
    if (!WIFEXITED(status)) return 98;
    if (WEXITSTATUS(status) != 0) return WEXITSTATUS(status);
    // It exits 0 even after a parse error; its messages tell.
    if (messages->find("Warning") != std::string::npos ||
        messages->find("Error") != std::string::npos)
        return 99;
    // Reached only when the exit status is 0 and neither word occurs in the log, which is why
    // callers compare the result with 0.
    return 0;
}

// A wireframe of n vertices (vertex i at (i, 0, 0)) and normals, with
// triangles given as vertex triples; normals use the same indices.
Wireframe *Make_Wireframe(int n, std::initializer_list<std::array<int, 3>> faces) {
    // The caller owns the result and passes it to Free_Wireframe. All vertices lie on the x axis,
    // so the triangles have no area; the tests look at indices and text, not at the shape.
    Wireframe *w = New(Wireframe, 1);
    // Zeroing matters for later steps: Add_Record grows the attribute list from a null pointer and
    // a count of 0.
    memset(w, 0, sizeof(*w));
    w->num_vertices = w->num_real_vertices = w->num_vertex_normals = n;
    w->vertices = New(Vector, n);
    w->vertex_normals = New(Vector, n);
    for (int i = 0; i < n; i++) {
        // A vertex's x is its own index, which makes it recognisable in the output: 7.000000
        // 0.000000 0.000000 is vertex 7.
        w->vertices[i] = Vec(i, 0, 0);
        w->vertex_normals[i] = Vec(0, 0, 1);
    }
    w->num_faces = (int)faces.size();
    // Asks for at least one face, so that an empty wireframe has a real array too and no
    // allocation of size 0 is made.
    w->faces = New(Face, w->num_faces > 0 ? w->num_faces : 1);
    int f = 0;
    for (const auto &t : faces) {
        Face *face = &w->faces[f++];
        face->num_vertices = 3;
        face->vertex_indices = New(int32_t, 3);
        face->normal_indices = New(int32_t, 3);
        // Normal and vertex indices are equal, so the expected coordIndex and normalIndex lists of
        // one face show the same numbers.
        for (int k = 0; k < 3; k++) face->vertex_indices[k] = face->normal_indices[k] = t[k];
        face->normal = Vec(0, 0, 1);
        face->attributes = NULL;
    }
    return w;
}

// Appends a record to the wireframe's list and returns it, so that a test can attach it to faces.
// A defined value of 0 makes a record that sets no surface although it has a colour.
Attributes *Add_Record(Wireframe *w, float red, unsigned char defined = 1) {
    Attributes *a = New_Attributes(NULL, 1);
    a->defined = defined;
    a->colour.red = red;
    a->colour.green = a->colour.blue = 0;
    a->diffuse = 1;
    // The list may move when it grows, but it holds pointers, so records returned by earlier calls
    // stay valid.
    w->attributes = (Attributes **)Realloc_Or_Exit(
        w->attributes, (int)sizeof(Attributes *) * (w->num_attributes + 1));
    w->attributes[w->num_attributes++] = a;
    return a;
}

// Keeps one reuse record open for the whole test. Two writes through it stand for two objects in
// one file, which is how the second can refer to names defined by the first.
class VRMLMeshTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // Sharing starts here: between this call and VRML_Reuse_End the writer remembers which
        // wireframes it has already named.
        VRML_Reuse_Begin(&vrml);
        object_surface = New_Attributes(NULL, 1);
        // Without this mark the writer gives no appearance, as the Appearances test shows.
        object_surface->defined = 1;
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, with the base fixture last.
        VRML_Reuse_End(&vrml);
        Free_Attributes(object_surface);
        // The struct is released separately, after Free_Attributes has dealt with what it holds.
        free(object_surface);
        ExportTest::TearDown();
    }
    Attributes *object_surface;
    VRMLExport vrml;
};

TEST_F(VRMLMeshTest, FacesWithoutRecordsAreDefinedOnceThenUsed) {
    Wireframe *w = Make_Wireframe(4, {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}});
    std::string first =
        Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, object_surface, 1, 1, 0); });
    // Same wireframe and same reuse record, but no surface: the geometry is shared while the
    // appearance belongs to each object.
    std::string second =
        Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, NULL, 1, 1, 0); });
    long number = 0;
    size_t at = first.find("geometry DEF Wire_Un_");
    ASSERT_NE(std::string::npos, at);
    // The exporter chooses the number, so it is read from the first text and then expected in the
    // second.
    ASSERT_EQ(1, sscanf(first.c_str() + at, "geometry DEF Wire_Un_%ld", &number));
    EXPECT_EQ(0u, first.find("Shape {\nappearance Appearance { material Material {\n"));
    // Each face is written with its corners in reverse, so 0 1 2 becomes 2 1 0, and -1 ends the
    // face.
    EXPECT_NE(std::string::npos,
              first.find("\tcoordIndex [\n\t\t2 1 0 -1\n\t\t3 2 0 -1\n\t\t3 2 1 -1\n\t]\n"));
    // A Group is only needed for faces with records of their own; here a single Shape is enough.
    EXPECT_EQ(std::string::npos, first.find("Group"));
    // The second object has no surface of its own: no appearance.
    EXPECT_EQ("Shape {\ngeometry USE Wire_Un_" + std::to_string(number) + "\n}\n", second);
    Free_Wireframe(w);
}

TEST_F(VRMLMeshTest, FacesWithRecordsFormOneSharedGroup) {
    // Records in both orders; runs of one record each get a compact vertex list.
    Wireframe *w = Make_Wireframe(13, {{7, 3, 9}, {0, 1, 2}, {3, 9, 12}});
    Attributes *red = Add_Record(w, 1);
    Attributes *other = Add_Record(w, 0.5f);
    // The red faces are first and last with another record between them, so the writer has to
    // bring them together to form a single run.
    w->faces[0].attributes = w->faces[2].attributes = red;
    w->faces[1].attributes = other;
    std::string first =
        Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, object_surface, 1, 0, 1); });
    // Called exactly like the first time; only the reuse record has changed, and it turns the
    // definition into a reference.
    std::string second =
        Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, object_surface, 1, 0, 1); });
    // Every face has a defined record, so no uncoloured shape may appear beside the group.
    EXPECT_EQ(std::string::npos, first.find("Wire_Un_"));
    long number = 0;
    ASSERT_EQ(1, sscanf(first.c_str(), "DEF Wire_%ld Group { children [\n", &number));
    // One shape for each record, not one for each face: three faces give two shapes.
    EXPECT_EQ(2u, Count_Of(first, "Shape {\n"));
    EXPECT_EQ(2u, Count_Of(first, "\t\tsolid FALSE\n"));
    // The whole group is reused by name, with its appearances, so nothing else is written.
    EXPECT_EQ("USE Wire_" + std::to_string(number) + "\n", second);
    // The red run: points 7, 3, 9, 12 numbered 0 to 3.
    std::string red_run = std::string("\t\tcoord Coordinate { point [ \n") +
                          "\t\t7.000000 0.000000 0.000000\n\t\t3.000000 0.000000 0.000000\n"
                          "\t\t9.000000 0.000000 0.000000\n\t\t12.000000 0.000000 0.000000\n"
                          "\t\t] }\n";
    EXPECT_NE(std::string::npos, first.find(red_run));
    EXPECT_NE(std::string::npos,
              first.find("\t\tcoordIndex [\n2 1 0 -1\n3 2 1 -1\n\t\t]\t\tnormalIndex [\n"));
    // Both uses, the second inside a node of its own, make a valid world.
    std::string path = Fixture_Path("records.wrl");
    FILE *world = fopen(path.c_str(), "w");
    ASSERT_TRUE(world);
    // The reference is placed after its definition, since a USE may only name a node already
    // defined earlier in the file.
    fprintf(world, "#VRML V2.0 utf8\n%sTransform { children [\n%s] }\n", first.c_str(),
            second.c_str());
    fclose(world);
    std::string messages;
    int outcome = Check_With_Tovrmlx3d(path, &messages);
    // A missing tool gives -1 and just leaves this check out; the rest of the test still counts.
    if (outcome >= 0) {
        EXPECT_EQ(0, outcome) << messages;
    }
    // The face order of the wireframe itself is now sorted by record.
    Attributes *low = red < other ? red : other;
    // Records are ordered by address, so which colour comes first can differ between runs and the
    // test has to compare the pointers. The write reorders the caller's own faces: an index into
    // them taken before it need not fit afterwards.
    EXPECT_EQ(low, w->faces[0].attributes);
    Free_Wireframe(w);
}

TEST_F(VRMLMeshTest, UndefinedFaceRecordsJoinTheUncolouredShape) {
    Wireframe *w = Make_Wireframe(4, {{0, 1, 2}, {1, 2, 3}});
    // This record has a colour but a defined value of 0, so its face has to take the object's
    // surface instead of red.
    w->faces[1].attributes = Add_Record(w, 1, 0);
    Attributes *real = Add_Record(w, 0.3f);
    w->faces[0].attributes = real;
    std::string text =
        Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, object_surface, 1, 1, 1); });
    EXPECT_EQ(0u, text.find("Shape {\n"));
    size_t group = text.find("Group { children [\n");
    ASSERT_NE(std::string::npos, group);
    // On the first write the uncoloured shape comes before the group.
    EXPECT_LT(text.find("geometry DEF Wire_Un_"), group);
    // The uncoloured copy holds the one face without a defined record.
    std::string uncoloured = text.substr(0, group);
    // Unlike the runs with records, this shape keeps the wireframe's own vertex numbers: face 1 2
    // 3 appears as 3 2 1 and is not renumbered from 0.
    EXPECT_NE(std::string::npos, uncoloured.find("\tcoordIndex [\n\t\t3 2 1 -1\n\t]\n"));
    EXPECT_NE(std::string::npos, uncoloured.find("\tnormalIndex [\n\t\t3 2 1 -1\n\t]\n"));
    std::string again = Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, NULL, 1, 1, 1); });
    // On reuse the order is the other way round: the group's USE comes first and the uncoloured
    // shape follows. Both names have to survive in the reuse record.
    EXPECT_EQ(0u, again.find("USE Wire_"));
    EXPECT_NE(std::string::npos, again.find("Shape {\ngeometry USE Wire_Un_"));
    Free_Wireframe(w);
}

// Vertices without faces give no output. The second write matters as much as the first: a USE
// would name something that was never defined.
TEST_F(VRMLMeshTest, EmptyWireframeWritesNothingEver) {
    Wireframe *w = Make_Wireframe(3, {});
    EXPECT_EQ(
        "", Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, object_surface, 1, 1, 1); }));
    EXPECT_EQ(
        "", Written([&](FILE *f) { Write_VRML_Wireframe(f, &vrml, w, object_surface, 1, 1, 1); }));
    Free_Wireframe(w);
}

// The colour is multiplied by each factor. Colour 1 0.5 0 with diffuse 0.5 gives 0.5 0.25 0, and
// with specular 0.25 it gives 0.25 0.125 0. Shininess takes the reflect value and transparency is
// passed on as it is.
TEST_F(VRMLMeshTest, Appearances) {
    Attributes *a = object_surface;
    a->colour.red = 1;
    a->colour.green = 0.5f;
    a->colour.blue = 0;
    a->diffuse = 0.5f;
    a->specular = 0.25f;
    a->reflect = 0.125f;
    a->transparency = 0.5f;
    std::string generated =
        "appearance Appearance { material Material {\n\tambientIntensity 1.0\n"
        "\tdiffuseColor 0.5 0.25 0\n\tspecularColor 0.25 0.125 0\n\tshininess 0.125\n"
        "\ttransparency 0.5\n} }\n";
    EXPECT_EQ(generated, Written([&](FILE *f) { Write_VRML_Appearance(f, a); }));
    a->use_target_text = 1;  // without a VRML text: still generated
    EXPECT_EQ(generated, Written([&](FILE *f) { Write_VRML_Appearance(f, a); }));
    // The text is a heap copy held by the record from now on. Once it is there and use_target_text
    // is set, it replaces the generated material, with a line end added.
    a->target_text[VRML] = Strdup_Or_Exit("appearance Appearance {}");
    EXPECT_EQ("appearance Appearance {}\n", Written([&](FILE *f) { Write_VRML_Appearance(f, a); }));
    // An undefined record outranks its own target text: nothing is written at all, just as for a
    // null record.
    a->defined = 0;
    EXPECT_EQ("", Written([&](FILE *f) { Write_VRML_Appearance(f, a); }));
    EXPECT_EQ("", Written([&](FILE *f) { Write_VRML_Appearance(f, NULL); }));
}

// ---- the scene ----

class VRMLExportTest : public ExportTest {
protected:
    void TearDown() override {
        // Runs after every test, also after those that have already ended the reuse themselves or
        // never began it, so it has to accept a record in either state.
        VRML_Reuse_End(&vrml);
        free(current_scene.scene_file_name);
        // The scene outlives the test, so the pointer is cleared to keep a later one from reading
        // or freeing the old name.
        current_scene.scene_file_name = NULL;
        ExportTest::TearDown();
    }
    // Goes through the complete export of the current scene and returns the file's text. Object
    // and Light below call single writers instead, with no header or viewpoint around the result.
    std::string Export(const char *leaf = "scene.wrl", int *result = nullptr) {
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, VRML, *main_window.all_instances);
        return Export_To_Text(&scene, leaf, result);
    }
    std::string Object(ObjectInstance *instance) {
        return Written([&](FILE *f) { Write_VRML_Object(f, &vrml, instance); });
    }
    std::string Light(ObjectInstance *instance) {
        return Written([&](FILE *f) { Write_VRML_Light(f, instance); });
    }
    // Outside Begin and End the record shares nothing.
    VRMLExport vrml = {};
};

TEST_F(VRMLExportTest, EmptySceneWithUndefinedDefaultCamera) {
    int result = 0;
    std::string text = Export("empty.wrl", &result);
    EXPECT_GT(result, 0);
    const std::string head =
        "#VRML V2.0 utf8\nWorldInfo {\n\tinfo [\n"
        "\t\t\"File produced by Kivo version 1.01\"\n\t\t\"";
    ASSERT_EQ(0u, text.find(head));
    size_t date_end = text.find("\"\n", head.size());
    // The date is the one part that changes, so only its length is checked: 24 characters, as in
    // the ctime form without its line end. Everything after it is compared exactly.
    EXPECT_EQ(head.size() + 24, date_end);
    // No headlight; the ambient light is the scene's (black here).
    EXPECT_EQ(
        "\"\n\t]\n}\n\nNavigationInfo { headlight FALSE }\n\n"
        "Group { children [\nViewpoint {\n\tposition 0 0 1\n"
        "\torientation 0 0 -1 1.5708\n\tfieldOfView 1.5708\n}\n"
        "PointLight { ambientIntensity 0 radius 10000.0 intensity 0.0 }\n] }\n",
        text.substr(date_end));
}

TEST_F(VRMLExportTest, TitleIsTheSceneFileNameQuoted) {
    // Allocated because TearDown frees it. The quotes in the name have to be escaped, or they
    // would end the VRML string early.
    current_scene.scene_file_name = Strdup_Or_Exit("my \"best\" scene.kivo");
    std::string text = Export();
    EXPECT_NE(std::string::npos,
              text.find("WorldInfo {\n\ntitle \"my \\\"best\\\" scene.kivo\"\n\tinfo [\n"));
}

TEST_F(VRMLExportTest, Lights) {
    ExportFixtureScene s = Build_Export_Scene();
    // The largest component becomes the intensity and the colour is divided by it. Here that is 1,
    // so the colour is unchanged; for the spotlight below, 2 2 1 gives intensity 2 and colour 1 1
    // 0.5.
    s.light->attributes->intensity = {0.5f, 1, 0.25f};
    EXPECT_EQ("PointLight {\n\tintensity 1.000000\n\tcolor 0.5 1 0.25\n\tlocation 5 5 5\n}\n\n",
              Light(s.light));
    // A black light has a largest component of 0, so the division has to be avoided and the colour
    // written as 0 0 0.
    s.light->attributes->intensity = {0, 0, 0};
    EXPECT_EQ("PointLight {\n\tintensity 0.000000\n\tcolor 0 0 0\n\tlocation 5 5 5\n}\n\n",
              Light(s.light));
    s.arealight->attributes->intensity = {1, 1, 1};
    // An area light is written as a point light at its position; only the start of the text is
    // compared here.
    EXPECT_EQ(0u, Light(s.arealight)
                      .find("PointLight {\n\tintensity 1.000000\n\tcolor 1 1 1\n"
                            "\tlocation -4 0 6\n}\n"));

    s.spotlight->attributes->intensity = {2, 2, 1};
    std::string spot = Light(s.spotlight);
    EXPECT_NE(std::string::npos, spot.find("SpotLight {\n\tintensity 2\n\tcolor 1 1 0.5\n"
                                           "\tlocation 0 0 6\n\tdirection 0 0 -1\n"
                                           "\tbeamWidth 0.523599\n\tcutOffAngle 0.523599\n}\n\n"));
    // Inverting turns the beam round, so the direction changes from 0 0 -1 to 0 0 1.
    s.spotlight->attributes->invert = 1;
    spot = Light(s.spotlight);
    EXPECT_NE(std::string::npos, spot.find("\tdirection 0 0 1\n")) << spot;
    EXPECT_NE(std::string::npos, spot.find("\tcutOffAngle 2.094395\n"));

    std::string dir = Light(s.dirlight);
    EXPECT_NE(std::string::npos, dir.find("DirectionalLight {\n"));
    // The way the light travels: from its origin along its own -z.
    EXPECT_NE(std::string::npos, dir.find("\tdirection 0 0 -1\n}\n\n")) << dir;
    // An object that is no light gives just the line end.
    EXPECT_EQ("\n", Light(s.cube));
}

TEST_F(VRMLExportTest, PrimitiveObjects) {
    ExportFixtureScene s = Build_Export_Scene();
    Transform_Instance(s.cylinder, Fixture_Transform(0, Vec(1, 2, 3)), 1);
    // The fixture's matrix is replaced by the identity and the result applied again, so that the
    // expected text needs one Transform with known numbers. The second Transform in the text is
    // the fixed quarter turn that takes VRML's upright y axis to z.
    s.cylinder->transform.matrix = Diagonal(Vec(1, 1, 1));
    Transform_Instance(s.cylinder, s.cylinder->transform, 1);
    std::string cylinder = Object(s.cylinder);
    // Open is set without the target text: open all the same, and seen from
    // inside too (the render tests look into it).
    EXPECT_EQ(0u,
              cylinder.find("# Cylinder_1\nTransform {\n\tscale 1.000000 1.000000 1.000000\n"
                            "\trotation 0.000000 0.000000 1.000000 0.000000\n"
                            "\ttranslation 1.000000 2.000000 3.000000\nchildren [\n"
                            "Transform { rotation 1 0 0 1.5708\nchildren [\nShape {\n"
                            "appearance Appearance { material Material {\n\tambientIntensity 1.0\n"
                            "\tdiffuseColor 0.5 0 0\n\tspecularColor 0.25 0 0\n\tshininess 0.125\n"
                            "\ttransparency 0\n} }\ngeometry IndexedFaceSet {\n\tsolid FALSE\n"))
        << cylinder;
    const std::string closing = "\t]\n}\n}\n] } ] } \n\n";
    // Together with the size this says that the text ends with the closing part: index list, face
    // set and shape, then the two Transform nodes.
    EXPECT_EQ(cylinder.size() - closing.size(), cylinder.rfind(closing)) << cylinder;
    // The wall: quadrilaterals all round, no caps.
    EXPECT_EQ(48u, Count_Of(cylinder, " -1\n"));
    EXPECT_EQ(std::string::npos, cylinder.find("Cylinder {"));
    // Closed again, the same cylinder can use the browser's own node; only the open form needs a
    // mesh.
    s.cylinder->attributes->open = 0;
    EXPECT_NE(std::string::npos, Object(s.cylinder).find("geometry Cylinder {}\n"));
    EXPECT_NE(std::string::npos, Object(s.cone).find("geometry Cone {}\n"));
    s.cone->attributes->open = 1;
    std::string cone = Object(s.cone);
    EXPECT_NE(std::string::npos, cone.find("geometry IndexedFaceSet {\n\tsolid FALSE\n")) << cone;
    EXPECT_EQ(std::string::npos, cone.find("Cone {"));

    // The undefined sphere has no appearance.
    std::string sphere = Object(s.sphere);
    // A missing appearance shows as geometry directly after the opening of Shape.
    EXPECT_NE(std::string::npos,
              sphere.find("children [\nShape {\ngeometry Sphere {}\n}\n] } \n\n"));
    EXPECT_NE(std::string::npos, Object(s.cube).find("geometry Box {}\n"));
    EXPECT_NE(std::string::npos,
              Object(s.triangle)
                  .find("geometry IndexedFaceSet {\n\tcoord Coordinate { point [ "
                        "0 0 0 0.66667 1 0 "));
    // The plane is written as a square reaching from -10 to 10, with solid FALSE so that it is
    // seen from both sides.
    EXPECT_NE(std::string::npos,
              Object(s.plane).find("geometry IndexedFaceSet {\n\tcoord Coordinate { point "
                                   "[ 10 10 0 -10 10 0 -10 -10 0 10 -10 0 ] }\n"
                                   "coordIndex [ 0 3 2 1 -1 ]\nsolid FALSE\n}\n"));
    std::string torus = Object(s.torus);
    EXPECT_NE(std::string::npos, torus.find("geometry IndexedFaceSet {\n\tcoord Coordinate"));
    // The torus is a closed surface, so it keeps VRML's default of drawing front faces only.
    EXPECT_EQ(std::string::npos, torus.find("solid FALSE"));
    // The torus's own texts have no VRML entry: the generated surface.
    EXPECT_NE(std::string::npos, torus.find("diffuseColor 0 0 0.5\n"));
    // The major radius 3.5 with the tube radius 1: outer points at 4.5.
    EXPECT_NE(std::string::npos, torus.find("\t\t4.5 0 0\n"));
    EXPECT_NE(std::string::npos, Object(s.bezier).find("IndexedFaceSet {\n\tsolid FALSE\n"));
}

TEST_F(VRMLExportTest, CompoundsShareTheirDefinitions) {
    ExportFixtureScene s = Build_Export_Scene();
    // A second object of the same base, so that the file holds something to share.
    ObjectInstance *second = Fixture_Main(Base_Table_Index(&current_scene, s.blob), "Blob_2");
    std::string text = Export();
    size_t first_at = text.find("# Blob_1\n");
    size_t second_at = text.find("# Blob_2\n");
    ASSERT_NE(std::string::npos, first_at);
    ASSERT_NE(std::string::npos, second_at);
    size_t mesh_at = text.find("# Mesh_1\n");
    ASSERT_LT(first_at, mesh_at);
    ASSERT_LT(mesh_at, second_at);
    std::string first = text.substr(first_at, mesh_at - first_at);
    // Runs from Blob_2 to the end of the file, so no later object may define a wireframe again
    // either.
    std::string later = text.substr(second_at);
    EXPECT_EQ(1u, Count_Of(first, "DEF Wire")) << first;
    EXPECT_EQ(0u, Count_Of(later, "DEF Wire"));
    EXPECT_NE(std::string::npos, later.find("geometry USE Wire_Un_"));
    EXPECT_NE(std::string::npos, text.find("# Group_1\n"));

    // Without a current wireframe the tree is evaluated for the object alone:
    // the temporary is defined each time and never taken for another.
    Wireframe *current = second->wireframe;
    // The pointer is kept aside and put back below, because the object still owns that wireframe
    // when the scene is taken down.
    second->wireframe = NULL;
    VRML_Reuse_Begin(&vrml);
    std::string once = Object(second);
    // Written through the same open record as before: an entry wrongly kept for the first
    // temporary would show here as a USE.
    std::string twice = Object(second);
    VRML_Reuse_End(&vrml);
    second->wireframe = current;
    EXPECT_NE(std::string::npos, once.find("geometry DEF Wire_Un_"));
    EXPECT_NE(std::string::npos, twice.find("geometry DEF Wire_Un_"));
    EXPECT_EQ(std::string::npos, twice.find("USE"));
}

TEST_F(VRMLExportTest, LayerOneIsLeftOutAggregatesIncluded) {
    ExportFixtureScene s = Build_Export_Scene();
    s.member_light->attributes->intensity = {1, 1, 1};
    std::string text = Export();
    EXPECT_EQ(std::string::npos, text.find("Construction_1"));
    // The aggregate's light is written under the aggregate's transform.
    size_t group_at = text.find("\ttranslation 10.000000 0.000000 0.000000\n");
    ASSERT_NE(std::string::npos, group_at);
    // Both searches have to find the same place, so the light directly follows the first Transform
    // with this translation. Its location 0 0 3 is in the aggregate's own coordinates: scaled by
    // 2.5 and moved by 10, it shines from (10, 0, 7.5).
    EXPECT_EQ(group_at, text.find("\ttranslation 10.000000 0.000000 0.000000\n"
                                  "\nchildren [ Transform {\n\tscale 1.000000 1.000000 2.500000\n"
                                  "\trotation 0.000000 0.000000 1.000000 0.000000\n"
                                  "children [\nPointLight {\n\tintensity 1.000000\n"
                                  "\tcolor 1 1 1\n\tlocation 0 0 3\n}\n\n] } ] } \n\n"));
    // Moving the aggregate to layer 1 has to take its inner light out of the file too, although
    // the light itself is not changed.
    Export_Fixture_Set_Layer(s.group_object, 1);
    text = Export("layer.wrl");
    EXPECT_EQ(std::string::npos, text.find("location 0 0 3"));
    EXPECT_EQ(std::string::npos, text.find("# Group_1"));
}

TEST_F(VRMLExportTest, LevelsOfDetail) {
    ExportFixtureScene s = Build_Export_Scene();
    ASSERT_TRUE(Dense_Wireframe(s.blob, 2, 1));
    // The highest level is 2, so there are three wireframes, 0 to 2.
    ASSERT_EQ(2, s.blob->max_level);
    Wireframe **levels = s.blob->triangulated_wireframes;
    // The number each level's definition gets.
    auto numbers = [](const std::string &text) {
        std::vector<long> result;
        for (size_t at = text.find("DEF Wire_Un_"); at != std::string::npos;
             at = text.find("DEF Wire_Un_", at + 1))
            result.push_back(atol(text.c_str() + at + 12));
        // The offset of 12 used above is the length of "DEF Wire_Un_", so atol starts at the
        // digits and stops at the line end.
        return result;
    };

    // Two ranges separate three levels, which is exactly what the base has, so both are written.
    Fixture_LOD(s.blob_object, {10, 20});
    VRML_Reuse_Begin(&vrml);
    std::string two = Object(s.blob_object);
    VRML_Reuse_End(&vrml);
    EXPECT_NE(std::string::npos, two.find("LOD {\n\trange [ 10 , 20 ]\n\tlevel [ "));
    EXPECT_EQ(3u, numbers(two).size());
    // Densest first, each level under its own name.
    std::vector<long> defined = numbers(two);
    EXPECT_TRUE(defined[0] != defined[1] && defined[1] != defined[2]);
    std::string level0 = Written([&](FILE *f) { Write_VRML_Face_Set(f, levels[0], 1, 1); });
    // Level 0 has to stand after the third definition's name, so the coarsest mesh comes last, for
    // the greatest distance.
    EXPECT_GT(two.find(level0), two.find("DEF Wire_Un_" + std::to_string(defined[2])));

    // The old ranges are released by hand, the array before its owner, because a new LOD is
    // attached next.
    free(s.blob_object->lod->levels);
    free(s.blob_object->lod);
    Fixture_LOD(s.blob_object, {1, 2, 3, 4, 5});
    VRML_Reuse_Begin(&vrml);
    std::string five = Object(s.blob_object);
    VRML_Reuse_End(&vrml);
    // Three levels can use only two ranges. Of 1 2 3 4 5 the first three are dropped and the last
    // two remain.
    EXPECT_NE(std::string::npos, five.find("LOD {\n\trange [ 4 , 5 ]\n\tlevel [ "));
    EXPECT_EQ(3u, numbers(five).size());

    // Levels are written densest first, up to one more than the ranges.
    std::string one_range = Written([&](FILE *f) {
        VRML_Reuse_Begin(&vrml);
        LOD lod = {1, NULL};
        float r = 7;
        // Points at a local variable: the LOD only borrows the array, and both end with the
        // lambda.
        lod.levels = &r;
        // Three levels but one range, so two shapes come out. With the last argument 0 they carry
        // no DEF, although the reuse record is open.
        Write_VRML_LOD(f, &vrml, levels, 3, &lod, NULL, 0);
        VRML_Reuse_End(&vrml);
    });
    EXPECT_EQ(0u,
              one_range.find("LOD {\n\trange [ 7 ]\n\tlevel [ Shape {\ngeometry IndexedFaceSet"));
    EXPECT_EQ(2u, Count_Of(one_range, "Shape {"));
    // Densest first: the first face set is level 2's.
    std::string densest = Written([&](FILE *f) { Write_VRML_Face_Set(f, levels[2], 1, 1); });
    EXPECT_EQ(one_range.find("IndexedFaceSet {\n"), one_range.find(densest));
    // Level 0 is the one left out when there are more levels than the ranges can separate.
    EXPECT_EQ(std::string::npos,
              one_range.find(Written([&](FILE *f) { Write_VRML_Face_Set(f, levels[0], 1, 1); })));

    // A base with level 0 only: the single shape.
    Fixture_LOD(s.mesh_object, {10, 20});
    VRML_Reuse_Begin(&vrml);
    std::string mesh = Object(s.mesh_object);
    VRML_Reuse_End(&vrml);
    // A single level leaves nothing to switch between, so the mesh is written and shared as if it
    // had no LOD.
    EXPECT_EQ(std::string::npos, mesh.find("LOD"));
    EXPECT_NE(std::string::npos, mesh.find("geometry DEF Wire_Un_"));

    // A torus gets its own levels without sharing.
    Set_Instance_Dense_Level(s.torus, 1);
    Wireframe *current = s.torus->wireframe;
    Fixture_LOD(s.torus, {5});
    std::string torus = Object(s.torus);
    EXPECT_NE(std::string::npos, torus.find("LOD {\n\trange [ 5 ]\n\tlevel [ Shape {\n"));
    EXPECT_EQ(2u, Count_Of(torus, "IndexedFaceSet"));
    EXPECT_EQ(std::string::npos, torus.find("DEF"));
    // Writing the levels must not replace the wireframe the object currently shows.
    EXPECT_EQ(current, s.torus->wireframe);
}

TEST_F(VRMLExportTest, AliasExpandsItsMacros) {
    ExportFixtureScene s = Build_Export_Scene();
    Export_Fixture_Alias(s.aliased, VRML,
                         "(*transform*)Shape { (*attributes*)(*geometry*)} ] } (x)");
    // The text "(x)" is no macro and has to come through unchanged, parentheses included. The
    // exporter adds the name line and a Group around the expanded text.
    std::string text = Object(s.aliased);
    EXPECT_EQ(
        "# Aliased_1\nGroup { children [\nTransform {\n\tscale 1.000000 1.000000 1.000000\n"
        "\trotation 0.000000 0.000000 1.000000 0.000000\n"
        "\ttranslation 0.000000 -3.000000 0.000000\n"
        "\nchildren [ Transform {\n\tscale 1.000000 1.000000 2.500000\n"
        "\trotation 0.000000 0.000000 1.000000 0.000000\nchildren [\n"
        "Shape { appearance Appearance { material Material {\n\tambientIntensity 1.0\n"
        "\tdiffuseColor 0.45 0.05 0.05\n\tspecularColor 0.225 0.025 0.025\n"
        "\tshininess 0.125\n\ttransparency 0\n} }\ngeometry Sphere {}\n} ] } (x)] }\n\n",
        text);
}

// ---- the real reader ----

TEST_F(VRMLExportTest, WholeSceneIsReadByTovrmlx3d) {
    ExportFixtureScene s = Build_Export_Scene();
    s.light->attributes->intensity = {1, 1, 1};
    s.cylinder->attributes->use_target_text = 1;
    s.spotlight->attributes->invert = 1;
    // The second object makes the file contain a USE for the reader to resolve.
    Fixture_Main(Base_Table_Index(&current_scene, s.blob), "Blob_2");
    Fixture_LOD(s.blob_object, {10, 20});
    ASSERT_TRUE(Dense_Wireframe(s.blob, 2, 1));
    Fixture_LOD(s.torus, {5});
    // Sheared, and mirrored as well: the determinant is 1 * 1 * -2 = -2. The reader therefore sees
    // nested Transform nodes around geometry that had to be mirrored.
    Transform_Instance(
        s.cone, With_Matrix(Rows(Vec(1, 0.5, 0.2), Vec(0, 1, -0.3), Vec(0, 0, -2)), Vec(3, 0, 0)),
        1);
    // The transform macro opens two Transform nodes here, so the alias text has to close its shape
    // and both of them; the exporter closes only its own Group.
    Export_Fixture_Alias(s.aliased, VRML,
                         "(*transform*)Shape { (*attributes*)(*geometry*)} ] } ] }");
    current_scene.scene_file_name = Strdup_Or_Exit("quoted \"name\".kivo");
    int result = 0;
    std::string text = Export("whole.wrl", &result);
    EXPECT_GT(result, 0);
    for (const char *node : {"Box", "Sphere", "Cylinder", "Cone", "SpotLight", "DirectionalLight",
                             "LOD", "USE Wire_Un_", "# Aliased_1"})
        EXPECT_NE(std::string::npos, text.find(node)) << node;
    // This reader knows the LOD's level field only by its later X3D name,
    // children; the file itself must keep VRML 2.0's name.
    EXPECT_NE(std::string::npos, text.find("\tlevel [ "));
    std::string renamed = text;
    // Seven characters are replaced, the tab, the word and the space, leaving the bracket in
    // place. The new text no longer matches, so searching on from the same position comes to an
    // end.
    for (size_t at = renamed.find("\tlevel [ "); at != std::string::npos;
         at = renamed.find("\tlevel [ ", at))
        renamed.replace(at, 7, "\tchildren");
    std::string path = Fixture_Path("whole_x3d_names.wrl");
    FILE *copy = fopen(path.c_str(), "w");
    ASSERT_TRUE(copy);
    fputs(renamed.c_str(), copy);
    fclose(copy);
    std::string messages;
    int outcome = Check_With_Tovrmlx3d(path, &messages);
    // Stands after all checks of the text itself, which therefore count even where the tool is
    // missing.
    if (outcome < 0) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
    EXPECT_EQ(0, outcome) << messages;
}

TEST_F(VRMLExportTest, FailedWriteIsReported) {
    Build_Export_Scene();
    // On Linux this device can be opened but every write to it fails for lack of space. Because
    // stdio buffers, the failure may only show when the data is flushed.
    FILE *full = fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, VRML, *main_window.all_instances);
    testing::internal::CaptureStderr();
    int result = Export_VRML(full, &scene);
    std::string err = testing::internal::GetCapturedStderr();
    // The stream still belongs to the caller after Export_VRML, also when the export has failed.
    fclose(full);
    EXPECT_EQ(0, result);
    // Exactly one message, however many of the writes failed.
    EXPECT_EQ(1u, Count_Of(err, "Error: Write Failed!"));

    ExportFixtureScene s = Build_Export_Scene();
    testing::internal::CaptureStderr();
    // Here the function opens the file by name itself, and the open succeeds, so the failure has
    // to be noticed while writing or closing.
    Export_VRML_Base(s.blob, "/dev/full");
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1u, Count_Of(err, "Error: Write Failed!"));
}

// A mirroring transformation never reaches the browser: the object's own
// geometry is mirrored instead, shared between mirrored objects, and the
// Transform it stands in keeps a positive determinant.
TEST_F(VRMLExportTest, MirroredObjectsKeepTheirFacesOutward) {
    ExportFixtureScene s = Build_Export_Scene();
    ObjectInstance *twin = Fixture_Main(Base_Table_Index(&current_scene, s.mesh), "Mesh_2");
    Transform_Instance(twin, With_Matrix(Diagonal(Vec(-1, 1, 1)), Vec(4, 0, 0)), 1);
    ObjectInstance *third = Fixture_Main(Base_Table_Index(&current_scene, s.mesh), "Mesh_3");
    // Mirrored along y, yet it can share the mesh mirrored along x. Taking that mirror out of
    // diag(1, -2, 1) leaves diag(-1, -2, 1), with determinant 2: a half turn about z with a scale
    // of 2 along y.
    Transform_Instance(third, With_Matrix(Diagonal(Vec(1, -2, 1)), Vec(8, 0, 0)), 1);
    Transform_Instance(s.triangle, With_Matrix(Diagonal(Vec(-1, 1, 1))), 1);
    std::string text = Export("mirrored.wrl");
    size_t at = text.find("# Mesh_2\n");
    ASSERT_NE(std::string::npos, at);
    // An object's text ends with an empty line, so the slice holds Mesh_2 alone and a negative
    // scale elsewhere does not disturb the check.
    std::string twin_text = text.substr(at, text.find("\n\n", at) - at);
    EXPECT_EQ(std::string::npos, twin_text.find("scale -")) << twin_text;
    // Its own definition of the mirrored mesh, which the third object uses.
    EXPECT_NE(std::string::npos, twin_text.find("geometry DEF Wire_Un_")) << twin_text;
    // Skips "DEF " and keeps the name up to the line end, so the same name can be looked for after
    // USE.
    size_t def = twin_text.find("DEF Wire_Un_") + 4;
    std::string name = twin_text.substr(def, twin_text.find('\n', def) - def);
    EXPECT_NE(std::string::npos, text.find("# Mesh_3\n"));
    // Searched from Mesh_3 onwards, so a reference by an earlier object cannot satisfy it.
    EXPECT_NE(std::string::npos, text.find("USE " + name + "\n", text.find("# Mesh_3\n")));
    // The mirrored cube's first corner: the unit cube's (1, 1, 1) at (-1, 1, 1).
    Wireframe *mesh = s.mesh->triangulated_wireframes[0];
    Vector v = mesh->vertices[0];
    char corner[96];
    // Adding 0.0 turns a negative zero into a plain one, which %g would otherwise print as -0.
    snprintf(corner, sizeof corner, "\t\t%g %g %g\n", -v.x + 0.0, v.y, v.z);
    EXPECT_NE(std::string::npos, twin_text.find(corner)) << corner;
    // The triangle's corners are mirrored with it.
    std::string triangle = text.substr(text.find("# Triangle_1\n"));
    // The corners keep their order and only x changes sign: 0.66667 1 0 becomes -0.66667 1 0.
    EXPECT_NE(std::string::npos, triangle.find("point [ 0 0 0 -0.66667 1 0 -1 0 0 ]")) << triangle;
    std::string messages;
    std::string path = Fixture_Path("mirrored_castle.wrl");
    FILE *copy = fopen(path.c_str(), "w");
    ASSERT_TRUE(copy);
    std::string renamed = text;
    for (size_t p = renamed.find("\tlevel [ "); p != std::string::npos;
         p = renamed.find("\tlevel [ ", p))
        renamed.replace(p, 7, "\tchildren");
    fputs(renamed.c_str(), copy);
    fclose(copy);
    int outcome = Check_With_Tovrmlx3d(path, &messages);
    if (outcome >= 0) {
        EXPECT_EQ(0, outcome) << messages;
    }
}

// ---- the prototype ----

TEST_F(VRMLExportTest, PrototypeOfABase) {
    ExportFixtureScene s = Build_Export_Scene();
    std::string plain = Written([&](FILE *f) { Write_VRML_Prototype(f, s.blob, 0, 0); });
    EXPECT_EQ(0u, plain.find("#VRML V2.0 utf8\nWorldInfo {\n\ntitle \"Blob\"\n\tinfo [\n"));
    EXPECT_NE(std::string::npos, plain.find("\t]\n}\n\nPROTO Blob [] {\nShape {\n"));
    // The last two characters have to be the closing brace of the PROTO and its line end.
    EXPECT_EQ(plain.size() - 2, plain.rfind("}\n"));
    // A prototype holds one base written once, so it needs no names for sharing.
    EXPECT_EQ(std::string::npos, plain.find("DEF"));
    EXPECT_EQ(std::string::npos, plain.find("USE"));
    EXPECT_NE(std::string::npos, plain.find("solid FALSE"));
    EXPECT_EQ(std::string::npos, plain.find("normal"));
    std::string solid = Written([&](FILE *f) { Write_VRML_Prototype(f, s.blob, 1, 1); });
    EXPECT_EQ(std::string::npos, solid.find("solid FALSE"));
    EXPECT_NE(std::string::npos, solid.find("\tnormal Normal { vector [\n"));
    EXPECT_NE(std::string::npos, solid.find("\tnormalIndex [\n"));
    // The default surface of the preferences for faces without a record.
    preferences.default_attributes.defined = 1;
    EXPECT_NE(std::string::npos, Written([&](FILE *f) {
                                     Write_VRML_Prototype(f, s.mesh, 0, 0);
                                 }).find("PROTO Mesh [] {\nShape {\nappearance Appearance"));

    // The scene directory wins when there is one, otherwise the second directory is used. The
    // caller frees the result.
    char *name = VRML_Base_Proposed_Name(NULL, "/home/me", "Gear");
    EXPECT_STREQ("/home/me/Gear.wrl", name);
    free(name);
    name = VRML_Base_Proposed_Name("/scenes", "/home/me", "Gear");
    EXPECT_STREQ("/scenes/Gear.wrl", name);
    free(name);

    // Without the floor above nobody asks for options: both off. A name that is
    // no VRML identifier is made into one.
    Replace_String(&s.blob->name, "2 blobs.v1");
    std::string path = Fixture_Path("proto.wrl");
    Export_VRML_Base(s.blob, path.c_str());
    std::string file = Read_Whole_File(path);
    // An identifier may not begin with a digit or contain a space or a dot. "2 blobs.v1" gets an
    // underscore in front and one for each of the other two characters.
    EXPECT_NE(std::string::npos, file.find("PROTO _2_blobs_v1 [] {\n"));
    std::string world = Fixture_Path("use_proto.wrl");
    FILE *f = fopen(world.c_str(), "w");
    ASSERT_TRUE(f);
    fputs(file.c_str(), f);
    // A PROTO only declares a node type, so an instance is added to make the reader build the
    // geometry as well.
    fputs("_2_blobs_v1 {}\n", f);
    fclose(f);
    std::string messages;
    int outcome = Check_With_Tovrmlx3d(world, &messages);
    if (outcome < 0) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
    EXPECT_EQ(0, outcome) << messages;
    // An unwritable file name writes nothing and says why.
    testing::internal::CaptureStderr();
    // The directory does not exist, so opening fails and the system's own error text is expected,
    // not the message for a failed write.
    Export_VRML_Base(s.blob, "/nonexistent-dir/x.wrl");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: No such file or directory\n");
}

// What the file selector was asked, and the file it gives (empty: cancel).
std::string chooser_asked;
// The chooser is a plain function without a data argument, so the test talks to it through these
// two variables.
std::string chooser_gives;

// Stands in for the file selector: it records the question, then opens the prepared name. On a
// cancel it returns NULL and leaves chosen alone; otherwise chosen receives a heap copy that the
// caller takes over.
FILE *Choose_Test_File(const char *proposed, const char *prompt, const char *mode, char **chosen) {
    chooser_asked = std::string(proposed) + "|" + prompt + "|" + mode;
    if (chooser_gives.empty()) return NULL;
    *chosen = Strdup_Or_Exit(chooser_gives.c_str());
    return Replace_File_Open(chooser_gives.c_str());
}

// Switches on both options, the opposite of what an export without hooks uses, so the result shows
// that the answers were taken over.
void Both_Options_On(unsigned char *solid, unsigned char *normals) {
    *solid = 1;
    *normals = 1;
}

TEST_F(VRMLExportTest, PrototypeFileAndOptionsAreAskedAbove) {
    ExportFixtureScene s = Build_Export_Scene();
    // With a null buffer getcwd allocates the string, hence the free once the proposed name is
    // built.
    char *cwd = getcwd(NULL, 0);
    ASSERT_TRUE(cwd);
    std::string proposed =
        std::string(preferences.scene_directory ? preferences.scene_directory : cwd) + "/Blob.wrl";
    free(cwd);
    // Nobody to choose a file: nothing is written.
    Export_VRML_Base(s.blob, NULL);
    // Neither a name nor a chooser is given, so even the proposed name must not be written as a
    // fallback.
    EXPECT_EQ(-1, access(proposed.c_str(), F_OK));

    // Static, so the table remains valid for as long as the hooks are installed.
    static const VRMLBaseExportHooks hooks = {Choose_Test_File, Both_Options_On};
    Set_VRML_Base_Export_Hooks(&hooks);
    chooser_gives = Fixture_Path("chosen.wrl");
    Export_VRML_Base(s.blob, NULL);
    EXPECT_EQ(proposed + "|Export to:|w", chooser_asked);
    std::string text = Read_Whole_File(chooser_gives);
    EXPECT_NE(std::string::npos, text.find("PROTO Blob [] {\n"));
    EXPECT_EQ(std::string::npos, text.find("solid FALSE"));
    EXPECT_NE(std::string::npos, text.find("\tnormal Normal { vector [\n"));
    // A cancel writes nothing.
    chooser_gives.clear();
    // Removes the file of the successful export, otherwise its presence would hide whether the
    // cancelled one wrote anything.
    remove(Fixture_Path("chosen.wrl").c_str());
    Export_VRML_Base(s.blob, NULL);
    EXPECT_EQ(-1, access(Fixture_Path("chosen.wrl").c_str(), F_OK));
    // The hooks are global, so they are taken out again to keep later exports from asking this
    // test's chooser.
    Set_VRML_Base_Export_Hooks(NULL);
}

}  // namespace
