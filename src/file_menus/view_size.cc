// What the scene writer needs of the windows: a View widget's desired size.
#include <X11/Intrinsic.h>

#include "file_menus/save.h"
#include "files/scene_writer.h"
#include "widgets/View.h"

void View_Desired_Size(Widget view, int *width, int *height) {
    *width = 0;
    *height = 0;
    if (!view) return;
    Dimension w = 0, h = 0;
    XtVaGetValues(view, XtNdesiredWidth, &w, XtNdesiredHeight, &h, NULL);
    *width = w;
    *height = h;
}

static const SceneWriterHooks scene_writer_hooks = {View_Desired_Size};

void Register_Scene_Writer_Hooks(void) { Set_Scene_Writer_Hooks(&scene_writer_hooks); }
