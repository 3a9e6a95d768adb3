// The Radiance options' line of a scene file.
#include "files/radiance_options_writer.h"

#include "files/scene_writer.h"
#include "objects/radiance_options.h"
#include "objects/scene.h"

int Write_Radiance_Options(FILE *file) {
    Ensure_Radiance_Options();
    fprintf(file, "%d ", current_scene.radiance_options.zone);
    Write_Quoted_String(file, current_scene.radiance_options.zone_text);
    fprintf(file, " ");
    Write_Quoted_String(file, current_scene.radiance_options.exposure_text);
    fprintf(file, " %d %d %d ", current_scene.radiance_options.variability,
            current_scene.radiance_options.detail, current_scene.radiance_options.quality);
    Write_Quoted_String(file, current_scene.radiance_options.indirect_text);
    return fprintf(file, "\n");
}
