// The generators of the denser wireframe levels: counts per level, numbering,
// orientation of every face, and the sphere's edge-midpoint bookkeeping.
#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <string>

#include "objects/dense_wireframes.h"
#include "objects/density.h"
#include "objects/unit_wireframes.h"
#include "objects/wireframe.h"

namespace {

// The generators' lambdas fill this by position, so the field order matters. Vertices numbered
// from real upwards are reference vertices, which count in vertices but not in real.
struct Counts {
    int vertices, real, normals, faces;
};

// The tests also use name as a key to treat the sphere and the torus specially. The caller of make
// owns the wireframe it returns and frees it.
struct GeneratorCase {
    const char *name;
    std::function<Wireframe *(int)> make;
    std::function<Counts(int)> expected;
};

// Points around one ring: 8 at level 0, 16 at level 1, 32 at level 2.
int Ring(int level) { return 1 << (level + 3); }

// Sphere level L comes from the chain NULL -> level 1 -> level 2 ...
Wireframe *Sphere_Level(int level) {
    // The loop below starts at 2, so any level under 1 also yields the level 1 mesh. There is no
    // level 0 here, which is why the face test skips that case for the sphere.
    Wireframe *w = Sphere_Subdivide(1, NULL);
    Wireframe_Build_Edges(w);
    for (int l = 2; l <= level; l++) {
        // Splitting w needs its edge table, because each midpoint's index is recorded in the edge
        // it splits. So edges are built on every mesh before it becomes the input of the next
        // step.
        Wireframe *next = Sphere_Subdivide(l, w);
        Wireframe_Build_Edges(next);
        // The coarser mesh can go only now, after next has been made from its vertices and edges.
        Free_Wireframe(w);
        w = next;
    }
    // The result has its edge table built, unlike what the other five makers return.
    return w;
}

std::vector<GeneratorCase> Cases() {
    return {
        {"cylinder", Cylinder_Wireframe,
         [](int l) {
             // Two rims of n points plus three reference vertices. Normals are one per rim point
             // and one per cap, and faces are n sides and two caps. Level 1 has n = 16, giving 35,
             // 32, 34 and 18.
             int n = Ring(l);
             return Counts{2 * n + 3, 2 * n, 2 * n + 2, n + 2};
         }},
        {"cone", Cone_Wireframe,
         [](int l) {
             // A rim of n points and the apex are real, followed by two reference vertices. Faces
             // are n side triangles and the base, so level 1 gives 19, 17, 17 and 17.
             int n = Ring(l);
             return Counts{n + 3, n + 1, n + 1, n + 1};
         }},
        {"spotlight", Spotlight_Wireframe,
         [](int l) {
             // The aim point and the apex join the n rim points as real vertices, with one
             // reference vertex after them. A single normal entry serves all n triangles.
             int n = Ring(l);
             return Counts{n + 3, n + 2, 1, n};
         }},
        {"torus", Torus_Wireframe,
         [](int l) {
             // The grid closes on itself in both directions, so points, normals and four-sided
             // faces all number n * n. The one extra vertex is the centre: 257 vertices at level
             // 1.
             int n = Ring(l);
             return Counts{n * n + 1, n * n, n * n, n * n};
         }},
        {"bezier", Bezier_Wireframe,
         [](int l) {
             // b is the number of cells along a side and g the number of grid points. Level 1 has
             // b = 8 and g = 81, so 81 + 17 = 98 vertices, and two triangles per cell make 128
             // faces.
             int b = 1 << (l + 2);
             int g = (b + 1) * (b + 1);
             return Counts{g + 17, g, g, 2 * b * b};
         }},
        {"sphere", Sphere_Level,
         [](int l) {
             // A closed triangle mesh has V = 2 + F / 2. At level 1 the 128 faces give r = 2 + 64
             // = 66 real vertices, and the centre makes 67.
             int r = 2 + (1 << (2 * (l + 2)));
             return Counts{r + 1, r, r, 2 * (1 << (2 * (l + 2)))};
         }},
    };
}

TEST(DenseGenerators, CountsPerLevel) {
    for (const GeneratorCase &c : Cases()) {
        for (int level = 1; level <= 3; level++) {
            // The cases share the same checks, so the trace is what tells a failing shape and
            // level apart.
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
            Wireframe *w = c.make(level);
            Counts e = c.expected(level);
            EXPECT_EQ(w->num_vertices, e.vertices);
            EXPECT_EQ(w->num_real_vertices, e.real);
            EXPECT_EQ(w->num_vertex_normals, e.normals);
            EXPECT_EQ(w->num_faces, e.faces);
            EXPECT_EQ(w->attributes, nullptr);
            EXPECT_EQ(w->num_attributes, 0);
            Free_Wireframe(w);
        }
    }
}

TEST(DenseGenerators, LevelOneFiguresAndLevelZeroOfTorusAndBezier) {
    // Literal figures check the generators independently of the formulas in Cases(). All the
    // wireframes are built while the table is initialised, and the loop frees each after its row
    // is checked.
    struct {
        Wireframe *w;
        int vertices, faces;
    } table[] = {
        {Cylinder_Wireframe(1), 35, 18},      {Cone_Wireframe(1), 19, 17},
        {Torus_Wireframe(1), 257, 256},       {Bezier_Wireframe(1), 98, 128},
        {Sphere_Subdivide(1, NULL), 67, 128}, {Torus_Wireframe(0), 65, 64},
        {Bezier_Wireframe(0), 42, 32},
    };
    for (auto &row : table) {
        EXPECT_EQ(row.w->num_vertices, row.vertices);
        EXPECT_EQ(row.w->num_faces, row.faces);
        Free_Wireframe(row.w);
    }
}

// Every face is valid, carries the unit normal that its corners give by the
// clockwise rule, and no edge joins two reference vertices.
TEST(DenseGenerators, FacesAreValidAndNormalsFollowCornerRule) {
    for (const GeneratorCase &c : Cases()) {
        for (int level = 0; level <= 2; level++) {
            // Sphere_Level(0) would return the level 1 mesh, so this pass would only test the same
            // mesh twice.
            if (std::string(c.name) == "sphere" && level == 0) continue;
            SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(level));
            Wireframe *w = c.make(level);
            // Building edges is left to the caller. Sphere_Level does it for its own chain, so the
            // sphere alone arrives with a table.
            EXPECT_EQ(w->edges == nullptr, std::string(c.name) != "sphere");
            // Whatever the number of reference vertices, the last vertex is the centre, at the
            // origin.
            Vector centre = w->vertices[w->num_vertices - 1];
            EXPECT_EQ(centre.x, 0.0);
            EXPECT_EQ(centre.y, 0.0);
            EXPECT_EQ(centre.z, 0.0);
            // Geometric misfits are counted and reported once per mesh, so one wrong rule does not
            // print a failure for each face.
            int bad = 0;
            for (int f = 0; f < w->num_faces; f++) {
                const Face &face = w->faces[f];
                EXPECT_EQ(face.attributes, nullptr);
                for (int k = 0; k < face.num_vertices; k++) {
                    int a = face.vertex_indices[k],
                        b = face.vertex_indices[(k + 1) % face.num_vertices];
                    // These are assertions that stop the test, since the indices are used below to
                    // read the vertex array.
                    ASSERT_GE(a, 0);
                    ASSERT_LT(a, w->num_vertices);
                    ASSERT_GE(face.normal_indices[k], 0);
                    ASSERT_LT(face.normal_indices[k], w->num_vertex_normals);
                    // An edge with one reference end is accepted; it counts as bad when both ends
                    // are reference vertices.
                    if (a >= w->num_real_vertices && b >= w->num_real_vertices) bad++;
                }
                Vector rule =
                    Face_Normal_From_Corners(w->vertices, face.vertex_indices, face.num_vertices);
                // The stored normal and the one derived from the corners must agree in direction
                // as well as axis: a face with reversed corners would differ by a vector of length
                // 2.
                if (VMod(VSub(rule, face.normal)) > 1e-9) bad++;
                if (fabs(VMod(face.normal) - 1.0) > 1e-12) bad++;
            }
            EXPECT_EQ(bad, 0);
            Free_Wireframe(w);
        }
    }
}

