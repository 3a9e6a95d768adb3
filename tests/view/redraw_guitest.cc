// Redrawing a window into its pixmap: a cube's edges at their projected
// places, the three draw modes, the colours and line styles of object states,
// axes, the redraw flags, and the monochrome form forced on a colour screen.
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>  // XtResizeWidget
#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "objects/scene.h"
#include "app/startup.h"
#include "objects/base_objects.h"
#include "objects/bezier.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/model_test_fixture.h"
#include "objects/allocation.h"
#include "widgets/View.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "objects/window_info.h"

namespace {

// Side of the square view in pixels. Project puts the look-at point at kSize / 2 = 120 on both
// axes, and the pixmaps used for comparison have this size too.
const int kSize = 240;

// A screen position before rounding, so that projections can be compared with stored integer
// positions to within a pixel.
struct Pt {
    double x, y;
};

// Draws into one real View through the global main_window and current_scene, which is why both
// ends of a test reset them. Tests call Create_GCs themselves, since the GCs depend on settings
// such as force_monochrome that a test may change first.
class RedrawTest : public XFixture {
protected:
    // Fill_Resources has to come before Make_View, which takes its foreground and background from
    // fg_ and bg_. The globals are reset first so that nothing from an earlier test is drawn.
    void SetUp() override {
        XFixture::SetUp();
        // A skipped fixture goes no further, and TearDown has the same guard so that it does not
        // release what was never made.
        if (IsSkipped()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Fill_Resources();
        view_ = Make_View(top(), "mainViewWindow");
        RealizeAndWait(top());
        Attach(&main_window, view_);
        Make_Axes(&main_window);
        Make_Axis_GCs();
    }

    // Pixmaps and GCs are released while the display and top() still exist, so the base TearDown
    // comes last.
    void TearDown() override {
        if (!IsSkipped()) {
            Detach(&main_window);
            Detach(&csg_window);
            Free_GCs();
            for (GC &gc : axis_gcs) {
                if (gc) XtReleaseGC(top(), gc);
                gc = NULL;
            }
            // The camera test stores a plain copy of a cube here, sharing the cube's arrays.
            // Clearing the copy before the model reset keeps those arrays from being reached
            // through it.
            memset(&current_scene.camera_object, 0, sizeof(current_scene.camera_object));
            force_monochrome = 0;
            Reset_Model_State();
            // Needs the array pointers held in main_window.axes, so it runs before the window
            // record is reset.
            Free_Axes(&main_window);
            Window_Info_Reset();
        }
        XFixture::TearDown();
    }

    // Pixel counts tell object states apart by colour, so the colours must differ wherever a test
    // compares two of them. Some are shared: blue is both object and offset colour, and red serves
    // selection, references and vertices.
    void Fill_Resources() {
        memset(&app_resources, 0, sizeof(app_resources));
        fg_ = NamedPixel("blue");
        bg_ = NamedPixel("white");
        app_resources.objectColor = fg_;
        app_resources.selectColor = NamedPixel("red");
        app_resources.selectWidth = 0;
        app_resources.lightColor = NamedPixel("yellow");
        // Gives a disc 24 pixels across; the light test derives its sample square from this value.
        app_resources.lightPointRadius = 12;
        app_resources.cameraColor = NamedPixel("#191970");
        app_resources.constraintColor = NamedPixel("grey");
        app_resources.constructColor = NamedPixel("#008b00");
        app_resources.aliasColor = NamedPixel("#b03060");
        app_resources.absoluteColor = NamedPixel("green");
        app_resources.offsetColor = NamedPixel("blue");
        app_resources.referenceColor = NamedPixel("red");
        app_resources.vertexColor = NamedPixel("red");
        app_resources.pointConWidth = 15;
        app_resources.originConWidth = 7;
        app_resources.rotateConWidth = 3;
        app_resources.scaleConWidth = 5;
        app_resources.torusRadConWidth = 9;
        app_resources.controlConWidth = 11;
    }

    // A View as the windows hold theirs, drawn in objectColor on white.
    Widget Make_View(Widget parent, const char *name) {
        Arg args[5];
        Cardinal n = 0;
        XtSetArg(args[n], XtNwidth, kSize);
        n++;
        XtSetArg(args[n], XtNheight, kSize);
        n++;
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
        XtSetArg(args[n], XtNforeground, fg_);
        n++;
        XtSetArg(args[n], XtNbackground, bg_);
        n++;
        return XtCreateManagedWidget(name, viewWidgetClass, parent, args, n);
    }

    // Does by hand what a window builder would do. Width and height must agree with the size
    // Make_View gave the widget, because nothing here updates them on a resize.
    void Attach(WindowInfo *w, Widget view) {
        w->shell = top();
        w->view_widget = view;
        w->width = kSize;
        w->height = kSize;
        w->magnification = w->viewport.magnification;
    }

    // Also works on a window that was never attached, since a zero pixmap is skipped. The widget
    // is not destroyed, only forgotten.
    void Detach(WindowInfo *w) {
        if (w->pixmap) XFreePixmap(display(), w->pixmap);
        w->pixmap = 0;
        w->view_widget = NULL;
        w->shell = NULL;
    }

    // The axes: +-2 along each axis from the origin.
    void Make_Axes(WindowInfo *w) {
        Wireframe *wire = New(Wireframe, 1);
        memset(wire, 0, sizeof(*wire));
        // Vertex 0 is the origin; axis i has its positive end at 2i + 1 and its negative end at 2i
        // + 2. For i = 1 these are vertex 3 at (0, 2, 0) and vertex 4 at (0, -2, 0). Tests index
        // the axes' view_vertices by the same rule.
        wire->num_vertices = wire->num_real_vertices = 7;
        wire->vertices = New(Vector, 7);
        wire->vertices[0] = Vec(0, 0, 0);
        for (int i = 0; i < 3; i++) {
            // The component is chosen by indexing from &p.x, which relies on x, y and z lying next
            // to each other in Vector.
            Vector p = Vec(0, 0, 0);
            (&p.x)[i] = 2;
            wire->vertices[2 * i + 1] = p;
            (&p.x)[i] = -2;
            wire->vertices[2 * i + 2] = p;
        }
        wire->edges = Edge_Table_Create(7);
        // Each axis is a single edge from end to end: 1-2, 3-4 and 5-6. The origin has no edge.
        for (int i = 0; i < 3; i++) Edge_Table_Add(wire->edges, 2 * i + 1, 2 * i + 2);
        axes_wire_ = wire;
        ObjectInstance &a = w->axes;
        memset(&a, 0, sizeof(a));
        a.wireframe = wire;
        a.num_vertices = a.num_real_vertices = 7;
        // The instance gets its own copy of the vertices, because Free_Axes frees this array and
        // the wireframe separately.
        a.world_vertices = New(Vector, 7);
        memcpy(a.world_vertices, wire->vertices, 7 * sizeof(Vector));
        a.view_vertices = New(ScreenVertex, 7);
        // Zero until a redraw projects the axes, so positions read before that mean nothing.
        memset(a.view_vertices, 0, 7 * sizeof(ScreenVertex));
        a.flags = DISPLAYED;
    }

    void Free_Axes(WindowInfo *w) {
        free(w->axes.world_vertices);
        free(w->axes.view_vertices);
        // The arrays are freed before their pointers are wiped here; the wireframe is still
        // reachable afterwards through axes_wire_.
        memset(&w->axes, 0, sizeof(w->axes));
        Free_Wireframe(axes_wire_);
        axes_wire_ = NULL;
    }

    // XtGetGC hands out shared, read-only GCs, so they go back through XtReleaseGC in TearDown and
    // must not be altered. The pixels are remembered so that tests can look for each axis by its
    // colour.
    void Make_Axis_GCs() {
        const char *colours[3] = {"orange", "cyan", "magenta"};
        for (int i = 0; i < 3; i++) {
            XGCValues v;
            v.foreground = axis_pixel_[i] = NamedPixel(colours[i]);
            v.line_width = 2;
            axis_gcs[i] = XtGetGC(top(), GCForeground | GCLineWidth, &v);
        }
    }

    // Puts the object in main_window's list and marks it DISPLAYED. Code that calls
    // Create_Instance directly, as the camera test does, gets neither and has to free the instance
    // itself.
    ObjectInstance *Add(int type, const char *name = "obj") {
        ObjectInstance *o = Create_Instance(&current_scene, current_scene.base_objects[type], name);
        o->flags |= DISPLAYED;
        Append_Element(main_window.all_instances, o);
        return o;
    }

    // Independent projection of a world point into main_window's view.
    Pt Project(Vector w) {
        const Viewport &vp = main_window.viewport;
        Vector f = vp.view_from;
        double lf = sqrt(VDot(f, f));
        // view_from points from the look-at point towards the viewer, so its negated unit vector n
        // points into the scene.
        Vector n = Vec(-f.x / lf, -f.y / lf, -f.z / lf);
        Vector up = vp.up;
        // Removes from up its part along n and scales the rest to length 1. This needs an up that
        // is not parallel to view_from, or lu would be 0.
        double un = VDot(up, n);
        Vector u = Vec(up.x - un * n.x, up.y - un * n.y, up.z - un * n.z);
        double lu = sqrt(VDot(u, u));
        u = Vec(u.x / lu, u.y / lu, u.z / lu);
        // n x u points right on the screen. With n = (0, 0, -1) and u = (0, 1, 0) it is (1, 0, 0).
        Vector r = Vec(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
        Vector d = VSub(w, vp.look_at);
        double x = VDot(r, d), y = VDot(u, d), z = VDot(n, d) + vp.view_distance;
        // Perspective scale: a point at z = 0 is drawn at the plain magnification, one at z =
        // eye_distance at half of it.
        double s = fabs(vp.eye_distance / (vp.eye_distance + z)) * main_window.magnification;
        // Screen y grows downwards, hence the minus sign.
        return {kSize / 2 + s * x, kSize / 2 - s * y};
    }

    // Whether a pixel of the colour lies within one pixel of (x, y).
    bool Near(Drawable d, double x, double y, unsigned long pixel) {
        int cx = (int)lround(x), cy = (int)lround(y);
        return CountPixels(d, cx - 1, cy - 1, 3, 3, pixel) > 0;
    }

    // Fraction of the pixel steps along a..b (inner 20%..80%, along the
    // major axis) with a pixel of the colour on the line or one pixel across
    // it, leaving out steps within 4 pixels of any segment of avoid.
    double Coverage(Drawable d, Pt a, Pt b, unsigned long pixel,
                    const std::vector<std::pair<Pt, Pt>> &avoid) {
        double dx = b.x - a.x, dy = b.y - a.y;
        bool x_major = fabs(dx) >= fabs(dy);
        // One step per pixel along the longer direction, so no pixel of the line is skipped. A
        // zero-length edge gives steps = 0 and is sampled once, at a.
        int steps = (int)fabs(x_major ? dx : dy);
        int hits = 0, total = 0;
        // With 100 steps this visits k = 20 to 80. The ends are left out because other edges meet
        // there and would count as hits.
        for (int k = steps / 5; k <= steps * 4 / 5; k++) {
            double t = steps ? (double)k / steps : 0;
            Pt p = {a.x + t * dx, a.y + t * dy};
            bool skip = false;
            for (auto &s : avoid) skip = skip || Distance(p, s.first, s.second) < 4;
            if (skip) continue;
            total++;
            int px = (int)lround(p.x), py = (int)lround(p.y);
            // The three pixels lie across the line, which allows for the one-pixel difference
            // between this rounding and the server's choice of pixels.
            long n = x_major ? CountPixels(d, px, py - 1, 1, 3, pixel)
                             : CountPixels(d, px - 1, py, 3, 1, pixel);
            if (n > 0) hits++;
        }
        // -1 means that every step was left out. It lies below every minimum the tests use, so an
        // edge that could not be sampled fails instead of passing unnoticed.
        return total ? (double)hits / total : -1;
    }

    static double Distance(Pt p, Pt a, Pt b) {
        double dx = b.x - a.x, dy = b.y - a.y;
        double l2 = dx * dx + dy * dy;
        // The position along a..b is clamped to the segment, and a zero-length segment counts as
        // its point a. For a = (0, 0), b = (10, 0) and p = (13, 4), t = 1.3 becomes 1 and the
        // distance is 5.
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
        return sqrt(ex * ex + ey * ey);
    }

    // A cube's edges split into front and hidden ones, between the screen
    // positions the redraw stored; those must match an independent projection.
    void Cube_Edges(ObjectInstance *cube, std::vector<std::pair<Pt, Pt>> *front,
                    std::vector<std::pair<Pt, Pt>> *hidden) {
        // Reads the stored view_vertices, so the cube must already have been projected by a redraw
        // under the current viewport and magnification.
        Viewport &vp = main_window.viewport;
        Wireframe *wire = cube->wireframe;
        for (int i = 0; i < wire->num_real_vertices; i++) {
            Pt p = Project(cube->world_vertices[i]);
            EXPECT_NEAR(cube->view_vertices[i].sx, p.x, 1.0) << "vertex " << i;
            EXPECT_NEAR(cube->view_vertices[i].sy, p.y, 1.0) << "vertex " << i;
        }
        // Sets the data flag of each edge, by which the loop below sorts it into front or hidden;
        // it has to run first.
        Mark_Instance_Front_Edges(cube, &vp);
        for (int i = 0; i < wire->num_real_vertices; i++)
            for (int k = 0; k < wire->edges[i].num_edges; k++) {
                const Edge &e = wire->edges[i].edges[k];
                const ScreenVertex &a = cube->view_vertices[i];
                const ScreenVertex &b = cube->view_vertices[e.endpoint];
                auto seg =
                    std::make_pair(Pt{(double)a.sx, (double)a.sy}, Pt{(double)b.sx, (double)b.sy});
                (e.data ? front : hidden)->push_back(seg);
            }
    }

    // Reads the window and not the pixmap, so callers Pump or XSync after a redraw before
    // counting.
    long Count(unsigned long pixel) {
        return CountPixels(XtWindow(view_), 0, 0, kSize, kSize, pixel);
    }

    Widget view_ = nullptr;
    // Kept apart from main_window.axes, so that Free_Axes can still free the wireframe after
    // clearing that record.
    Wireframe *axes_wire_ = nullptr;
    unsigned long fg_ = 0, bg_ = 0;
    unsigned long axis_pixel_[3] = {0, 0, 0};
};

TEST_F(RedrawTest, CubeEdgesAndAxesAppearAtTheirProjectedPositions) {
    Create_GCs();
    main_window.viewport.draw_mode = DRAW_ALL;
    ObjectInstance *cube = Add(cube_obj, "Cube_1");
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Pump();

    std::vector<std::pair<Pt, Pt>> front, hidden;
    Cube_Edges(cube, &front, &hidden);
    // The edge table holds each edge under only one of its ends, so walking all vertices yields
    // the cube's 12 edges once each.
    ASSERT_EQ(front.size() + hidden.size(), 12u);
    EXPECT_EQ(hidden.size(), 3u) << "seen from (5, 4, 3) three edges meet behind the cube";
    Window win = XtWindow(view_);
    for (auto &e : front) {
        Pt m = {(e.first.x + e.second.x) / 2, (e.first.y + e.second.y) / 2};
        EXPECT_TRUE(Near(win, m.x, m.y, fg_)) << "edge midpoint " << m.x << "," << m.y;
    }
    for (auto &e : hidden) {
        Pt m = {(e.first.x + e.second.x) / 2, (e.first.y + e.second.y) / 2};
        EXPECT_TRUE(Near(win, m.x, m.y, fg_)) << "all edges are drawn in mode 1";
    }
    // Each axis near its positive end (outside the cube), and its letter.
    for (int i = 0; i < 3; i++) {
        Vector p = Vec(0, 0, 0);
        (&p.x)[i] = 1.7;
        Pt a = Project(p);
        EXPECT_TRUE(Near(win, a.x, a.y, axis_pixel_[i])) << "axis " << i;
        Vector end = Vec(0, 0, 0);
        (&end.x)[i] = 2;
        ScreenVertex &v = main_window.axes.view_vertices[2 * i + 1];
        EXPECT_NEAR(v.sx, Project(end).x, 1.0);
        int lx, ly;
        Axis_Label_Position(v.sx, v.sy, &lx, &ly);
        // The box covers columns lx - 1 to lx + 12 and rows ly - 14 to ly + 1, so it lies mostly
        // above the label position. More than three pixels are wanted so that a stray one does not
        // pass for a letter.
        EXPECT_GT(CountPixels(win, lx - 1, ly - 14, 14, 16, axis_pixel_[i]), 3)
            << "letter of axis " << i;
        EXPECT_EQ(v.visible, 1);
    }
    EXPECT_EQ(last_drawn_window, &main_window);
}

TEST_F(RedrawTest, DrawModesShowHiddenEdgesSolidDashedOrNotAtAll) {
    Create_GCs();
    ObjectInstance *cube = Add(cube_obj, "Cube_1");
    // Projects once. The redraws in the loop pass flags 0 and reuse these positions, so the edge
    // lists collected here stay valid for all three modes.
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    std::vector<std::pair<Pt, Pt>> front, hidden;
    Cube_Edges(cube, &front, &hidden);
    ASSERT_EQ(hidden.size(), 3u);

    // The bounds are fractions of an edge found in colour: nearly all for solid, a part for
    // dashed, exactly none for culled. The minimum of 0.0 still rejects Coverage's -1.
    struct Case {
        int mode;
        double hidden_min, hidden_max;
    } cases[] = {{DRAW_ALL, 0.9, 1.0}, {DRAW_DASHED, 0.2, 0.8}, {DRAW_CULLED, 0.0, 0.0}};
    long counts[3];
    for (int c = 0; c < 3; c++) {
        main_window.viewport.draw_mode = cases[c].mode;
        Redraw_View(&main_window, NULL, 0);
        Pump();
        Window win = XtWindow(view_);
        for (auto &e : hidden) {
            // The front edges are passed as the ones to avoid; where one crosses a hidden edge its
            // pixels would otherwise count as part of the hidden edge.
            double cover = Coverage(win, e.first, e.second, fg_, front);
            EXPECT_GE(cover, cases[c].hidden_min) << "mode " << cases[c].mode;
            EXPECT_LE(cover, cases[c].hidden_max) << "mode " << cases[c].mode;
        }
        for (auto &e : front)
            EXPECT_GE(Coverage(win, e.first, e.second, fg_, hidden), 0.9)
                << "front edges stay solid in mode " << cases[c].mode;
        counts[c] = Count(fg_);
    }
    // The front edges are the same each time, so the totals must fall strictly as hidden edges go
    // from solid to dashed to absent.
    EXPECT_GT(counts[0], counts[1]);
    EXPECT_GT(counts[1], counts[2]);
}

TEST_F(RedrawTest, SelectedObjectsUseSelectColourAndShowHiddenEdgesInModeThree) {
    Create_GCs();
    main_window.viewport.draw_mode = DRAW_CULLED;
    ObjectInstance *cube = Add(cube_obj, "Cube_1");
    cube->flags |= SELECTED;
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Pump();
    unsigned long red = app_resources.selectColor;
    // A selected cube is drawn wholly in the select colour, hidden edges included. Any foreground
    // pixel here would be an edge drawn in the wrong style.
    EXPECT_EQ(Count(fg_), 0) << "nothing of the selected cube in the view's foreground";
    std::vector<std::pair<Pt, Pt>> front, hidden;
    Cube_Edges(cube, &front, &hidden);
    Window win = XtWindow(view_);
    // DRAW_CULLED would leave these edges out for an unselected cube; the selection brings them
    // back dashed.
    for (auto &e : hidden) {
        double cover = Coverage(win, e.first, e.second, red, front);
        EXPECT_GT(cover, 0.2) << "hidden edges of a selected cube are dashed";
        EXPECT_LT(cover, 0.8);
    }
    // In EDIT selection is not shown.
    main_window.mode = EDIT;
    Redraw_View(&main_window, NULL, 0);
    Pump();
    EXPECT_EQ(Count(red), 0);
    EXPECT_GT(Count(fg_), 0);
    main_window.mode = SELECT;
}

TEST_F(RedrawTest, LightsConstructionAndAliasObjectsHaveTheirColours) {
    Create_GCs();
    main_window.viewport.draw_mode = DRAW_ALL;
    ObjectInstance *light = Add(light_obj, "Light_1");
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Pump();
    unsigned long yellow = app_resources.lightColor;
    // The light's centre is its last vertex, and the disc is drawn around it.
    const ScreenVertex &c = light->view_vertices[light->num_vertices - 1];
    // With r = 12 the sample is a 12 x 12 square, whose corners lie about 8.5 pixels from the
    // centre and so inside the disc. More than 108 of its 144 pixels must be yellow, which leaves
    // room for lines drawn across it.
    int r = app_resources.lightPointRadius;
    // The point light's disc fills its radius around the centre.
    EXPECT_GT(CountPixels(XtWindow(view_), c.sx - r / 2, c.sy - r / 2, r, r, yellow),
              r * r * 3 / 4);

    // The same cube on the construction layer, then with an alias.
    Clear_Scene(&current_scene, 1);
    ObjectInstance *cube = Add(cube_obj, "Cube_1");
    cube->layer = 1;
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Pump();
    EXPECT_GT(Count(app_resources.constructColor), 50);
    EXPECT_EQ(Count(fg_), 0);

    // Back to layer 0, so that the alias is the only thing that can change the cube's colour.
    cube->layer = 0;
    current_scene.target_renderer = 1;
    // One slot for each target, indexed by target_renderer. Zeroing makes the unused slots NULL,
    // which stands for no alias; only slot 1 is filled, so switching to target 2 brings the normal
    // colour back.
    cube->aliases = New(char *, NUM_TARGETS);
    memset(cube->aliases, 0, NUM_TARGETS * sizeof(char *));
    cube->aliases[1] = Strdup_Or_Exit("my_box");
    Redraw_View(&main_window, NULL, 0);
    Pump();
    EXPECT_GT(Count(app_resources.aliasColor), 50);
    current_scene.target_renderer = 2;  // no alias for this target
    Redraw_View(&main_window, NULL, 0);
    Pump();
    EXPECT_EQ(Count(app_resources.aliasColor), 0);
    // The scene is global, so the target is put back to 0 for whatever runs next.
    current_scene.target_renderer = 0;
}

// Objects keep neither view coordinates nor (but for triangles and patches)
// face normals; what the view shows must still be exactly what full arrays
// draw: each vertex converted to view and then to screen coordinates, each
// face's world normal held, through the drawers that take such arrays. A
// scene of every built-in kind at dense levels (a bent patch among them),
// placed by stretches, shears, turns and a mirror, one selected and one on
// the construction layer, in each draw mode; again after every object was
// moved away and back, and after a new magnification redone with the
// screen-only flag.
class DenseSceneTest : public RedrawTest {
protected:
    void Build() {
        // In order: unchanged, stretched, sheared, turned and mirrored. The stretches and shears
        // matter for the normals, the mirror for which side of a face counts as the front.
        const Matrix matrices[] = {
            MIdentity(),
            {Vec(1.6, 0, 0), Vec(0, 0.7, 0), Vec(0, 0, 1)},
            {Vec(1, 0.5, 0), Vec(0, 1, 0), Vec(0.3, 0, 1)},
            {Vec(0, -1, 0), Vec(0.6, 0, 0.8), Vec(-0.8, 0, 0.6)},
            {Vec(-1, 0, 0), Vec(0, 1.3, 0), Vec(0, 0, 1)},
        };
        for (int i = 0; i < 24; i++) {
            // Type, dense level and matrix cycle with different periods, so the same kind can
            // appear at several levels and under several matrices.
            int type = i % NUM_BUILTIN_BASES;
            ObjectInstance *o = Add(type, "Object");
            Set_Instance_Dense_Level(o, i % 3);
            if (type == bezier_obj) {
                // Bent, so that its faces turn different ways.
                SpeciesPatch *patch = (SpeciesPatch *)o->species;
                // In the 4 x 4 grid of control points, 5 and 10 are the inner points (1, 1) and
                // (2, 2). Pulling them to opposite sides bends the patch while its corners stay in
                // place.
                patch->control_points[5].z = 6;
                patch->control_points[10].z = -6;
            }
            Transformation t = TIdentity();
            // Small copies are laid out in rows of five, 0.8 apart. Object 7 gets the shear matrix
            // and the place (0, -0.8, 0): column 7 % 5 = 2, row 7 / 5 = 1, depth 7 % 3 = 1.
            t.matrix = MScale(0.3, matrices[i % 5]);
            t.displacement = Vec((i % 5 - 2) * 0.8, (i / 5 - 2) * 0.8, (i % 3 - 1) * 0.5);
            ASSERT_EQ(Transform_Instance(o, t, 1), 1);
        }
        (*main_window.all_instances)->next->next->instance->flags |= SELECTED;
        (*main_window.all_instances)->next->next->next->instance->layer = 1;
    }

    // The picture from full arrays, in a pixmap of the view's size.
    Pixmap Expected() {
        // Draws in the order the real redraw must follow, axes first and then the list from its
        // head. Where lines of different colours cross, the later one wins, so another order would
        // change pixels. The caller owns the returned pixmap.
        Viewport *vp = &main_window.viewport;
        Pixmap pm = XCreatePixmap(display(), XtWindow(view_), kSize, kSize,
                                  DefaultDepth(display(), DefaultScreen(display())));
        // A new pixmap has undefined contents, so it is filled before anything is drawn.
        XFillRectangle(display(), pm, erase_gc, 0, 0, kSize, kSize);
        // Uses the axes' screen positions stored by the last redraw, so Expected has to be called
        // after Redraw_View.
        Draw_Axes(display(), pm, vp, &main_window.axes);
        for (InstanceList e = *main_window.all_instances; e; e = e->next) {
            ObjectInstance *o = e->instance;
            int n = o->num_vertices, faces = o->wireframe->num_faces;
            std::vector<ViewVertex> view((size_t)n);
            // Projects into a local array, so the object's own view_vertices neither influence the
            // expected picture nor are changed by it.
            Convert_World_To_View(o->world_vertices, view.data(), n, vp);
            Convert_View_To_Screen(view.data(), n, vp, kSize, kSize, main_window.magnification);
            // The normals as a transformation used to store them for every face.
            std::vector<Vector> normals((size_t)faces);
            // Objects without stored normals get them from the inverse transpose, which keeps a
            // normal perpendicular under stretches and shears. Doubling x turns normal (1, 1, 0)
            // into (0.5, 1, 0) and the in-plane direction (1, -1, 0) into (2, -1, 0); their
            // product is still 0.
            for (int f = 0; f < faces; f++)
                normals[f] = o->face_normals
                                 ? o->face_normals[f]
                                 : MVMul(MTrans(o->inverse), o->wireframe->faces[f].normal);
            // For a patch the values from the loop are replaced by normals computed from its
            // current shape.
            if (o->base->type == bezier_obj) Bezier_Face_Normals(o, normals.data());
            int front, back;
            Choose_Object_Styles(o, 0, NULL, current_scene.target_renderer, &front, &back);
            // The pass depends on the object as well as on the draw mode, so one picture can mix
            // passes: a selected object is dashed while its neighbours are culled.
            switch (Object_Edge_Pass(o, vp->draw_mode, 0)) {
                case PASS_FRONT:
                    Draw_Wireframe_Front(display(), pm, Style_GC(front), o->wireframe, view.data(),
                                         o->world_vertices, normals.data(), vp);
                    break;
                case PASS_DASHED:
                    Draw_Wireframe_Hidden_Dashed(display(), pm, Style_GC(front), Style_GC(back),
                                                 o->wireframe, view.data(), o->world_vertices,
                                                 normals.data(), vp);
                    break;
                default:
                    Draw_Wireframe(display(), pm, Style_GC(front), o->wireframe, view.data(), vp);
            }
            if (o->base->type == light_obj) {
                const ViewVertex &c = view[(size_t)n - 1];
                int r = app_resources.lightPointRadius;
                // X measures arcs in 64ths of a degree, so 23040 is the full circle of 360
                // degrees. The arc's box starts at the centre minus r and is 2r wide.
                XFillArc(display(), pm, light_gc, c.sx - r, c.sy - r, 2 * r, 2 * r, 0, 23040);
            }
        }
        return pm;
    }

    // Pixels of the view's window that differ from the pixmap's.
    long Differences(Pixmap expected) {
        XSync(display(), False);
        // Both images are fetched with the same format and all planes, so their pixel values can
        // be compared directly.
        XImage *shown =
            XGetImage(display(), XtWindow(view_), 0, 0, kSize, kSize, AllPlanes, ZPixmap);
        XImage *wanted = XGetImage(display(), expected, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
        long differ = 0;
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++)
                differ += XGetPixel(shown, x, y) != XGetPixel(wanted, x, y);
        XDestroyImage(shown);
        XDestroyImage(wanted);
        // Frees the pixmap made by Expected, which lets callers pass that result straight in.
        XFreePixmap(display(), expected);
        return differ;
    }
};

TEST_F(DenseSceneTest, EveryKindAtDenseLevelsShowsWhatFullArraysDraw) {
    Create_GCs();
    Build();
    for (int mode : {DRAW_ALL, DRAW_DASHED, DRAW_CULLED}) {
        main_window.viewport.draw_mode = mode;
        Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
        Pump();
        // Guards the comparison below: two empty pictures would also show no differences.
        EXPECT_GT(Count(fg_), 500) << "mode " << mode;
        EXPECT_EQ(Differences(Expected()), 0) << "mode " << mode;

        Transformation away = TIdentity(), back = TIdentity();
        // Sums of powers of two, which doubles hold exactly, so the offsets themselves bring in no
        // rounding. The picture has to come out the same after the move there and back.
        away.displacement = Vec(0.25, -0.5, 0.125);
        back.displacement = VScale(-1, away.displacement);
        for (InstanceList e = *main_window.all_instances; e; e = e->next) {
            Transform_Instance(e->instance, away, 0);
            Transform_Instance(e->instance, back, 0);
        }
        Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
        Pump();
        EXPECT_EQ(Differences(Expected()), 0) << "mode " << mode << ", moved and back";

        main_window.magnification *= 0.75;
        // Only the screen positions are asked for. With no view coordinates kept in the objects,
        // the redraw still has to reach the positions a full projection gives.
        Redraw_View(&main_window, *main_window.all_instances, REDRAW_SCREEN);
        Pump();
        EXPECT_EQ(Differences(Expected()), 0) << "mode " << mode << ", new magnification";
        // Undone so that the next draw mode starts from the usual size.
        main_window.magnification /= 0.75;
    }
}

TEST_F(RedrawTest, FlagsDecideWhatIsProjectedAndCopyOnlyJustCopies) {
    Create_GCs();
    main_window.viewport.draw_mode = DRAW_ALL;
    ObjectInstance *cube = Add(cube_obj, "Cube_1");
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Pump();
    ScreenVertex before = cube->view_vertices[0];
    long drawn = Count(fg_);

    // A new magnification: flags 0 keeps the stored positions, screen only
    // recomputes them.
    main_window.magnification *= 0.5;
    Redraw_View(&main_window, *main_window.all_instances, 0);
    EXPECT_EQ(cube->view_vertices[0].sx, before.sx);
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_SCREEN);
    EXPECT_NE(cube->view_vertices[0].sx, before.sx);
    Pump();
    long smaller = Count(fg_);
    EXPECT_LT(smaller, drawn);

    // Copy only restores the window from the pixmap without drawing anew.
    Window win = XtWindow(view_);
    // Black is used nowhere else in this scene, so any part of the window that the copy misses
    // stays black and is counted.
    XSetWindowBackground(display(), win, NamedPixel("black"));
    XClearWindow(display(), win);
    XSync(display(), False);
    // The stored positions and the pixmap still belong to the half size. A real redraw with
    // projection would now change the pixel count, so an unchanged count shows that nothing was
    // drawn anew.
    main_window.magnification *= 2;
    Redraw_View(&main_window, NULL, REDRAW_COPY_ONLY);
    XSync(display(), False);
    EXPECT_EQ(Count(NamedPixel("black")), 0);
    EXPECT_EQ(Count(fg_), smaller) << "the pixmap was only copied";

    // With another window drawn last, copy only redraws in full.
    Widget shell = XtCreatePopupShell("csgShell", topLevelShellWidgetClass, top(), NULL, 0);
    Widget other = Make_View(shell, "csgViewWindow");
    XtRealizeWidget(shell);
    Attach(&csg_window, other);
    // Makes csg_window the last one drawn. After that the picture at hand is no longer
    // main_window's, and copying it would show the wrong scene.
    Redraw_View(&csg_window, NULL, 0);
    EXPECT_EQ(last_drawn_window, &csg_window);
    // The copy is refused, so REDRAW_SCREEN takes effect and recomputes the positions at the
    // restored magnification.
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_COPY_ONLY | REDRAW_SCREEN);
    XSync(display(), False);
    EXPECT_EQ(cube->view_vertices[0].sx, before.sx) << "projected again at the old size";
    EXPECT_EQ(last_drawn_window, &main_window);
}

TEST_F(RedrawTest, NewPixmapFlagFollowsTheViewSize) {
    Create_GCs();
    Redraw_View(&main_window, NULL, 0);
    Pixmap first = main_window.pixmap;
    Redraw_View(&main_window, NULL, 0);
    // Without REDRAW_NEW_PIXMAP the pixmap is kept from one redraw to the next.
    EXPECT_EQ(main_window.pixmap, first);
    XtResizeWidget(view_, 300, 200, 0);
    Dimension vw = 0;
    XtVaGetValues(view_, XtNwidth, &vw, NULL);
    EXPECT_EQ(vw, 300);
    // This fixture registers no resize callback, so the window record has to be brought in line
    // with the widget by hand before the redraw.
    main_window.width = 300;
    main_window.height = 200;
    Redraw_View(&main_window, NULL, REDRAW_SCREEN | REDRAW_NEW_PIXMAP);
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    // Asks the server for the real size and does not rely on the program's own record of it.
    XGetGeometry(display(), main_window.pixmap, &root, &x, &y, &w, &h, &border, &depth);
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 200u);
    EXPECT_EQ(copy_rectangle.width, 300);
    EXPECT_EQ(copy_rectangle.height, 200);
}

