// Loading and merging scene files: the File menu's "Load" and "Merge", the
// "Changed Files" question, the watch cursor while a file is read, and what a
// read needs of the windows. Opening and reading the file itself is
// scene_file.cc: a file that cannot be opened, that zcat cannot decompress,
// that holds no scene or whose read fails leaves the scene, its name and its
// changed flag as they were, and the user is told.
#include "file_menus/load.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>
#include <X11/cursorfont.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "object_dialogs/base_select.h"
#include "dialogs/file_select.h"
#include "objects/scene.h"
#include "objects/preferences.h"
#include "dialogs/resources.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "file_menus/save.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/bounds.h"
#include "objects/camera.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/messages.h"
#include "widgets/View.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "objects/window_info.h"

namespace {

Widget changed_shell = NULL;

// Name followed by suffix, in a new heap string.
char *Joined(const char *name, const char *suffix) {
    size_t a = strlen(name), b = strlen(suffix);
    char *joined = New(char, a + b + 2);
    memcpy(joined, name, a);
    memcpy(joined + a, suffix, b + 1);
    return joined;
}

// The directory proposed by the file questions: the scene directory or the
// working directory.
char *Proposed_Name(const char *pattern) {
    if (preferences.scene_directory) return Joined(preferences.scene_directory, pattern);
    char *cwd = getcwd(NULL, 0);
    char *name = Joined(cwd ? cwd : ".", pattern);
    free(cwd);
    return name;
}

// Reads the stream under the watch cursor and closes it; false when it held
// no scene or its read failed (the scene then as it was). *whole: whether
// all of it was read.
bool Read_Under_Watch(SceneStream *file, int merge, bool *whole) {
    Widget shell = main_window.shell;
    Display *display = shell && XtIsRealized(shell) ? XtDisplay(shell) : NULL;
    Cursor watch = 0;
    if (display) {
        watch = XCreateFontCursor(display, XC_watch);
        XDefineCursor(display, XtWindow(shell), watch);
        XFlush(display);
    }
    ReadFollowUp follow_up;
    bool read = Load_Scene_Stream(file, &current_scene, merge, !merge, whole, &follow_up);
    Follow_Up_Read(&follow_up);
    if (display) {
        XUndefineCursor(display, XtWindow(shell));
        XFreeCursor(display, watch);
    }
    return read;
}

}  // namespace

void Report_Scene_File(const char *format, const char *name, const char *why) {
    MessageName shown = Message_Name(name);
    size_t length = strlen(format) + strlen(shown.text) + (why ? strlen(why) + 3 : 0) + 1;
    char *message = New(char, length);
    int written = snprintf(message, length, format, shown.text);
    if (why && written >= 0 && (size_t)written < length)
        snprintf(message + written, length - (size_t)written, " (%s)", why);
    Report_File_Error(message);
    free(message);
}

const char *Scene_Read_Failure(SceneStream *file, bool opened, bool scene, bool whole) {
    if (!opened) return "Unable to load file: %s";
    if (!scene) return file->failure ? "Unable to load file: %s" : "No scene in file: %s";
    return whole && !file->in_part ? NULL : "Unable to load all of file: %s";
}

// ---- the File menu ----

void Load_Callback(Widget, void *client_data, void *) {
    if (changed_shell && client_data == (void *)changed_shell) {
        XtPopdown(changed_shell);
    } else if (current_scene.scene_changed) {
        if (!changed_shell) Create_Changed_Dialog();
        if (!changed_shell) return;
        Place_At_Pointer(changed_shell, 0);
        XtPopup(changed_shell, XtGrabExclusive);
        return;
    }

    char *proposed = current_scene.scene_file_name ? Strdup_Or_Exit(current_scene.scene_file_name)
                                                   : Proposed_Name("/*.scn");
    char *chosen = Choose_File(proposed, "Load Filename:");
    free(proposed);
    if (!chosen) return;
    // The chosen name is the scene's while it is read (the readers' messages
    // name it) and stays so only when a scene was read from it: a later Save
    // must not overwrite a file that held none.
    char *previous = current_scene.scene_file_name;
    current_scene.scene_file_name = chosen;
    SceneStream file = Open_Scene_File(&current_scene.scene_file_name);
    bool opened = file.file != NULL, whole = false;
    bool scene = opened && Read_Under_Watch(&file, 0, &whole);
    const char *failure = Scene_Read_Failure(&file, opened, scene, whole);
    if (scene) {
        // Read, if only in part (the scene could not be put back): it is
        // this file's scene now.
        free(previous);
        if (failure) Report_Scene_File(failure, current_scene.scene_file_name, file.failure);
        return;
    }
    // Back before the message, whose loop may run an autosave.
    char *failed = current_scene.scene_file_name;
    current_scene.scene_file_name = previous;
    Report_Scene_File(failure, failed, file.failure);
    free(failed);
}

