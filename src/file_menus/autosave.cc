// The autosave timer: every preferences.autosave_minutes the scene is
// written to its file, unless a Save or a base-object export is running.
#include <X11/Intrinsic.h>

#include "objects/preferences.h"
#include "dialogs/resources.h"
#include "objects/scene.h"
#include "file_menus/save.h"
#include "files/scene_writer.h"
#include "objects/window_info.h"

static XtIntervalId autosave_timer = 0;
static int autosave_armed = 0;

static XtAppContext Autosave_Context(void) {
    if (app_context) return app_context;
    return main_window.shell ? XtWidgetToApplicationContext(main_window.shell) : NULL;
}

// A negative interval counts as off, like 0.
static void Arm(void) {
    autosave_armed = 0;
    if (preferences.autosave_minutes <= 0) return;
    XtAppContext context = Autosave_Context();
    if (!context) return;
    unsigned long interval = (unsigned long)preferences.autosave_minutes * 60000UL;
    autosave_timer = XtAppAddTimeOut(context, interval, Autosave_Timeout, NULL);
    autosave_armed = 1;
}

// A pending timer is replaced rather than left running untracked, so two
// starts in a row never make two timers.
void Start_Autosave(void) {
    Stop_Autosave();
    Arm();
}

void Stop_Autosave(void) {
    if (autosave_armed) XtRemoveTimeOut(autosave_timer);
    autosave_armed = 0;
    autosave_timer = 0;
}

int Autosave_Pending(void) { return autosave_armed; }

void Autosave_Timeout(XtPointer, XtIntervalId *) {
    // This timer has fired and is gone.
    autosave_armed = 0;
    if (!save_state.saving_in_progress) {
        FILE *file = Open_Save_File(&current_scene.scene_file_name);
        if (file)
            Write_Scene(file, &current_scene);
        else if (current_scene.scene_file_name && *current_scene.scene_file_name)
            Report_Save_Open_Failure();  // an unnamed scene has nothing to save
    }
    Arm();
}
