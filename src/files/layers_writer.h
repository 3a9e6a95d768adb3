// The scene file's "Layer" section, written from the layer table.
#ifndef KIVO_FILES_LAYERS_WRITER_H
#define KIVO_FILES_LAYERS_WRITER_H

#include <stdio.h>

struct Scene;

// The "Layer" section: layers above 1 with quoted names, numbers and visibility.
void Write_Layers(FILE *file, const Scene *scene);

#endif
