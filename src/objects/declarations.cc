// The program-wide declarations per target renderer.
#include "objects/declarations.h"

#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "objects/allocation.h"

// Target texts are replaced whole here and in Set_Declarations; resetting the pointer after the
// free lets a later call find NULL, not freed memory.
void Clear_Declarations(Scene *scene, int target) {
    if (!Is_Renderer_Target(target)) return;
    free(scene->Declarations[target]);
    scene->Declarations[target] = NULL;
}

void Set_Declarations(Scene *scene, int target, const char *text, int append) {
    if (!Is_Renderer_Target(target)) return;
    if (!text) {
        if (!append) Clear_Declarations(scene, target);
        return;
    }
    char *old = scene->Declarations[target];
    if (append && old) {
        size_t old_length = strlen(old), length = strlen(text);
        // The two extra bytes cover the terminator and one spare; on overflow the old entry stays
        // untouched.
        if (Size_Overflows(1, old_length + length + 2) || old_length + length + 2 < old_length)
            return;
        char *joined = New(char, old_length + length + 2);
        memcpy(joined, old, old_length);
        memcpy(joined + old_length, text, length + 1);
        scene->Declarations[target] = joined;
    } else {
        // Copied before the old entry goes, in case the text is that entry.
        scene->Declarations[target] = Strdup_Or_Exit(text);
    }
    // Both branches have finished reading old and text by now; old may be NULL, which free
    // accepts.
    free(old);
}
