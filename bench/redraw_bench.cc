// Cost of a full Redraw_View of a scene of 1000 dense spheres (projection,
// edge walk, one XDrawLine per edge, pixmap clear and copy), beside the bare
// Xlib cost of drawing the same segments with one XDrawSegments call into a
// pixmap. Both wait for the server (XSync) in every iteration. The last line
// printed gives both times per iteration and their ratio.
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

namespace {

const int kWidth = 800, kHeight = 800;
const int kSpheres = 1000;
const int kLevel = 2;

Display *display;
std::vector<XSegment> segments;
double redraw_seconds, segments_seconds;

// 1000 spheres of radius 0.2 on a 10 x 10 x 10 grid around the origin.
void Build_Scene() {
    for (int i = 0; i < kSpheres; i++) {
        ObjectInstance *s = Create_Instance(base_objects[sphere_obj], "Sphere");
        Set_Instance_Dense_Level(s, kLevel);
        Transformation t;
        memset(&t, 0, sizeof(t));
        t.matrix.x.x = t.matrix.y.y = t.matrix.z.z = 0.2;
        t.displacement =
            Vec((i % 10 - 4.5) * 0.5, (i / 10 % 10 - 4.5) * 0.5, (i / 100 - 4.5) * 0.5);
        Transform_Instance(s, t, 1);
        s->flags |= DISPLAYED;
        Append_Element(&main_window.all_instances, s);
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
        ObjectInstance *o = Create_Instance(base_objects[types[i % 8]], "Mixed");
        Transformation t;
        memset(&t, 0, sizeof(t));
        t.matrix.x.x = t.matrix.y.y = t.matrix.z.z = 0.3;
        t.displacement = Vec((i % 10 - 4.5) * 0.7, (i / 10 - 4.5) * 0.7, 0);
        Transform_Instance(o, t, 1);
        o->flags |= DISPLAYED;
        Append_Element(&main_window.all_instances, o);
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
    double near_plane = -main_window.viewport.eye_distance;
    for (InstanceList e = main_window.all_instances; e; e = e->next) {
        ObjectInstance *o = e->instance;
        Wireframe *w = o->wireframe;
        for (int i = 0; i < w->num_real_vertices; i++)
            for (int k = 0; k < w->edges[i].num_edges; k++) {
                const ViewVertex &a = o->view_vertices[i];
                const ViewVertex &b = o->view_vertices[w->edges[i].edges[k].endpoint];
                if (!(a.view.z > near_plane || b.view.z > near_plane)) continue;
                segments.push_back(XSegment{a.sx, a.sy, b.sx, b.sy});
            }
    }
}

double (*time_redraw)(void) = NULL;

double Time_Full_Redraw() {
    auto start = std::chrono::steady_clock::now();
    Redraw_View(&main_window, main_window.all_instances, REDRAW_PROJECT);
    XSync(display, False);
    return Seconds_Since(start);
}

// The floor: the same segments in one XDrawSegments call, with the same
// clear of the pixmap and copy to the window the redraw makes.
double Time_Bare(Pixmap pixmap) {
    auto start = std::chrono::steady_clock::now();
    XFillRectangle(display, pixmap, erase_gc, 0, 0, kWidth, kHeight);
    XDrawSegments(display, pixmap, object_gc, segments.data(), (int)segments.size());
    XCopyArea(display, pixmap, XtWindow(main_window.view_widget), object_gc, 0, 0, kWidth, kHeight,
              0, 0);
    XSync(display, False);
    return Seconds_Since(start);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Single redraws and single floors alternate, so both see the same machine;
// the figure is the median over rounds of each round's ratio.
double Alternating_Ratio(int rounds, int per_round, double *redraw_ms, double *bare_ms,
                         void (*before_redraw)(void)) {
    Pixmap pixmap = XCreatePixmap(display, XtWindow(main_window.view_widget), kWidth, kHeight,
                                  (unsigned)DefaultDepth(display, DefaultScreen(display)));
    std::vector<double> ratios, redraws, bares;
    for (int r = 0; r < rounds; r++) {
        double redraw = 0, bare = 0;
        for (int i = 0; i < per_round; i++) {
            if (before_redraw) before_redraw();
            redraw += time_redraw();
            bare += Time_Bare(pixmap);
        }
        ratios.push_back(redraw / bare);
        redraws.push_back(redraw / per_round);
        bares.push_back(bare / per_round);
    }
    XFreePixmap(display, pixmap);
    *redraw_ms = Median(redraws) * 1e3;
    *bare_ms = Median(bares) * 1e3;
    return Median(ratios);
}

void Report(const char *figure, double value, const char *relation, double bound) {
    bool met = relation[0] == '<' ? value <= bound : value >= bound;
    printf("%-58s %8.3f  (bound %s %.2f: %s)\n", figure, value, relation, bound,
           met ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char **argv) {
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

    Init_Base_Objects();
    Init_Window_Info(&main_window);
    main_window.shell = shell;
    main_window.view_widget = view;
    main_window.width = kWidth;
    main_window.height = kHeight;
    main_window.magnification = main_window.viewport.magnification;
    main_window.viewport.draw_mode = DRAW_ALL;
    Create_GCs();
    Build_Scene();
    Redraw_View(&main_window, main_window.all_instances, REDRAW_PROJECT);
    Collect_Segments();

    double redraw_ms, bare_ms;
    time_redraw = Time_Full_Redraw;
    double ratio = Alternating_Ratio(5, 10, &redraw_ms, &bare_ms, NULL);
    printf("full redraw of %d level-%d spheres, %zu edges: %.3f ms; one XDrawSegments: %.3f ms\n",
           kSpheres, kLevel, segments.size(), redraw_ms, bare_ms);
    Report("full redraw / one XDrawSegments of the same segments", ratio, "<=", 1.2);

    while (main_window.all_instances) {
        InstanceList node = main_window.all_instances;
        main_window.all_instances = node->next;
        Free_Instance(Delete_Element(node));
    }
    Build_Mixed_Scene();
    dragged = main_window.all_instances->next->instance;  // a sphere
    Append_Element(&dragged_list, dragged);
    Redraw_View(&main_window, main_window.all_instances, REDRAW_PROJECT);
    segments.clear();
    Collect_Segments();
    time_redraw = Time_Drag_Redraw;
    ratio = Alternating_Ratio(5, 200, &redraw_ms, &bare_ms, NULL);
    printf(
        "drag redraw of 100 mixed primitives, %zu edges: %.1f per second; bare drawing: %.1f per "
        "second\n",
        segments.size(), 1e3 / redraw_ms, 1e3 / bare_ms);
    Report("drag redraws per second / bare drawings per second", 1.0 / ratio, ">=", 0.8);
    Free_List(dragged_list);
    return 0;
}
