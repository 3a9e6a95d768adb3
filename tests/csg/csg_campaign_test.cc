// A seeded random campaign of the operations people model with: identical
// operands, a shape and its copy moved along a face or turned, flush faces
// and caps, a shape inside another touching it, concentric shapes of
// different density, chains that reuse their results, all at scales from
// 1e-6 to 1e9 and stretched unevenly. Every result must be a closed,
// outward solid whose volume is within 1e-9 (of the operands' volume) of the
// exact one, which the exact-geometry library's corefinement with exact
// arithmetic gives on the very same triangles.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <iterator>
#include <exception>
#include <random>
#include <string>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#pragma GCC diagnostic pop

#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "csg_exact_pieces.h"
#include "csg_self_crossing.h"
#include "objects/model_test_fixture.h"

namespace {

using exact_pieces::Exact;
using exact_pieces::ExactMesh;
using exact_pieces::To_Exact_Mesh;

#if defined(__SANITIZE_ADDRESS__)
const bool SANITIZED = true;
#else
const bool SANITIZED = false;
#endif

// The vertices of an exact result where solids touch at a point: those the
// library's result holds as one, and points it holds twice.
int Exact_Pinches(const ExactMesh &out) {
    int pinched = 0;
    std::vector<Exact::Point_3> points;
    for (auto v : out.vertices()) {
        pinched += CGAL::Polygon_mesh_processing::is_non_manifold_vertex(v, out);
        points.push_back(out.point(v));
    }
    std::sort(points.begin(), points.end());
    for (size_t i = 1; i < points.size(); i++) pinched += points[i] == points[i - 1];
    return pinched;
}

enum Oracle { EXACT_SOLID, BY_PIECES, NO_MANIFOLD, NOT_JUDGED };

// The exact volume of a op b, rounded once, and whether the exact result
// may have solids touching at a point. NO_MANIFOLD when the exact result is
// no manifold solid; NOT_JUDGED (with why) when the library cannot take the
// operands.
Oracle Exact_Volume(const MeshView &a, const MeshView &b, int op, double *volume, bool *pinched,
                    std::string *why) {
    // An operand in which solids touch at a point (an earlier result) is
    // no surface the library's corefinement takes: it is judged piece by
    // piece, and its touching point may stay in the result.
    for (const MeshView *m : {&a, &b}) {
        std::vector<std::array<int, 3>> fan;
        int pinches = 0;
        if (!crossing_check::Fans(*m, &fan, &pinches)) {
            *why = "an operand is no closed surface";
            return NOT_JUDGED;
        }
        if (pinches) {
            *pinched = true;
            return exact_pieces::Volume_By_Pieces(a, b, op, volume, why) ? BY_PIECES : NOT_JUDGED;
        }
    }
    ExactMesh ea = To_Exact_Mesh(a), eb = To_Exact_Mesh(b), out;
    namespace PMP = CGAL::Polygon_mesh_processing;
    bool made;
    try {
        made = exact_pieces::Corefine(ea, eb, op, &out);
    } catch (const std::exception &e) {
        *why = std::string("the library failed: ") + e.what();
        return NOT_JUDGED;
    }
    if (!made) return NO_MANIFOLD;
    *pinched = Exact_Pinches(out) > 0;
    *volume = out.number_of_faces() ? CGAL::to_double(PMP::volume(out)) : 0.0;
    return EXACT_SOLID;
}

// A shape in the case's own frame: type, level, a turn about z by angle,
// sizes along the axes and where its centre goes.
struct Shape {
    int type;
    int level;
    double angle;
    Vector size;
    Vector at;
};

// The frame every shape of a case is put in: a scale on each axis, then a
// turn (angles about x, y and z in degrees).
struct Frame {
    const char *name;
    Vector scale;
    Vector turn;
};

const Frame frames[] = {
    {"x1", {1, 1, 1}, {0, 0, 0}},
    {"x1e-6", {1e-6, 1e-6, 1e-6}, {0, 0, 0}},
    {"x1e6", {1e6, 1e6, 1e6}, {0, 0, 0}},
    {"x1e9", {1e9, 1e9, 1e9}, {0, 0, 0}},
    {"stretch", {1e6, 1, 1e-6}, {0, 0, 0}},
    {"uneven", {3, 1, 0.25}, {0, 0, 0}},
    {"turned", {1e3, 1e3, 1e3}, {30, 20, 10}},
};
const int FRAMES = (int)(sizeof frames / sizeof frames[0]);

Matrix Frame_Matrix(const Frame &f) { return Stretched_Then_Turned(f.scale, f.turn); }

Transformation Placed(const Shape &s, const Frame &f) {
    double c = cos(s.angle), n = sin(s.angle);
    Matrix own;
    own.x = Vec(c * s.size.x, -n * s.size.y, 0);
    own.y = Vec(n * s.size.x, c * s.size.y, 0);
    own.z = Vec(0, 0, s.size.z);
    Matrix frame = Frame_Matrix(f);
    Transformation t;
    t.matrix = Matrix_Multiply(frame, own);
    t.displacement = MVMul(frame, s.at);
    return t;
}

const char *const op_names[3] = {"union", "intersection", "difference"};

class CSGCampaignTest : public ModelTest {
protected:
    // The verdicts: judged against the exact result of the whole operands
    // or, where an operand's solids touch at a point, of its pieces; no
    // manifold exact result; a sliver thinner than doubles refused; refused
    // where the pieces tell the volume but not whether it is a manifold
    // solid; not judged.
    int ran = 0, judged = 0, by_pieces = 0, not_manifold = 0, slivers = 0, not_judged = 0;
    int refused_by_pieces = 0;
    // Results in which solids touch at a point (as their exact results do),
    // and those of them whose triangles cross: rounding can fold the sheets
    // that meet at such a point, or at a neck a rounding wide, through each
    // other.
    int pinched = 0, crossing_at_touch = 0;
    std::vector<std::string> unjudged, crossing_touch;
    std::string judging;
    void TearDown() override {
        printf(
            "[ campaign ] %d operations: %d judged against the exact result (%d of them piece by "
            "piece), %d with no manifold exact result, %d slivers refused, %d refused on operands "
            "judged piece by piece, %d not judged; %d results with solids touching at a point, "
            "%d of these crossing themselves there\n",
            ran, judged, by_pieces, not_manifold, slivers, refused_by_pieces, not_judged, pinched,
            crossing_at_touch);
        for (const std::string &u : unjudged) printf("[ campaign ] left open: %s\n", u.c_str());
        for (const std::string &u : crossing_touch)
            printf("[ campaign ] crosses where solids touch: %s\n", u.c_str());
        ModelTest::TearDown();
    }

