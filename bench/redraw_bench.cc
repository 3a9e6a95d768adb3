// Redraw cost against the bare Xlib cost of the same picture, the two
// alternating within each round (redraw, floor, floor, redraw), each figure
// the median of the rounds' ratios, printed beside its bound:
//  - a full Redraw_View of 1000 level-2 spheres (projection, edge walk,
//    pixmap clear and copy) against the floor: the same clear of a pixmap
//    of the same size and depth, XDrawSegments of the same segments with the
//    same GC, the same copy to the window and the same XSync. The segments
//    go in one call and in calls of 16384; the faster of the two is the floor.
//  - the redraw a drag makes in a scene of 100 primitives as created (one
//    object moved and projected again, everything redrawn) against the same
//    floor for its segments, as rates: redraws per second over bare drawings
//    per second.
//
// Needs an X display; without DISPLAY it says so and exits 0.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/startup.h"
#include "objects/base_objects.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "widgets/View.h"
#include "view/redraw.h"
#include "objects/window_info.h"
#include "bench_figures.h"

namespace {

const int kWidth = 800, kHeight = 800;
const int kSpheres = 1000;
const int kLevel = 2;

Display *display;
std::vector<XSegment> segments;

// 1000 spheres of radius 0.2 on a 10 x 10 x 10 grid around the origin.
void Build_Scene() {
    for (int i = 0; i < kSpheres; i++) {
        ObjectInstance *s =
            Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "Sphere");
        Set_Instance_Dense_Level(s, kLevel);
        Transformation t;
        memset(&t, 0, sizeof(t));
        t.matrix.x.x = t.matrix.y.y = t.matrix.z.z = 0.2;
        t.displacement =
            Vec((i % 10 - 4.5) * 0.5, (i / 10 % 10 - 4.5) * 0.5, (i / 100 - 4.5) * 0.5);
        Transform_Instance(s, t, 1);
        s->flags |= DISPLAYED;
        Append_Element(main_window.all_instances, s);
    }
}

double Seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 100 primitives of every shape at their default density, for the redraw a
// drag makes when one object moves.
void Build_Mixed_Scene() {
    static const ObjectType types[] = {cube_obj,  sphere_obj, cylinder_obj, cone_obj,
                                       torus_obj, plane_obj,  triangle_obj, bezier_obj};
    for (int i = 0; i < 100; i++) {
        ObjectInstance *o =
            Create_Instance(&current_scene, current_scene.base_objects[types[i % 8]], "Mixed");
        Transformation t;
        memset(&t, 0, sizeof(t));
        t.matrix.x.x = t.matrix.y.y = t.matrix.z.z = 0.3;
        t.displacement = Vec((i % 10 - 4.5) * 0.7, (i / 10 - 4.5) * 0.7, 0);
        Transform_Instance(o, t, 1);
        o->flags |= DISPLAYED;
        Append_Element(main_window.all_instances, o);
    }
}

ObjectInstance *dragged = NULL;
InstanceList dragged_list = NULL;
int drag_step = 0;

// One motion step of a drag: the object moves and the view is redrawn with
// only that object projected again.
void Drag_Step(void) {
    Transformation t = dragged->transform;
    t.displacement.x += (drag_step++ % 2 ? 0.01 : -0.01);
    Transform_Instance(dragged, t, 1);
}

double Time_Drag_Redraw() {
    Drag_Step();
    auto start = std::chrono::steady_clock::now();
    Redraw_View(&main_window, dragged_list, REDRAW_PROJECT);
    XSync(display, False);
    return Seconds_Since(start);
}

// The segments the redraw draws: every edge with one end in front of the eye.
void Collect_Segments() {
    for (InstanceList e = *main_window.all_instances; e; e = e->next) {
        ObjectInstance *o = e->instance;
        Wireframe *w = o->wireframe;
        for (int i = 0; i < w->num_real_vertices; i++)
            for (int k = 0; k < w->edges[i].num_edges; k++) {
                const ScreenVertex &a = o->view_vertices[i];
                const ScreenVertex &b = o->view_vertices[w->edges[i].edges[k].endpoint];
                if (!(a.in_front || b.in_front)) continue;
                segments.push_back(XSegment{a.sx, a.sy, b.sx, b.sy});
            }
    }
}

double (*time_redraw)(void) = NULL;

double Time_Full_Redraw() {
    auto start = std::chrono::steady_clock::now();
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    XSync(display, False);
    return Seconds_Since(start);
}

