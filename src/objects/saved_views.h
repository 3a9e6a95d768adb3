// Saved views: one program-wide table of named viewports shared by the
// three editing windows. The save dialog and the recall list (whose entry 0
// is "Camera", the view through the scene camera) are in view/saved_views.h.
#ifndef KIVO_OBJECTS_SAVED_VIEWS_H
#define KIVO_OBJECTS_SAVED_VIEWS_H

#include "objects/viewport.h"
#include "objects/window_info.h"

struct Scene;

struct SavedViews {
    Viewport *views;  // count entries, by value
    int count;
    int capacity;
    char **names;  // count + 1 entries: "Camera", then view i's name at i + 1
    unsigned char delete_pending;
    WindowInfo *target_window;
};
// The scene's views are the scene record's `saved_views` (objects/scene.h).

// What the recall list is told of changes to the table. Any pointer may be
// NULL.
struct SavedViewHooks {
    void (*view_added)(void);      // a view was appended (the list is built on first use)
    void (*view_deleted)(void);    // a view was removed
    void (*delete_refused)(void);  // the "Camera" entry (or no entry) was to be deleted
    void (*reset)(void);           // Saved_Views_Reset: forget the dialogs
};
// The table is kept, not copied; NULL: none.
void Set_Saved_View_Hooks(const SavedViewHooks *hooks);

// The open scene's names array exists from the first view or recall on,
// with "Camera" first.
void Ensure_Saved_View_Names(void);
// Appends a copy of the viewport and of the name to the scene's views
// (scene and defaults readers set from_defaults first).
void Add_Saved_View(Scene *scene, Viewport *viewport, const char *name);
// Removes view i; a negative index (the "Camera" entry) is refused.
void Delete_Saved_View(int index);
// Deletes every view not read from the defaults file, last first.
void Delete_Scene_Saved_Views(void);

// Frees the table and forgets the dialogs (for tests).
void Saved_Views_Reset(void);

#endif