TEST_F(RedrawTest, EdgesNeedOneEndBeforeTheEyeAndNeverWrapAtTheScreenLimit) {
    Create_GCs();
    Redraw_View(&main_window, NULL, 0);
    Pixmap pm = main_window.pixmap;
    XFillRectangle(display(), pm, erase_gc, 0, 0, kSize, kSize);

    // Two edges: 0-1 with one end behind the eye, 2-3 wholly behind.
    Wireframe wire;
    // Zeroing leaves the wireframe without faces; only the vertex counts and the edge table are
    // filled in.
    memset(&wire, 0, sizeof(wire));
    wire.num_real_vertices = wire.num_vertices = 4;
    wire.edges = Edge_Table_Create(4);
    Edge_Table_Add(wire.edges, 0, 1);
    Edge_Table_Add(wire.edges, 2, 3);
    ViewVertex v[4];
    memset(v, 0, sizeof(v));
    // The eye lies at view z = -eye_distance, where the divisor of the perspective scale becomes
    // 0. A point counts as in front only when its z is greater than that.
    double eye = main_window.viewport.eye_distance;
    v[0].view.z = 0;
    v[1].view.z = -eye - 1;
    // Exactly at the eye counts as behind, so this edge tests the boundary as well as a point
    // further back.
    v[2].view.z = -eye;
    v[3].view.z = -eye - 5;
    // Screen positions are set by hand, so whether a line appears depends only on the z values.
    // Edge 0-1 would cover 181 pixels of row 50, edge 2-3 the same in row 150.
    v[0].sx = 20;
    v[0].sy = 50;
    v[1].sx = 200;
    v[1].sy = 50;
    v[2].sx = 20;
    v[2].sy = 150;
    v[3].sx = 200;
    v[3].sy = 150;
    Draw_Wireframe(display(), pm, object_gc, &wire, v, &main_window.viewport);
    EXPECT_EQ(v[0].visible, 1);
    // Vertex 1 lies behind the eye but belongs to an edge that is drawn, and that is what visible
    // records.
    EXPECT_EQ(v[1].visible, 1);
    EXPECT_EQ(v[2].visible, 0);
    EXPECT_GT(CountPixels(pm, 0, 50, kSize, 1, fg_), 150);
    EXPECT_EQ(CountPixels(pm, 0, 150, kSize, 1, fg_), 0);

    // A point projected far beyond 16 bits on the right stays on the right.
    XFillRectangle(display(), pm, erase_gc, 0, 0, kSize, kSize);
    v[0].view = Vec(0, 0, 0);
    // At magnification 100 this lands about 10^8 pixels to the right. It must be held at 32767,
    // the largest 16-bit value; if it wrapped round to a negative number, the line would run to
    // the left.
    v[1].view = Vec(1e6, 0, 0);
    Convert_View_To_Screen(v, 2, &main_window.viewport, kSize, kSize, 100);
    EXPECT_EQ(v[1].sx, 32767);
    Draw_Wireframe(display(), pm, object_gc, &wire, v, &main_window.viewport);
    // The row is split at the centre, with 5 pixels left out on each side: at least 101 of the 115
    // on the right must be drawn and none of the 115 on the left.
    EXPECT_GT(CountPixels(pm, kSize / 2 + 5, kSize / 2, kSize / 2 - 5, 1, fg_), 100);
    EXPECT_EQ(CountPixels(pm, 0, kSize / 2, kSize / 2 - 5, 1, fg_), 0);
    // Only the edge table was allocated; the wireframe itself is a local variable.
    Edge_Table_Free(wire.edges, 4);

    // An axis with one end behind the eye is not drawn.
    ObjectInstance &axes = main_window.axes;
    // All seven points start at the centre. Moving vertices 1 and 3 to x = 10 makes the first two
    // axes 110 pixels long, and only the first has an end behind the eye.
    for (int i = 0; i < 7; i++) axes.view_vertices[i] = ScreenVertex{120, 120, 0, 1};
    axes.view_vertices[1].in_front = 0;  // behind the eye
    axes.view_vertices[1].sx = 10;
    axes.view_vertices[3].sx = 10;
    XFillRectangle(display(), pm, erase_gc, 0, 0, kSize, kSize);
    Draw_Axes(display(), pm, &main_window.viewport, &axes);
    EXPECT_EQ(axes.view_vertices[1].visible, 0);
    // Vertex 2 is in front of the eye and still not visible. An axis needs both ends in front,
    // unlike a wireframe edge, which needs one.
    EXPECT_EQ(axes.view_vertices[2].visible, 0);
    EXPECT_EQ(axes.view_vertices[3].visible, 1);
    EXPECT_EQ(CountPixels(pm, 0, 0, kSize, kSize, axis_pixel_[0]), 0);
    EXPECT_GT(CountPixels(pm, 0, 0, kSize, kSize, axis_pixel_[1]), 50);
}

