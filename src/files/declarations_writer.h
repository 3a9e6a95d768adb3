// The scene file's "Declare" block, written from the declarations table.
#ifndef KIVO_FILES_DECLARATIONS_WRITER_H
#define KIVO_FILES_DECLARATIONS_WRITER_H

#include <stdio.h>

struct Scene;

// Writes the "Declare" block; the result of writing its final newline, or
// negative when any write failed.
int Write_Declarations(FILE *file, const Scene *scene);

#endif