// Face normals of the closed convex shapes point away from the solid.
TEST(DenseGenerators, NormalsPointOutward) {
    const char *names[] = {"cylinder", "cone", "sphere", "torus"};
    for (const GeneratorCase &c : Cases()) {
        bool wanted = false;
        // The spotlight and the bezier patch are left out by this list.
        for (const char *n : names) wanted |= std::string(c.name) == n;
        if (!wanted) continue;
        SCOPED_TRACE(c.name);
        Wireframe *w = c.make(1);
        for (int f = 0; f < w->num_faces; f++) {
            const Face &face = w->faces[f];
            Vector centroid = Vec(0, 0, 0);
            for (int k = 0; k < face.num_vertices; k++)
                centroid = VAdd(centroid, w->vertices[face.vertex_indices[k]]);
            // The mean of the corners stands for the position of the face. For a cap or a base it
            // is the middle of the polygon.
            centroid = VScale(1.0 / face.num_vertices, centroid);
            Vector inside = Vec(0, 0, 0);
            // The origin will not do for a torus: near (1, 0, 0) on the inner side the normal is
            // about (-1, 0, 0), and its product with the centroid is negative. Measured from (2,
            // 0, 0) on the tube's centre line the product is about 1.
            if (std::string(c.name) == "torus") {  // the centre line of the tube
                double d = sqrt(centroid.x * centroid.x + centroid.y * centroid.y);
                inside = Vec(2 * centroid.x / d, 2 * centroid.y / d, 0);
            }
            ASSERT_GT(VDot(face.normal, VSub(centroid, inside)), 0.0) << "face " << f;
        }
        Free_Wireframe(w);
    }
}