    // A result no two triangles of which meet other than at the corners and
    // the edge they share: one that does is no solid the next operation or
    // a renderer can take. Solids may touch at a point only where the exact
    // result's may.
    void Expect_No_Crossing(const MeshView &m, bool may_touch) {
        int pinches = 0;
        std::string fault = crossing_check::Crossing_Fault(m, &pinches);
        if (!may_touch) {
            EXPECT_EQ(pinches, 0) << "solids touching at a point";
        }
        if (pinches) {
            pinched++;
            crossing_at_touch += !fault.empty();
            if (!fault.empty()) crossing_touch.push_back(judging + ": " + fault);
        }
        EXPECT_EQ(fault, "");
    }

    CSGPolyhedron *Make_Shape(const Shape &s, const Frame &f) {
        ObjectInstance *instance = Make(s.type, "shape");
        EXPECT_TRUE(Transform_Instance(instance, Placed(s, f), 1));
        return Instance_To_CSG(instance, s.level);
    }

    // One operation judged against the exact one; the result (NULL where
    // the engine refused) is the caller's.
    CSGPolyhedron *Judge(const CSGPolyhedron *a, const CSGPolyhedron *b, int op,
                         const std::string &name, const Frame *convex = nullptr) {
        SCOPED_TRACE(name + " " + op_names[op]);
        judging = name + " " + op_names[op];
        ran++;
        MeshView ma = View_Of(a), mb = View_Of(b);
        double exact = 0;
        // The same triangles twice: the answer is known (and the library's
        // corefinement of a mesh with itself does not end).
        Oracle oracle = EXACT_SOLID;
        bool may_touch = true;
        std::string why;
        if (a == b)
            exact = op == DIFFERENCE ? 0 : Volume(ma);
        else if (convex)
            exact = Convex_Operation_Volume(ma, mb, op);
        else
            oracle = Exact_Volume(ma, mb, op, &exact, &may_touch, &why);
        testing::internal::CaptureStderr();
        CSGPolyhedron *r =
            CSG_Combine(const_cast<CSGPolyhedron *>(a), const_cast<CSGPolyhedron *>(b), op);
        std::string complaint = testing::internal::GetCapturedStderr();
        if (oracle == NO_MANIFOLD || oracle == NOT_JUDGED) {
            // Only where the exact result is no manifold solid may the
            // engine refuse; what it gives is closed.
            if (oracle == NO_MANIFOLD) {
                not_manifold++;
            } else {
                not_judged++;
                unjudged.push_back(name + " " + op_names[op] + ": " + why);
            }
            if (r) {
                EXPECT_EQ(Closedness_Fault(View_Of(r)), "");
                Expect_No_Crossing(View_Of(r), true);
            }
            return r;
        }
        double size = fabs(Volume(ma)) + fabs(Volume(mb));
        // A sliver thinner than doubles hold (a solid less its copy turned
        // by a right angle, whose corners round back onto its own) may be
        // refused: nothing of it survives rounding.
        if (!r && fabs(exact) <= 1e-9 * size) {
            slivers++;
            return r;
        }
        // Piece by piece the exact volume is known, but not whether the
        // exact result is a manifold solid: a refusal there is listed.
        if (!r && oracle == BY_PIECES) {
            refused_by_pieces++;
            char volumes[96];
            snprintf(volumes, sizeof volumes, "%.6g of operands %.6g and %.6g", exact, Volume(ma),
                     Volume(mb));
            unjudged.push_back(name + " " + op_names[op] + ": refused; exact volume " + volumes);
            return r;
        }
        judged++;
        by_pieces += oracle == BY_PIECES;
        EXPECT_NE(r, nullptr) << complaint << "exact " << exact << " of operands " << Volume(ma)
                              << " " << Volume(mb);
        if (!r) return r;
        EXPECT_EQ(complaint, "");
        MeshView m = View_Of(r);
        EXPECT_EQ(Closedness_Fault(m), "");
        Expect_No_Crossing(m, may_touch);
        EXPECT_NEAR(Volume(m), exact, 1e-9 * size)
            << "exact " << exact << " of operands " << Volume(ma) << " " << Volume(mb);
        return r;
    }