// The floor: the same segments, with the same clear of the pixmap, copy to
// the window and wait for the server the redraw makes; in calls of at most
// per_call segments.
double Time_Bare(Pixmap pixmap, size_t per_call) {
    auto start = std::chrono::steady_clock::now();
    XFillRectangle(display, pixmap, erase_gc, 0, 0, kWidth, kHeight);
    for (size_t at = 0; at < segments.size(); at += per_call)
        XDrawSegments(display, pixmap, object_gc, segments.data() + at,
                      (int)std::min(per_call, segments.size() - at));
    XCopyArea(display, pixmap, XtWindow(main_window.view_widget), object_gc, 0, 0, kWidth, kHeight,
              0, 0);
    XSync(display, False);
    return Seconds_Since(start);
}

// Redraws and floors alternate in the order redraw, floor, floor, redraw,
// so that neither side always runs first; the figure is the median over the
// rounds of each round's ratio. The floor of a round is the faster of its
// two forms (all segments in one call, or calls of 16384).
double Alternating_Ratio(int rounds, int per_round, double *redraw_ms, double *bare_ms) {
    Pixmap pixmap = XCreatePixmap(display, XtWindow(main_window.view_widget), kWidth, kHeight,
                                  (unsigned)DefaultDepth(display, DefaultScreen(display)));
    std::vector<double> ratios, redraws, bares;
    for (int r = 0; r < rounds; r++) {
        double redraw = 0, one_call = 0, batched = 0;
        for (int i = 0; i < per_round; i++) {
            redraw += time_redraw();
            one_call += Time_Bare(pixmap, segments.size());
            batched += Time_Bare(pixmap, 16384);
            batched += Time_Bare(pixmap, 16384);
            one_call += Time_Bare(pixmap, segments.size());
            redraw += time_redraw();
        }
        double bare = std::min(one_call, batched);
        ratios.push_back(redraw / bare);
        redraws.push_back(redraw / (2 * per_round));
        bares.push_back(bare / (2 * per_round));
    }
    XFreePixmap(display, pixmap);
    *redraw_ms = Median(redraws) * 1e3;
    *bare_ms = Median(bares) * 1e3;
    return Median(ratios);
}

}  // namespace

int main(int, char **argv) {
    if (!getenv("DISPLAY")) {
        printf("redraw_bench: DISPLAY is not set; this benchmark needs an X display.\n");
        return 0;
    }
    XtAppContext app;
    int xt_argc = 1;
    char *xt_argv[] = {argv[0], NULL};
    Widget shell = XtOpenApplication(&app, "Kivo", NULL, 0, &xt_argc, xt_argv, NULL,
                                     applicationShellWidgetClass, NULL, 0);
    if (!shell) {
        printf("redraw_bench: cannot open the display.\n");
        return 0;
    }
    display = XtDisplay(shell);
    Widget view = XtVaCreateManagedWidget("mainViewWindow", viewWidgetClass, shell, XtNwidth,
                                          kWidth, XtNheight, kHeight, NULL);
    XtRealizeWidget(shell);
    XSync(display, False);

    // The resources the object drawing reads; colours as the defaults give them.
    memset(&app_resources, 0, sizeof(app_resources));
    app_resources.objectColor = BlackPixelOfScreen(XtScreen(shell));
    app_resources.selectColor = app_resources.objectColor;
    app_resources.lightPointRadius = 12;

    Init_Base_Objects(&current_scene);
    Init_Window_Info(&main_window);
    main_window.shell = shell;
    main_window.view_widget = view;
    main_window.width = kWidth;
    main_window.height = kHeight;
    main_window.magnification = main_window.viewport.magnification;
    main_window.viewport.draw_mode = DRAW_ALL;
    Create_GCs();
    Build_Scene();
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Collect_Segments();

    double redraw_ms, bare_ms;
    time_redraw = Time_Full_Redraw;
    double ratio = Alternating_Ratio(15, 2, &redraw_ms, &bare_ms);
    printf("full redraw of %d level-%d spheres, %zu segments: %.3f ms; bare drawing: %.3f ms\n",
           kSpheres, kLevel, segments.size(), redraw_ms, bare_ms);
    Report("full redraw / bare drawing of the same segments", ratio, "<=", 1.1);

    while (*main_window.all_instances) {
        InstanceList node = *main_window.all_instances;
        *main_window.all_instances = node->next;
        Free_Instance(Delete_Element(node));
    }
    Build_Mixed_Scene();
    dragged = (*main_window.all_instances)->next->instance;  // a sphere
    Append_Element(&dragged_list, dragged);
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    segments.clear();
    Collect_Segments();
    time_redraw = Time_Drag_Redraw;
    ratio = Alternating_Ratio(15, 40, &redraw_ms, &bare_ms);
    printf(
        "drag redraw of 100 primitives as created, %zu segments: %.1f per second; bare drawing "
        "(clear, XDrawSegments of the same segments, copy, XSync): %.1f per second\n",
        segments.size(), 1e3 / redraw_ms, 1e3 / bare_ms);
    Report("drag redraws per second / bare drawings per second", 1.0 / ratio, ">=", 0.7);
    Free_List(dragged_list);
    return 0;
}
