// The saved-view table. The names array doubles as the recall list's
// contents, so every change of the table is told to the list.
#include "objects/saved_views.h"

#include <stdlib.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/scene.h"
#include "objects/allocation.h"

#define SAVED_VIEWS_STEP 5

void Set_Saved_View_Hooks(const SavedViewHooks *hooks) { model_hooks.saved_views = hooks; }

static void Ensure_Names(SavedViews *table) {
    if (table->names) return;
    // One slot more than capacity, for "Camera" at index 0; a table without views still gets that
    // single slot.
    table->names = New(char *, table->capacity + 1);
    table->names[0] = Strdup_Or_Exit("Camera");
}

void Ensure_Saved_View_Names(void) { Ensure_Names(&current_scene.saved_views); }

void Add_Saved_View(Scene *scene, Viewport *viewport, const char *name) {
    if (!viewport) return;
    SavedViews *table = &scene->saved_views;
    Ensure_Names(table);
    // Both arrays grow together, from capacity 0 to 5 views and 6 names, so the name of the last
    // view still fits when the table is full.
    if (table->count >= table->capacity) {
        int capacity = table->capacity == 0 ? SAVED_VIEWS_STEP : table->capacity + SAVED_VIEWS_STEP;
        table->views = More(table->views, Viewport, capacity);
        table->names = More(table->names, char *, (size_t)capacity + 1);
        table->capacity = capacity;
    }
    table->views[table->count] = *viewport;
    table->count++;
    // The count has already gone up, which puts the name one place past its view: the first view
    // goes to views[0] and its name to names[1].
    table->names[table->count] = Strdup_Or_Exit(name ? name : "");
    // Only the open scene's views are in the recall list.
    if (scene == &current_scene && model_hooks.saved_views && model_hooks.saved_views->view_added)
        model_hooks.saved_views->view_added();
}

void Delete_Saved_View(int index) {
    current_scene.saved_views.delete_pending = 0;
    if (index < 0 || index >= current_scene.saved_views.count) {
        if (model_hooks.saved_views && model_hooks.saved_views->delete_refused)
            model_hooks.saved_views->delete_refused();
        return;
    }
    free(current_scene.saved_views.names[index + 1]);
    memmove(&current_scene.saved_views.views[index], &current_scene.saved_views.views[index + 1],
            sizeof(Viewport) * (size_t)(current_scene.saved_views.count - index - 1));
    // Names shift by the same number of entries as views, one index higher. Deleting view 0 of 3
    // moves views 1 and 2 to 0 and 1, and names 2 and 3 to 1 and 2.
    memmove(&current_scene.saved_views.names[index + 1],
            &current_scene.saved_views.names[index + 2],
            sizeof(char *) * (size_t)(current_scene.saved_views.count - index - 1));
    current_scene.saved_views.count--;
    // The last name pointer was either moved down or freed; clearing its old slot leaves no second
    // copy of it.
    current_scene.saved_views.names[current_scene.saved_views.count + 1] = NULL;
    if (model_hooks.saved_views && model_hooks.saved_views->view_deleted)
        model_hooks.saved_views->view_deleted();
}

void Delete_Scene_Saved_Views(void) {
    // Going downwards, each deletion shifts only views already examined, so none is skipped.
    for (int i = current_scene.saved_views.count - 1; i >= 0; i--)
        if (!current_scene.saved_views.views[i].from_defaults) Delete_Saved_View(i);
}

void Saved_Views_Reset(void) {
    // The loop runs up to and including count, because names holds "Camera" besides one entry per
    // view.
    if (current_scene.saved_views.names)
        for (int i = 0; i <= current_scene.saved_views.count; i++)
            free(current_scene.saved_views.names[i]);
    free(current_scene.saved_views.names);
    free(current_scene.saved_views.views);
    // Zeroing the capacity along with the pointers makes the next addition allocate both arrays
    // afresh.
    memset(&current_scene.saved_views, 0, sizeof(current_scene.saved_views));
    if (model_hooks.saved_views && model_hooks.saved_views->reset) model_hooks.saved_views->reset();
}