TEST(DenseGenerators, CylinderAndConeNumbering) {
    Wireframe *cyl = Cylinder_Wireframe(1);
    // Sixteen points make steps of 2 pi / 16 = pi / 8, so vertex 1 is one step round from the x
    // axis.
    EXPECT_NEAR(cyl->vertices[1].x, cos(M_PI / 8), 1e-15);
    EXPECT_NEAR(cyl->vertices[1].y, sin(M_PI / 8), 1e-15);
    EXPECT_EQ(cyl->vertices[1].z, 1.0);
    // The rim at z = 1 takes numbers 0 to 15 and the rim at z = -1 takes 16 to 31, so vertex 17
    // lies straight below vertex 1.
    EXPECT_EQ(cyl->vertices[17].z, -1.0);
    // The last side is where the numbering wraps: its second and third corners return to 0 and 16,
    // the first points of the two rims, instead of running on to 16 and 32.
    const Face &side = cyl->faces[15];
    ASSERT_EQ(side.num_vertices, 4);
    EXPECT_EQ(side.vertex_indices[0], 15);
    EXPECT_EQ(side.vertex_indices[1], 0);
    EXPECT_EQ(side.vertex_indices[2], 16);
    EXPECT_EQ(side.vertex_indices[3], 31);
    EXPECT_EQ(cyl->faces[16].num_vertices, 16);
    // The caps begin at 15 and 16, and their normals 32 and 33 follow the 32 rim normals.
    EXPECT_EQ(cyl->faces[16].vertex_indices[0], 15);
    EXPECT_EQ(cyl->faces[16].normal_indices[0], 32);
    EXPECT_EQ(cyl->faces[17].vertex_indices[0], 16);
    EXPECT_EQ(cyl->faces[17].normal_indices[0], 33);
    Free_Wireframe(cyl);

    Wireframe *cone = Cone_Wireframe(1);
    const Face &last = cone->faces[15];
    // Vertex 16 is the apex. Normals run one behind the rim vertices: vertex 0 uses normal 15 and
    // vertex 1 uses normal 0, while the apex corner repeats the normal of the first corner.
    EXPECT_EQ(last.vertex_indices[0], 0);
    EXPECT_EQ(last.vertex_indices[1], 1);
    EXPECT_EQ(last.vertex_indices[2], 16);
    EXPECT_EQ(last.normal_indices[0], 15);
    EXPECT_EQ(last.normal_indices[1], 0);
    EXPECT_EQ(last.normal_indices[2], 15);
    for (int k = 0; k < 16; k++) EXPECT_NEAR(VMod(cone->vertex_normals[k]), 1.0, 1e-15);
    Free_Wireframe(cone);
}

