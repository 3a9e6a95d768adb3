// The Radiance options' line of a scene file.
#include "files/radiance_options_writer.h"

#include "files/scene_writer.h"
#include "objects/radiance_options.h"

int Write_Radiance_Options(FILE *file) {
    Ensure_Radiance_Options();
    fprintf(file, "%d ", radiance_options.zone);
    Write_Quoted_String(file, radiance_options.zone_text);
    fprintf(file, " ");
    Write_Quoted_String(file, radiance_options.exposure_text);
    fprintf(file, " %d %d %d ", radiance_options.variability, radiance_options.detail,
            radiance_options.quality);
    Write_Quoted_String(file, radiance_options.indirect_text);
    return fprintf(file, "\n");
}
