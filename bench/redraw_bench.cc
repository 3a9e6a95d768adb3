// Cost of a full Redraw_View of a scene of 1000 dense spheres (projection,
// edge walk, one XDrawLine per edge, pixmap clear and copy), beside the bare
// Xlib cost of drawing the same segments with one XDrawSegments call into a
// pixmap. Both wait for the server (XSync) in every iteration. The last line
// printed gives both times per iteration and their ratio.
//
// Needs an X display; without DISPLAY it says so and exits 0.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <vector>

#include "app/startup.h"
#include "objects/base_objects.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "view/View.h"
#include "view/redraw.h"
#include "view/window_info.h"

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
        t.displacement = Vec((i % 10 - 4.5) * 0.5, (i / 10 % 10 - 4.5) * 0.5, (i / 100 - 4.5) * 0.5);
        Transform_Instance(s, t, 1);
        s->flags |= DISPLAYED;
        Append_Element(&main_window.all_instances, s);
    }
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

double Seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Redraw_View(benchmark::State &state) {
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Redraw_View(&main_window, main_window.all_instances, REDRAW_PROJECT);
        XSync(display, False);
        total += Seconds_Since(start);
        n++;
    }
    redraw_seconds = n ? total / n : 0;
    state.counters["edges"] = (double)segments.size();
}

void BM_XDrawSegments(benchmark::State &state) {
    Pixmap pixmap = XCreatePixmap(display, XtWindow(main_window.view_widget), kWidth, kHeight,
                                  (unsigned)DefaultDepth(display, DefaultScreen(display)));
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        XDrawSegments(display, pixmap, object_gc, segments.data(), (int)segments.size());
        XSync(display, False);
        total += Seconds_Since(start);
        n++;
    }
    segments_seconds = n ? total / n : 0;
    state.counters["edges"] = (double)segments.size();
    XFreePixmap(display, pixmap);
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

    benchmark::RegisterBenchmark("BM_Redraw_View/1000_spheres", BM_Redraw_View)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_XDrawSegments/same_edges", BM_XDrawSegments)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (redraw_seconds > 0 && segments_seconds > 0)
        printf("Redraw_View %.3f ms, XDrawSegments %.3f ms for %zu edges: ratio %.2f\n",
               redraw_seconds * 1e3, segments_seconds * 1e3, segments.size(),
               redraw_seconds / segments_seconds);
    return 0;
}
