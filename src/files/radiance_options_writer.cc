// The Radiance options' line of a scene file.
#include "files/radiance_options_writer.h"

#include "files/scene_writer.h"

RadianceOptions Radiance_Options_As_Set(const RadianceOptions *options) {
    RadianceOptions set = *options;
    // The fallbacks are string literals while set texts stay the caller's own pointers, so no text
    // may be freed or written through the returned copy.
    if (!set.zone_text) set.zone_text = (char *)"";
    if (!set.exposure_text) set.exposure_text = (char *)"";
    if (!set.indirect_text) set.indirect_text = (char *)"0";
    return set;
}

int Write_Radiance_Options(FILE *file, const RadianceOptions *options) {
    RadianceOptions set = Radiance_Options_As_Set(options);
    fprintf(file, "%d ", set.zone);
    Write_Quoted_String(file, set.zone_text);
    fprintf(file, " ");
    Write_Quoted_String(file, set.exposure_text);
    fprintf(file, " %d %d %d ", set.variability, set.detail, set.quality);
    Write_Quoted_String(file, set.indirect_text);
    // This result covers the newline alone; an fprintf that failed further up shows only in the
    // stream's error flag.
    return fprintf(file, "\n");
}