void Merge_Callback(Widget, void *, void *) {
    if (!current_scene.merge_file_name) current_scene.merge_file_name = Proposed_Name("/*.base");
    char *chosen = Choose_File(current_scene.merge_file_name, "Merge Filename:");
    if (!chosen) return;
    free(current_scene.merge_file_name);
    current_scene.merge_file_name = chosen;
    // The scene keeps its own name (none stays none): the next Save must
    // not overwrite the library file merged in.
    SceneStream file = Open_Scene_File(&current_scene.merge_file_name);
    bool opened = file.file != NULL, whole = false;
    bool scene = opened && Read_Under_Watch(&file, 1, &whole);
    // The scene now differs from every file.
    if (scene) current_scene.scene_changed = 1;
    const char *failure = Scene_Read_Failure(&file, opened, scene, whole);
    if (failure) Report_Scene_File(failure, current_scene.merge_file_name, file.failure);
}

// ---- the "Changed Files" dialog ----

void Create_Changed_Dialog(void) {
    if (changed_shell || !main_window.shell) return;
    changed_shell =
        XtVaCreatePopupShell("Changed Files", transientShellWidgetClass, main_window.shell, NULL);
    Widget dialog = XtVaCreateManagedWidget("changedLoadDialog", dialogWidgetClass, changed_shell,
                                            XtNlabel, "The scene has changed:", NULL);
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XawDialogAddButton(dialog, "Save", Changed_Save_Callback, NULL);
    XawDialogAddButton(dialog, "Load", Load_Callback, (XtPointer)changed_shell);
    XawDialogAddButton(dialog, "Cancel", Changed_Cancel_Callback, NULL);
    XtRealizeWidget(changed_shell);
}

void Changed_Save_Callback(Widget widget, void *, void *) {
    if (changed_shell) XtPopdown(changed_shell);
    Save_File(widget, (XtPointer)(intptr_t)2, NULL);
}

void Changed_Cancel_Callback(Widget, void *, void *) {
    if (changed_shell) XtPopdown(changed_shell);
}

Widget Changed_Dialog_Shell(void) { return changed_shell; }

void Set_View_Widget_Size(WindowInfo *window, int width, int height) {
    if (!window || !window->view_widget) return;
    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XtNwidth, (XtArgVal)(Dimension)width);
    n++;
    XtSetArg(args[n], XtNheight, (XtArgVal)(Dimension)height);
    n++;
    XtSetArg(args[n], XtNdesiredWidth, (XtArgVal)(Dimension)width);
    n++;
    XtSetArg(args[n], XtNdesiredHeight, (XtArgVal)(Dimension)height);
    n++;
    XtSetValues(window->view_widget, args, (Cardinal)n);
}

// ---- what a read leaves to the windows ----

void Follow_Up_Read(ReadFollowUp *follow_up) {
    WindowInfo *const windows[NUM_READ_WINDOWS] = {&main_window, &csg_window, &aggregate_window};
    for (int i = 0; i < NUM_READ_WINDOWS; i++)
        if (follow_up->resize[i])
            Set_View_Widget_Size(windows[i], follow_up->width[i], follow_up->height[i]);
    for (size_t i = 0; i < follow_up->num_bases; i++) Base_Select_Add(follow_up->bases[i]);
    if (follow_up->csg_window_needed && !csg_window.shell && main_window.shell) Create_CSG_Window();
    if (csg_window.shell) {
        // The window owns the trees from now on.
        for (size_t i = 0; i < follow_up->num_trees; i++)
            Add_CSG_Tree_With_Widgets(follow_up->trees[i].root, follow_up->trees[i].displayed, NULL);
        follow_up->num_trees = 0;
    }
    for (int i = 0; i < NUM_READ_WINDOWS; i++) {
        if (!follow_up->redraw[i] || !windows[i]->view_widget) continue;
        Redraw_View(windows[i], *windows[i]->all_instances, REDRAW_PROJECT);
        Update_Screen_Bounds(*windows[i]->all_instances);
    }
    if (follow_up->camera_from_view && main_window.view_widget) {
        // The picture is the main view's size.
        Dimension width = 0, height = 0;
        XtVaGetValues(main_window.view_widget, XtNwidth, &width, XtNheight, &height, NULL);
        unsigned char defined = current_scene.camera.defined;
        Viewport_Camera(&follow_up->camera_view, width, height, &current_scene.camera);
        current_scene.camera.defined = defined;
    }
    if (follow_up->camera_object_update) Camera_Object_Update(1);
    if (follow_up->camera_shown_changed) Update_Camera_Show_Label();
    Free_Read_Follow_Up(follow_up);
}

void Load_Reset(void) {
    changed_shell = NULL;
    free(current_scene.merge_file_name);
    current_scene.merge_file_name = NULL;
}
