// The program-wide records the scene files touch, put back to their
// start-up state: for the tests and for the fuzz targets (no GoogleTest
// here).
#ifndef KIVO_TESTS_FILES_SCENE_STATE_H
#define KIVO_TESTS_FILES_SCENE_STATE_H

#include <stdlib.h>

#include "objects/program_exit.h"
#include "objects/allocation.h"
#include "objects/attributes.h"
#include "objects/scene.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/csg_types.h"
#include "objects/constraint_types.h"
#include "objects/base_objects.h"
#include "objects/declarations.h"
#include "objects/camera_object.h"
#include "objects/clear.h"
#include "objects/containers.h"
#include "objects/density.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/user_base_table.h"
#include "objects/saved_views.h"
#include "objects/window_info.h"

inline void Reset_Scene_State() {
    Scene_Reset();
    Init_Preferences();
    Camera_Object_Free();
    Window_Info_Reset();
    Init_Window_Info(&main_window);
    Init_Window_Info(&csg_window);
    Init_Window_Info(&aggregate_window);
}

#endif