TEST(DenseGenerators, TorusAndBezierGrids) {
    Wireframe *torus = Torus_Wireframe(0);
    // Level 0 is 8 by 8, with the step around the tube varying fastest. Vertex 0 is the outermost
    // point, 2 + 1 = 3 from the axis.
    EXPECT_NEAR(torus->vertices[0].x, 3.0, 1e-15);
    EXPECT_NEAR(torus->vertices[4].x, 1.0, 1e-15);  // theta = pi: the inner side
    // Two steps of 45 degrees reach the top of the tube.
    EXPECT_NEAR(torus->vertices[2].z, 1.0, 1e-15);
    // 9 = 8 * 1 + 1 is one step along both angles: the distance from the axis is 2 + 0.707, and
    // its x share is 0.707 of that, about 1.914.
    EXPECT_NEAR(torus->vertices[9].x, (2 + sqrt(0.5)) * sqrt(0.5), 1e-15);
    // Face 63 sits at step 7 of both angles, so it wraps both ways: 56 is the start of the same
    // tube circle, and 0 and 7 belong to the first circle.
    const Face &wrap = torus->faces[63];
    EXPECT_EQ(wrap.vertex_indices[0], 63);
    EXPECT_EQ(wrap.vertex_indices[1], 56);
    EXPECT_EQ(wrap.vertex_indices[2], 0);
    EXPECT_EQ(wrap.vertex_indices[3], 7);
    Free_Wireframe(torus);

    Wireframe *bez = Bezier_Wireframe(0);
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) {
            // Five points 0.5 apart span 0 to 2 on each axis, with y varying fastest. Vertex 7 = 5
            // * 1 + 2 is at (0.5, 1).
            EXPECT_DOUBLE_EQ(bez->vertices[5 * i + j].x, 0.5 * i);
            EXPECT_DOUBLE_EQ(bez->vertices[5 * i + j].y, 0.5 * j);
        }
    // The 17 reference vertices after the 25 grid points are all at the origin.
    for (int i = 25; i < 42; i++) EXPECT_EQ(VMod(bez->vertices[i]), 0.0);
    // The first cell has corners 0, 1, 5 and 6. Face 1 is its second triangle, so both triangles
    // of a cell are adjacent in the face list.
    EXPECT_EQ(bez->faces[1].vertex_indices[0], 1);
    EXPECT_EQ(bez->faces[1].vertex_indices[1], 6);
    EXPECT_EQ(bez->faces[1].vertex_indices[2], 5);
    Free_Wireframe(bez);
}

// Finer spotlights keep the numbers that level 0 and the exporters read:
// rim point 0 at vertex 0, the aim point at 8, the apex at 9.
TEST(DenseGenerators, SpotlightKeepsLevelZeroVertexNumbers) {
    Wireframe *base = Spotlight_Base_Wireframe();
    for (int level = 1; level <= 3; level++) {
        SCOPED_TRACE(level);
        Wireframe *w = Spotlight_Wireframe(level);
        // Vertices 8 and 9 interrupt the rim numbering: the eight old rim points keep 0 to 7 and
        // the added ones start at 10, so at level 1 the rim is 0 to 7 and 10 to 17.
        for (int i = 0; i < 10; i++)
            EXPECT_LT(VMod(VSub(w->vertices[i], base->vertices[i])), 1e-14) << i;
        int n = Ring(level);
        // Every rim vertex lies on the unit circle at z = -1, each used by exactly two faces.
        std::vector<int> uses(w->num_vertices, 0);
        for (int f = 0; f < w->num_faces; f++) {
            // Each triangle starts at the apex, so the other two corners are the rim points
            // counted in uses.
            EXPECT_EQ(w->faces[f].vertex_indices[0], 9);
            uses[w->faces[f].vertex_indices[1]]++;
            uses[w->faces[f].vertex_indices[2]]++;
        }
        for (int i = 0; i < w->num_real_vertices; i++) {
            if (i == 8 || i == 9) continue;
            // Two uses per rim point mean that each is shared by two neighbouring triangles,
            // although the numbers do not follow the order round the circle.
            EXPECT_EQ(uses[i], 2) << i;
            EXPECT_NEAR(hypot(w->vertices[i].x, w->vertices[i].y), 1.0, 1e-15);
            EXPECT_EQ(w->vertices[i].z, -1.0);
        }
        // The aim point is a real vertex but no triangle touches it.
        EXPECT_EQ(uses[8], 0);
        EXPECT_EQ(w->num_real_vertices, n + 2);
        Free_Wireframe(w);
    }
    Free_Wireframe(base);
}

