// The Radiance options record of the scene.
#include "objects/radiance_options.h"

#include <stdlib.h>

#include "objects/allocation.h"
#include "objects/scene.h"

// Copies before freeing, so text may be the very string the field holds now. The field must be
// NULL or a heap string, because its old value goes to free; a NULL text is stored as an empty
// string.
static void Replace_Text(char **field, const char *text) {
    char *copy = Strdup_Or_Exit(text ? text : "");
    free(*field);
    *field = copy;
}

void Ensure_Radiance_Options(Scene *scene) {
    if (!scene->radiance_options.zone_text) Replace_Text(&scene->radiance_options.zone_text, "");
    if (!scene->radiance_options.exposure_text)
        Replace_Text(&scene->radiance_options.exposure_text, "");
    // Only a NULL text is filled; one already set, even an empty one, stays.
    if (!scene->radiance_options.indirect_text)
        Replace_Text(&scene->radiance_options.indirect_text, "0");
}

void Set_Radiance_Zone_Text(Scene *scene, const char *text) {
    // Fills the other two texts as well, so that none is NULL after setting just this one.
    Ensure_Radiance_Options(scene);
    Replace_Text(&scene->radiance_options.zone_text, text);
}

void Radiance_Options_Reset(Scene *scene) {
    scene->radiance_options.zone = 1;
    scene->radiance_options.variability = 1;
    scene->radiance_options.detail = 2;
    scene->radiance_options.quality = 1;
    Replace_Text(&scene->radiance_options.zone_text, "");
    Replace_Text(&scene->radiance_options.exposure_text, "");
    Replace_Text(&scene->radiance_options.indirect_text, "0");
}

void Set_Radiance_Options(Scene *scene, int zone, const char *zone_text, const char *exposure_text,
                          int variability, int detail, int quality, const char *indirect_text) {
    Ensure_Radiance_Options(scene);
    // Each number is tested by itself: zone 3 with detail 2 leaves the old zone but still takes
    // the detail.
    if (zone >= 1 && zone <= 2) scene->radiance_options.zone = zone;
    Replace_Text(&scene->radiance_options.zone_text, zone_text);
    Replace_Text(&scene->radiance_options.exposure_text, exposure_text);
    if (variability >= 1 && variability <= 3) scene->radiance_options.variability = variability;
    if (detail >= 1 && detail <= 3) scene->radiance_options.detail = detail;
    if (quality >= 1 && quality <= 3) scene->radiance_options.quality = quality;
    Replace_Text(&scene->radiance_options.indirect_text, indirect_text);
}
