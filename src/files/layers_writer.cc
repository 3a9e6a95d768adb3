// The scene file's "Layer" section.
#include "files/layers_writer.h"

#include "files/scene_writer.h"
#include "objects/containers.h"
#include "objects/layers.h"
#include "objects/scene.h"

void Write_Layers(FILE *file, const Scene *scene) {
    fprintf(file, "Layer\n");
    if (!scene->layer_table) return;
    // By number, so that the same layers always give the same lines.
    int previous = 1;
    for (;;) {
        Layer *next = NULL;
        for (Layer *layer = (Layer *)Hash_Traverse(scene->layer_table, 1); layer;
             layer = (Layer *)Hash_Traverse(scene->layer_table, 0))
            if (layer->number > previous && (!next || layer->number < next->number)) next = layer;
        if (!next) break;
        Write_Quoted_String(file, next->name);
        fprintf(file, " %d %d\n", next->number, next->visible ? 1 : 0);
        previous = next->number;
    }
}