TEST_F(RedrawTest, CameraObjectIsDrawnInTheMainWindowWhenShown) {
    Create_GCs();
    main_window.viewport.draw_mode = DRAW_ALL;
    // A camera object made for the test: a cube's geometry without a base.
    ObjectInstance *cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube_1");
    // A plain struct copy that shares the cube's arrays. The cube is not in the window's list, so
    // whatever appears comes from the camera object.
    current_scene.camera_object = *cube;
    current_scene.camera_object.base = NULL;
    Redraw_View(&main_window, NULL, REDRAW_PROJECT);
    Pump();
    unsigned long camera = app_resources.cameraColor;
    EXPECT_EQ(Count(camera), 0) << "hidden";
    current_scene.camera_object.flags = DISPLAYED;
    Redraw_View(&main_window, NULL, REDRAW_PROJECT);
    Pump();
    EXPECT_GT(Count(camera), 100);
    current_scene.camera_object.flags |= SELECTED;
    Redraw_View(&main_window, NULL, 0);
    Pump();
    EXPECT_EQ(Count(camera), 0);
    EXPECT_GT(Count(app_resources.selectColor), 100);
    // The copy is cleared before the cube is freed, so that the scene is not left with pointers to
    // freed arrays.
    memset(&current_scene.camera_object, 0, sizeof(current_scene.camera_object));
    Free_Instance(cube);
}

