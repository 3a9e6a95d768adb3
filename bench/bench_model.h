// The model as the program sets it up, without a display, for the
// benchmarks that build, load and clear scenes: the layers' hooks, the
// preferences, the built-in bases, the layers, the three window records and
// the camera object (which every saved scene holds).
#ifndef KIVO_BENCH_MODEL_H
#define KIVO_BENCH_MODEL_H

#include "export/model_layers.h"
#include "objects/allocation.h"
#include "objects/base_objects.h"
#include "objects/camera_object.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/window_info.h"

static inline void Start_Headless_Model(void) {
    Set_Up_Allocator();
    Connect_Model_Layers();
    Init_Preferences();
    Init_Base_Objects();
    Init_Layers();
    Init_Window_Info(&main_window);
    Init_Window_Info(&csg_window);
    Init_Window_Info(&aggregate_window);
    // As the main window's making does: without it the camera object is all
    // zeros, and a scene saved from the bench would hold a singular matrix.
    Camera_Object_Create();
}

#endif
