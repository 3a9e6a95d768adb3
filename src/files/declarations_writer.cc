// The scene file's "Declare" block.
#include "files/declarations_writer.h"

#include "files/scene_writer.h"
#include "objects/targets.h"
#include "objects/scene.h"

// Writes the keyword line, a quoted string for each target from FirstTarget up to but not
// including LastTarget (empty where none is declared) and a closing newline, continuing past
// failures.
int Write_Declarations(FILE *file, const Scene *scene) {
    if (!file) return -1;
    int failed = fputs("Declare\n", file) == EOF;
    for (int target = FirstTarget; target < LastTarget; target++)
        if (Write_Quoted_String(file,
                                scene->Declarations[target] ? scene->Declarations[target] : "") < 0)
            failed = 1;
    int result = fputc('\n', file);
    return failed ? -1 : result;
}
