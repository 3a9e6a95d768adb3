// The table of renderer targets.
#include "objects/targets.h"

#include <string.h>

namespace {

// Row i is target i; row 0 stands for no target and names none.
constexpr TargetInfo target_table[] = {
    {NoTarget, "None", NULL, NULL, NULL, NULL},
    {POVray, "POVray", "POVray", "pov", "povrayToggle", "previewPOVray"},
    {Rayshade, "Rayshade", "Rayshade", "ray", "rayshadeToggle", "previewRayshade"},
    {Radiance, "Radiance", "Radiance", "rif", "radianceToggle", "previewRadiance"},
    {Renderman, "Renderman", "RenderMan", "rib", "rendermanToggle", "previewRenderman"},
    {VRML, "VRML", "VRML", "wrl", "vrmlToggle", "previewVRML"},
};

// Evaluated inside the static_assert below, so a misplaced row stops the build instead of giving
// wrong names at run time. Target_Info and Target_Keyword index the table directly by target
// number and rely on this.
constexpr bool Rows_In_Target_Order() {
    for (int i = 0; i < LastTarget; i++)
        if (target_table[i].target != i) return false;
    return true;
}
static_assert(sizeof(target_table) / sizeof(target_table[0]) == LastTarget,
              "one row per target in target_table");
static_assert(Rows_In_Target_Order(), "target_table row i must be target i");

// Strict byte order, usable in constant expressions, which strcmp need not be. A label that is a
// prefix of another sorts first, because its terminating 0 is the smaller byte; equal labels give
// false. Upper case sorts before lower case.
constexpr bool Before(const char *a, const char *b) {
    for (; *a && *a == *b; a++, b++) {
    }
    return (unsigned char)*a < (unsigned char)*b;
}

// The targets sorted by label, worked out by the compiler.
struct DialogOrder {
    int target[RENDERER_TARGET_COUNT];
};
// Insertion sort over target numbers, starting from 1, 2, 3, 4, 5. "Radiance" (3) moves in front
// of "Rayshade" (2) and nothing else moves, so the result is 1, 3, 2, 4, 5.
constexpr DialogOrder Sorted_By_Label() {
    DialogOrder order{};
    for (int i = 0; i < RENDERER_TARGET_COUNT; i++) order.target[i] = FirstTarget + i;
    for (int i = 1; i < RENDERER_TARGET_COUNT; i++)
        for (int j = i; j > 0 && Before(target_table[order.target[j]].label,
                                        target_table[order.target[j - 1]].label);
             j--) {
            int t = order.target[j];
            order.target[j] = order.target[j - 1];
            order.target[j - 1] = t;
        }
    return order;
}
constexpr DialogOrder dialog_order = Sorted_By_Label();

}  // namespace

const TargetInfo *Target_Info(int target) {
    return Is_Renderer_Target(target) ? &target_table[target] : NULL;
}

// A number that is no real target is mapped to row 0 before indexing, so the result is never NULL.
const char *Target_Keyword(int target) {
    return target_table[Is_Renderer_Target(target) ? target : NoTarget].keyword;
}

// The match is exact and against the keyword, not the label: "Renderman" gives 4, while the
// label's spelling "RenderMan" gives -1. Row 0 is searched too, which is how "None" gives
// NoTarget.
int Target_By_Keyword(const char *keyword) {
    if (!keyword) return -1;
    for (int target = NoTarget; target < LastTarget; target++)
        if (strcmp(keyword, target_table[target].keyword) == 0) return target;
    return -1;
}

int Target_In_Dialog_Order(int i) {
    if (i < 0 || i >= RENDERER_TARGET_COUNT) return NoTarget;
    return dialog_order.target[i];
}
