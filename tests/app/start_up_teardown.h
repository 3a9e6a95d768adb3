// What a test that ran Start_Up forgets when its display goes: everything
// start-up made on that display (the GCs, the main window's widgets, the
// pointer input state, the camera menu, Quit's and the target's dialogs).
#ifndef KIVO_TESTS_APP_START_UP_TEARDOWN_H
#define KIVO_TESTS_APP_START_UP_TEARDOWN_H

#include "app/main_window.h"
#include "object_dialogs/quit.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "view/target.h"
#include "view/window_input.h"

inline void Forget_Start_Up_Display() {
    Free_GCs();
    Main_Window_Reset();
    Window_Input_Reset();
    Camera_Object_Reset();
    Quit_Reset();
    Target_Reset();
}

#endif
