// The Wireframe menu's entries for OFF objects, and the sensitivity of the
// widgets that need a wireframe base to exist.
#include "file_menus/off_menus.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "object_dialogs/base_select.h"
#include "dialogs/file_select.h"
#include "objects/scene.h"
#include "object_dialogs/new_object.h"
#include "csg_windows/reference_point.h"
#include "files/off.h"
#include "files/regular_file.h"
#include "objects/messages.h"
#include "objects/window_info.h"
#include "objects/objects.h"
#include "object_dialogs/user_bases.h"
#include "objects/allocation.h"

namespace {

// The first proposal: the OFF directory's pattern, or the pattern alone.
char *First_OFF_Path(void) {
    const char *directory = getenv("OBJ_PATH");
    if (!directory) return Strdup_Or_Exit("*.aoff");
    size_t length = strlen(directory);
    const char *pattern = length > 0 && directory[length - 1] == '/' ? "*.aoff" : "/*.aoff";
    char *path = (char *)Alloc_Or_Exit(length + strlen(pattern) + 2);
    memcpy(path, directory, length);
    strcpy(path + length, pattern);
    return path;
}

}  // namespace

// Takes ownership of name as well as wireframe, so the caller must use neither afterwards. With 8
// vertices, references 0 to 7 are accepted; -1 and 8 are refused.
BaseObject *Add_OFF_Base(char *name, Wireframe *wireframe, int reference_vertex) {
    if (!wireframe || reference_vertex < 0 || reference_vertex >= wireframe->num_vertices) {
        Free_Wireframe(wireframe);
        free(name);
        return NULL;
    }
    BaseObject *base =
        Add_Wireframe_Base(&current_scene, name ? name : "", wireframe, NULL, reference_vertex);
    free(name);
    if (!base) return NULL;
    // Reached only once the base exists, so a refused object is neither counted nor offered in the
    // chooser.
    current_scene.Instance_Counters[wireframe_obj]++;
    Base_Select_Add(base);
    return base;
}

void Load_OFF_Callback(Widget, XtPointer, XtPointer) {
    if (!off_path) off_path = First_OFF_Path();
    char *chosen = Choose_File(off_path, "Wireframe File:");
    if (!chosen) return;  // cancelled
    // The chosen path replaces the old proposal before the file is opened. Even a file that fails
    // to open is thus proposed next time, and chosen must not be freed here.
    free(off_path);
    off_path = chosen;
    bool not_regular = false;
    FILE *header = Open_Regular_File(chosen, &not_regular);
    if (!header) {
        Popup_Error(not_regular ? "Not a regular file" : Error_String(errno), main_window.shell,
                    "Error");
        return;
    }
    char *name = NULL;
    Wireframe *wireframe = Read_OFF_Object(header, chosen, &name);
    if (!wireframe) return;
    // The wireframe is passed by address, so the pointer may differ after the call. Whatever index
    // comes back is checked in Add_OFF_Base.
    int reference = Select_Reference_Point(&wireframe, NULL, NULL);
    Add_OFF_Base(name, wireframe, reference);
}

void Delete_Wireframe_Callback(Widget, XtPointer, XtPointer) {
    Base_Select_Popup(wireframe_obj, WIRE_SELECT_DELETE);
}

Widget wireframe_delete_entry = NULL;

// Works before the menu is built: the entry is then skipped, but the chooser's button is still
// updated.
void Set_Wireframe_Base_Menus_Sensitive(int state) {
    if (wireframe_delete_entry) XtSetSensitive(wireframe_delete_entry, state ? True : False);
    Set_New_Object_Base_Button(wireframe_obj, state);
}

// Static, because the address handed over in Register_OFF_Hooks has to stay valid after that
// function returns.
static const OFFHooks off_file_hooks = {Choose_Open_File};

void Register_OFF_Hooks(void) { Set_OFF_Hooks(&off_file_hooks); }