    int Chain(int c);

    void Pair(const Shape &a, const Shape &b, const Frame &f, const std::string &name,
              int op = -1, bool convex_oracle = false) {
        CSGPolyhedron *pa = Make_Shape(a, f), *pb = Make_Shape(b, f);
        ASSERT_TRUE(pa && pb);
        for (int o = 0; o < 3; o++) {
            if (op >= 0 && o != op) continue;
            Free_CSG_Polyhedron(
                Judge(pa, pb, o, name + " " + f.name, convex_oracle ? &f : nullptr));
        }
        Free_CSG_Polyhedron(pa);
        Free_CSG_Polyhedron(pb);
    }
};

const Vector UNIT = {1, 1, 1};
const Vector ORIGIN = {0, 0, 0};

struct Named {
    const char *name;
    Shape a, b;
    int op;
    int frame;
};
const double QUARTER = 1.5707963267948966;

class CSGCampaignFrameTest : public CSGCampaignTest, public testing::WithParamInterface<int> {};

// The cases the engine was seen to fail, at the levels seen, in every frame
// (smaller on the sanitizer build, which takes each case in the frame it was
// seen at and in two others).
TEST_P(CSGCampaignFrameTest, OperationsOnCopiesFlushFacesAndConcentricShapes) {
    const int frame = GetParam();
    const int big = SANITIZED ? 2 : 5, mid = SANITIZED ? 2 : 3;
    const Named named[] = {
        {"sphere minus itself turned 90 degrees",
         {sphere_obj, mid, 0, UNIT, ORIGIN},
         {sphere_obj, mid, QUARTER, UNIT, ORIGIN},
         DIFFERENCE,
         0},
        {"cube minus cone in its frame",
         {cube_obj, 0, 0, UNIT, ORIGIN},
         {cone_obj, 1, 0, UNIT, ORIGIN},
         DIFFERENCE,
         0},
        {"cylinder minus a copy turned 1e-5, stretched",
         {cylinder_obj, 2, 0, UNIT, ORIGIN},
         {cylinder_obj, 2, 1e-5, UNIT, ORIGIN},
         DIFFERENCE,
         4},
        {"cone minus itself moved half its width",
         {cone_obj, mid, 0, UNIT, ORIGIN},
         {cone_obj, mid, 0, UNIT, {0.5, 0, 0}},
         DIFFERENCE,
         2},
        {"cube minus a torus deep inside",
         {cube_obj, 0, 0, UNIT, ORIGIN},
         {torus_obj, 2, 0, {0.4, 0.4, 0.4}, ORIGIN},
         DIFFERENCE,
         3},
        {"torus and cube in one frame",
         {torus_obj, 2, 0, UNIT, ORIGIN},
         {cube_obj, 0, 0, UNIT, ORIGIN},
         UNION,
         2},
        {"cylinder united with itself moved half its width",
         {cylinder_obj, big, 0, UNIT, ORIGIN},
         {cylinder_obj, big, 0, UNIT, {0.5, 0, 0}},
         UNION,
         0},
        {"cylinders of two densities with flush caps",
         {cylinder_obj, 1, 0, UNIT, ORIGIN},
         {cylinder_obj, big, 0, {0.6, 0.6, 1}, {0.2, 0, 2}},
         UNION,
         0},
    };
    for (int i = 0; i < (int)(sizeof named / sizeof named[0]); i++) {
        const Named &n = named[i];
        if (!SANITIZED || n.frame == frame || (i + frame) % 3 == 0)
            Pair(n.a, n.b, frames[frame], n.name, n.op);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFrame, CSGCampaignFrameTest,
                         testing::Range(0, FRAMES),
                         [](const testing::TestParamInfo<int> &info) {
                             std::string name = frames[info.param].name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Convex shapes whose surfaces nearly coincide: of different density in one
// frame, whose rim points differ in their last bits, so that crossings a
// rounding apart must not round into triangles turned over; and a dense
// cylinder less its copy turned by 1e-5, which leaves slivers. At every
// scale, judged by clipping.
TEST_F(CSGCampaignTest, NearlyCoincidentConvexShapesAtEveryScale) {
    const Named named[] = {
        {"cylinder and cone with flush caps",
         {cylinder_obj, 5, 0, UNIT, ORIGIN},
         {cone_obj, 1, 0, UNIT, ORIGIN},
         INTERSECTION,
         0},
        {"cylinder minus concentric sphere",
         {cylinder_obj, 3, 0, UNIT, ORIGIN},
         {sphere_obj, 5, 0, UNIT, ORIGIN},
         DIFFERENCE,
         0},
        {"cylinders of two densities in one frame",
         {cylinder_obj, 4, 0, UNIT, ORIGIN},
         {cylinder_obj, 5, 0, UNIT, ORIGIN},
         UNION,
         0},
        {"cylinder minus a copy turned 1e-5",
         {cylinder_obj, 4, 0, UNIT, ORIGIN},
         {cylinder_obj, 4, 1e-5, UNIT, ORIGIN},
         DIFFERENCE,
         0},
        {"cone minus a cylinder of other density, flush base",
         {cone_obj, 4, 0, UNIT, ORIGIN},
         {cylinder_obj, 3, 0, {0.5, 0.5, 1}, ORIGIN},
         -1,
         0},
    };
    // The sanitizer build takes them a level coarser, in the stretched frame.
    const int sanitized_frames[] = {4}, all_frames[] = {0, 1, 2, 3, 4, 5, 6};
    const int *frame_list = SANITIZED ? sanitized_frames : all_frames;
    int count = SANITIZED ? 1 : FRAMES;
    for (int f = 0; f < count; f++)
        for (Named n : named) {
            if (SANITIZED) {
                n.a.level = std::max(1, n.a.level - 1);
                n.b.level = std::max(1, n.b.level - 1);
            }
            Pair(n.a, n.b, frames[frame_list[f]], n.name, n.op, true);
        }
}

// A cylinder less its copy turned a quarter about its axis, far from the
// origin and turned: the exact result is slivers a rounding thin, which the
// rounding folds through each other everywhere; what is given must still be
// within the budget of the exact volume (nothing, or a mended sliver).
TEST_F(CSGCampaignTest, CopyTurnedOntoItsOwnRimLeavesSliversWithinTheBudget) {
    // Each frame has the films fill the surface again several times while
    // failed attempts are remembered; debug builds redo every remembered one
    // (there only the first two frames, for time).
    const Frame far_turned[] = {
        frames[6],
        {"x1e3 turned 45 30 15", {1e3, 1e3, 1e3}, {45, 30, 15}},
        {"x1e-6 turned 59.7 87.8 47.7", {1e-6, 1e-6, 1e-6}, {59.7, 87.8, 47.7}},
        {"x1e6 turned 45 30 15", {1e6, 1e6, 1e6}, {45, 30, 15}}};
    for (int i = 0; i < (SANITIZED ? 2 : 4); i++)
        Pair({cylinder_obj, 3, 0, UNIT, ORIGIN}, {cylinder_obj, 3, QUARTER, UNIT, ORIGIN},
             far_turned[i], "cylinder minus a copy turned 90 degrees", DIFFERENCE);
}

TEST_F(CSGCampaignTest, IdenticalOperandsGiveTheOperandOrNothing) {
    // The dense torus, united with itself: too large for the exact oracle
    // to be quick, and its answer is known.
    const int level = SANITIZED ? 2 : 5;
    Shape torus = {torus_obj, level, 0, UNIT, ORIGIN};
    for (int f : {0, 3}) {
        SCOPED_TRACE(frames[f].name);
        CSGPolyhedron *a = Make_Shape(torus, frames[f]), *b = Make_Shape(torus, frames[f]);
        double volume = Volume(View_Of(a));
        const double expected[3] = {volume, volume, 0};
        for (int op = 0; op < 3; op++) {
            SCOPED_TRACE(op_names[op]);
            CSGPolyhedron *r = CSG_Combine(a, b, op);
            ASSERT_NE(r, nullptr);
            MeshView m = View_Of(r);
            EXPECT_EQ(Closedness_Fault(m), "");
            EXPECT_NEAR(Volume(m), expected[op], 1e-12 * volume);
            Free_CSG_Polyhedron(r);
        }
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

TEST_F(CSGCampaignTest, SeededCasesOfEveryClassHold) {
    std::mt19937 rng(20261230);
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    const int types[] = {cube_obj, sphere_obj, cylinder_obj, cone_obj, torus_obj};
    const int max_level = SANITIZED ? 1 : 2;
    const int per_class = SANITIZED ? 2 : 10;
    auto level = [&](int type) { return type == cube_obj ? 0 : pick(max_level + 1); };
    auto any_type = [&]() { return types[pick(5)]; };
    // Shapes with faces or caps flat at z = ±1 (the torus has none).
    auto flat_type = [&]() { return types[pick(4) == 0 ? 0 : 2 + pick(2)]; };
    const double turns[] = {1.5707963267948966, 1e-5, 0.3, 3.141592653589793};
    enum { IDENTICAL, MOVED, TURNED, FLUSH, INSIDE, CONCENTRIC, SIDE_BY_SIDE, TOUCHING, CLASSES };
    static const char *const class_names[] = {"identical",    "moved",   "turned",
                                              "flush",        "inside",  "concentric",
                                              "side by side", "touching"};
    // Shapes touching at a point are also taken turned in other ways and at
    // other scales: rounding leaves the touching point a few units in the
    // last place inside or outside, differently in each frame.
    std::vector<Frame> touching_frames(frames, frames + FRAMES);
    touching_frames.insert(touching_frames.end(),
                           {{"turned 45 30 15", {1e3, 1e3, 1e3}, {45, 30, 15}},
                            {"turned 60 10 40 x1", {1, 1, 1}, {60, 10, 40}},
                            {"turned 7 11 13", {1e3, 1e3, 1e3}, {7, 11, 13}},
                            {"turned x1e-6", {1e-6, 1e-6, 1e-6}, {30, 20, 10}},
                            {"turned x1e9", {1e9, 1e9, 1e9}, {30, 20, 10}},
                            {"turned uneven", {3, 1, 0.25}, {30, 20, 10}}});
    int cases = 0;
    for (int k = 0; k < CLASSES; k++)
        for (int i = 0; i < per_class; i++) {
            const Frame &f = k == TOUCHING ? touching_frames[pick((int)touching_frames.size())]
                                           : frames[pick(FRAMES)];
            int t = k == FLUSH || k == INSIDE || k == SIDE_BY_SIDE ? flat_type()
                    : k == TOUCHING ? (pick(3) ? cube_obj : cylinder_obj)
                                    : any_type();
            Shape a = {t, level(t), 0, UNIT, ORIGIN}, b = a;
            switch (k) {
                case IDENTICAL:
                    break;
                case MOVED:
                    b.at = Vec(pick(2) ? 0.5 : 0.25, pick(2) ? 0 : 0.5, 0);
                    break;
                case TURNED:
                    b.angle = turns[pick(4)];
                    break;
                case FLUSH:
                    // On top, the caps meeting: wider, narrower or alike.
                    b.type = flat_type();
                    b.level = level(b.type);
                    b.size = VScale((double)(1 + pick(3)) / 2, Vec(1, 1, 0));
                    b.size.z = 1;
                    b.at = Vec(pick(2) ? 0 : 0.25, 0, 2);
                    break;
                case INSIDE:
                    // Smaller, standing on the bottom face.
                    b.type = flat_type();
                    b.level = level(b.type);
                    b.size = Vec(0.5, 0.5, 0.5);
                    b.at = Vec(pick(2) ? 0 : 0.25, 0, -0.5);
                    break;
                case CONCENTRIC:
                    b.type = pick(2) ? t : any_type();
                    b.level =
                        b.type == cube_obj ? 0 : std::min(max_level + 1, a.level + 1 + pick(2));
                    if (b.type == torus_obj || a.type == torus_obj) b.size = Vec(0.5, 0.5, 0.5);
                    break;
                case SIDE_BY_SIDE:
                    // Faces flush side to side, partly overlapping.
                    b.at = Vec(2, pick(2) ? 0.5 : 0, pick(2) ? 0.5 : 0);
                    if (t != cube_obj) b.at = Vec(0, 0, 2);
                    break;
                case TOUCHING: {
                    // A sphere or cone of half the size touching a side at a
                    // point (its rim, its equator or its apex): inside, in a
                    // corner touching three sides, or outside; maybe turned.
                    b.type = pick(2) ? sphere_obj : cone_obj;
                    b.level = 1 + pick(max_level);
                    b.size = Vec(0.5, 0.5, 0.5);
                    const Vector touching_at[] = {{0.5, 0, 0}, {0.5, 0.5, 0.5}, {1.5, 0, 0}};
                    b.at = touching_at[pick(3)];
                    b.angle = pick(2) ? 0 : 0.3;
                    break;
                }
            }
            int op = pick(3);
            std::string name = std::string(class_names[k]) + " " + std::to_string(i) + " types " +
                               std::to_string(a.type) + "/" + std::to_string(b.type) + " levels " +
                               std::to_string(a.level) + "/" + std::to_string(b.level);
            Pair(a, b, f, name, op);
            cases++;
        }
    printf("[ campaign ] %d seeded cases\n", cases);
}

// Chain c of the campaign: 5 to 10 operations from one shape, every third
// taking one of the chain's own earlier operands, each judged. The number
// of steps it ran.
int CSGCampaignTest::Chain(int c) {
    std::mt19937 rng(4242 + c);
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    const int max_level = SANITIZED ? 1 : 2;
    const Frame &f = frames[pick(FRAMES)];
    std::vector<CSGPolyhedron *> operands;
    const int types[] = {cube_obj, sphere_obj, cylinder_obj, cone_obj, torus_obj};
    auto shape = [&]() {
        int t = types[pick(5)];
        Shape s = {t, t == cube_obj ? 0 : pick(max_level + 1), pick(2) ? 0.0 : 0.5,
                   VScale(0.5 + 0.25 * pick(3), UNIT), Vec(0.25 * pick(3), 0.5 * pick(2), 0)};
        return Make_Shape(s, f);
    };
    CSGPolyhedron *chain = shape();
    operands.push_back(chain);
    int length = 5 + pick(6), steps = 0;
    for (int i = 0; i < length && chain; i++) {
        CSGPolyhedron *other = i % 3 == 2 ? operands[pick((int)operands.size())] : shape();
        operands.push_back(other);
        int op = pick(3);
        CSGPolyhedron *next = Judge(chain, other, op,
                                    std::string("chain ") + std::to_string(c) + " step " +
                                        std::to_string(i) + " " + f.name);
        steps++;
        if (!next || next->num_triangles == 0) {
            Free_CSG_Polyhedron(next);
            break;
        }
        operands.push_back(next);
        chain = next;
    }
    for (size_t i = 0; i < operands.size(); i++)
        if (std::find(operands.begin(), operands.begin() + i, operands[i]) == operands.begin() + i)
            Free_CSG_Polyhedron(operands[i]);
    return steps;
}

TEST_F(CSGCampaignTest, ChainsReusingTheirResultsHold) {
    const int chains = 12;
    int steps = 0, ran_chains = 0;
    for (int c = 0; c < chains; c++) {
        steps += Chain(c);
        ran_chains++;
    }
    printf("[ campaign ] %d chains, %d steps\n", ran_chains, steps);
}

}  // namespace