TEST(DenseGenerators, OctahedronAndSphereLevelOne) {
    Wireframe *octa = Octahedron_Wireframe();
    EXPECT_EQ(octa->num_real_vertices, 18);
    EXPECT_EQ(octa->num_faces, 32);
    ASSERT_NE(octa->edges, nullptr);
    // 32 triangles with each edge shared by two give 3 * 32 / 2 = 48 edges. The table is already
    // there without a call to Wireframe_Build_Edges.
    EXPECT_EQ(Edge_Table_Count(octa->edges, octa->num_real_vertices), 48);
    Free_Wireframe(octa);

    Wireframe *s = Sphere_Subdivide(1, NULL);
    // 66 is the octahedron's 18 vertices plus one for each of its 48 edges.
    EXPECT_EQ(s->num_real_vertices, 66);
    for (int i = 0; i < 66; i++) {
        EXPECT_NEAR(VMod(s->vertices[i]), 1.0, 1e-15);
        // On a unit sphere about the origin, position and normal are the same vector, so equality
        // is exact here.
        EXPECT_EQ(VMod(VSub(s->vertex_normals[i], s->vertices[i])), 0.0);
    }
    // A closed mesh: every edge is shared by two triangles, so there are 3F/2 of them.
    Wireframe_Build_Edges(s);
    EXPECT_EQ(Edge_Table_Count(s->edges, s->num_real_vertices), 192);
    Free_Wireframe(s);
}

TEST(DenseGenerators, SubdivisionLeavesMidpointIndicesInPreviousEdges) {
    Wireframe *one = Sphere_Level(1);
    Wireframe *two = Sphere_Subdivide(2, one);
    // One new vertex is added per level 1 edge: 66 + 192 = 258, which is also 2 + 4 to the fourth
    // power.
    EXPECT_EQ(two->num_real_vertices, 66 + 192);
    std::vector<bool> seen(two->num_vertices, false);
    // An edge is stored under one of its two ends, so this double loop meets each once. Were it
    // stored under both, the seen check would fail on the second visit.
    for (int a = 0; a < one->num_real_vertices; a++)
        for (int e = 0; e < one->edges[a].num_edges; e++) {
            const Edge &edge = one->edges[a].edges[e];
            // New vertices are numbered after the 66 old ones, so data must fall in 66 to 257.
            ASSERT_GE(edge.data, 66);
            ASSERT_LT(edge.data, 66 + 192);
            EXPECT_FALSE(seen[edge.data]) << "midpoint shared by two edges";
            seen[edge.data] = true;
            // The midpoint of a chord lies inside the sphere, and VUnit pushes it out to the
            // surface. It also makes halving the sum unnecessary.
            Vector mid = VUnit(VAdd(one->vertices[a], one->vertices[edge.endpoint]));
            EXPECT_LT(VMod(VSub(two->vertices[edge.data], mid)), 1e-15);
        }
    // Old vertices keep both number and exact position, which lets indices from a coarser level
    // stay valid in a finer one.
    for (int i = 0; i < 66; i++) EXPECT_EQ(VMod(VSub(two->vertices[i], one->vertices[i])), 0.0);
    Free_Wireframe(one);
    Free_Wireframe(two);
}

TEST(DenseGenerators, EdgeMidpointHandsOutOnceThenFinds) {
    EdgeTable t = Edge_Table_Create(3);
    // The -1 marks an edge whose midpoint has no number yet.
    Edge_Table_Add(t, 0, 2)->data = -1;
    // The first request stores the offered number 10. The second names the ends in the other order
    // and offers 11, yet gets 10, so two triangles sharing an edge share its midpoint.
    EXPECT_EQ(Edge_Midpoint(t, 2, 0, 10), 10);
    EXPECT_EQ(Edge_Midpoint(t, 0, 2, 11), 10);
    Edge_Table_Free(t, 3);
}

TEST(DenseGenerators, LevelsOutsideTheBoundAreClamped) {
    Wireframe *top = Cylinder_Wireframe(MAX_DENSITY_LEVEL);
    Wireframe *over = Cylinder_Wireframe(MAX_DENSITY_LEVEL + 20);
    Wireframe *under = Torus_Wireframe(-3);
    EXPECT_EQ(over->num_vertices, top->num_vertices);
    // A negative level is raised to 0, where the torus has 64 grid points and the centre.
    EXPECT_EQ(under->num_vertices, 65);
    Free_Wireframe(top);
    Free_Wireframe(over);
    Free_Wireframe(under);
}

}  // namespace
