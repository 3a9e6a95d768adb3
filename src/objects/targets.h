// The renderer targets: one row per target with what the scene files, the
// scanner and the dialogs know it by. The export layer keeps its own row per
// target (export/back_ends.h), indexed by the same numbers. Adding a target
// means a new enumerator before LastTarget, its row in targets.cc, its row in
// export/back_ends.cc and its back end's own file; the build refuses a table
// that misses a row. An attribute record in a scene file holds one surface
// text per target, in target order, so a file written before a target came
// reads back with that target's texts empty.
#ifndef KIVO_OBJECTS_TARGETS_H
#define KIVO_OBJECTS_TARGETS_H

// The numbers are stored in scene and defaults files and index aliases,
// target texts and declarations: they never change.
enum TargetRenderer {
    NoTarget = 0,
    POVray = 1,
    Rayshade = 2,
    Radiance = 3,
    Renderman = 4,
    VRML = 5,
    LastTarget = 6
};

// The first real target; the targets are FirstTarget .. LastTarget - 1.
enum { FirstTarget = POVray, RENDERER_TARGET_COUNT = LastTarget - FirstTarget };

struct TargetInfo {
    TargetRenderer target;
    const char *keyword;              // the scanner's keyword, as the scene file writes it
    const char *label;                // what the dialogs show
    const char *extension;            // the export file's default extension, without the "."
    const char *toggle_name;          // its toggle in the target dialog
    const char *preview_toggle_name;  // its toggle in the preview dialog
};

// A real target: FirstTarget .. LastTarget - 1 (not NoTarget, not LastTarget).
static inline bool Is_Renderer_Target(int target) {
    return target >= FirstTarget && target < LastTarget;
}

// The target's row, or NULL when the number is no real target.
const TargetInfo *Target_Info(int target);
// The keyword of the scene file's camera section: a target's own, "None" for
// any other number.
const char *Target_Keyword(int target);
// The target a scanner keyword names: a real target, NoTarget for "None",
// -1 for any other text and for NULL.
int Target_By_Keyword(const char *keyword);
// The target dialogs show at place i (0 .. RENDERER_TARGET_COUNT - 1): the
// targets by label in alphabetical order; NoTarget outside.
int Target_In_Dialog_Order(int i);

#endif