TEST_F(RedrawTest, MonochromeUsesTheForegroundWithWidthsAndDashes) {
    // Must be set before Create_GCs, which builds the GCs for a colour or a monochrome screen.
    force_monochrome = 1;
    ASSERT_TRUE(Monochrome_Screen());
    Create_GCs();
    main_window.viewport.draw_mode = DRAW_DASHED;
    ObjectInstance *cube = Add(cube_obj, "Cube_1");
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Pump();
    long plain = Count(fg_);
    EXPECT_GT(plain, 100);

    cube->flags |= SELECTED;
    Redraw_View(&main_window, NULL, 0);
    Pump();
    EXPECT_EQ(Count(app_resources.selectColor), 0) << "no colour on a monochrome screen";
    // Lines twice as wide cover nearly twice the pixels. One and a half times is asked for, since
    // lines overlap where they meet.
    EXPECT_GT(Count(fg_), plain * 3 / 2) << "selection shows as a line width of 2";

    // Construction objects: solid double-width hidden edges, no colour.
    cube->flags &= ~SELECTED;
    cube->layer = 1;
    Redraw_View(&main_window, NULL, 0);
    Pump();
    EXPECT_EQ(Count(app_resources.constructColor), 0);
    std::vector<std::pair<Pt, Pt>> front, hidden;
    Cube_Edges(cube, &front, &hidden);
    // The window is in DRAW_DASHED mode, so coverage of at least 0.9 shows that the construction
    // layer overrides the dashes.
    for (auto &e : hidden) EXPECT_GE(Coverage(XtWindow(view_), e.first, e.second, fg_, front), 0.9);

    // The constraint GC is stippled: a horizontal line at an odd row shows
    // every other pixel.
    Pixmap pm = main_window.pixmap;
    // The erased background matters because the GC combines with what is already there: over white
    // it leaves the foreground colour, and a second pass over the same line would undo the first.
    XFillRectangle(display(), pm, erase_gc, 0, 0, kSize, kSize);
    // The two lines of 200 pixels differ only in their row. The stipple lets every other pixel
    // through at row 11, giving 100, and all of them at row 10.
    XDrawLine(display(), pm, constraint_xor_gc, 0, 11, 199, 11);
    XDrawLine(display(), pm, constraint_xor_gc, 0, 10, 199, 10);
    EXPECT_EQ(CountPixels(pm, 0, 11, 200, 1, fg_), 100);
    EXPECT_EQ(CountPixels(pm, 0, 10, 200, 1, fg_), 200);
    // Without colours to tell them apart, all five marker kinds share the constraint GC.
    for (int kind : {ABSOLUTE, OFFSET, REFERENCE, VERTEX, PARAMETER})
        EXPECT_EQ(marker_gcs[kind], constraint_xor_gc) << "marker kind " << kind;
}

}  // namespace
