// The options of a Radiance project file: scene state, kept in scene files
// and reset with the scene; the Radiance export (export/radiance.h) and its
// options dialog read them.
#ifndef KIVO_OBJECTS_RADIANCE_OPTIONS_H
#define KIVO_OBJECTS_RADIANCE_OPTIONS_H

struct Scene;

// Zone 1 interior, 2 exterior; the levels 1 LOW, 2 MEDIUM, 3 HIGH. The texts
// are heap strings, never NULL once Radiance_Options_Reset has run.
struct RadianceOptions {
    int zone;
    char *zone_text;
    char *exposure_text;
    int variability;
    int detail;
    int quality;
    char *indirect_text;
};
// A scene's options are its radiance_options (objects/scene.h).

// Back to the starting values: interior, no zone or exposure text, levels
// 1, 2, 1, indirect "0".
void Radiance_Options_Reset(Scene *scene);
// Gives each text that is still NULL its starting value.
void Ensure_Radiance_Options(Scene *scene);
// Replaces the zone text with a copy of text (the export's scene extent).
void Set_Radiance_Zone_Text(Scene *scene, const char *text);
// Values read from a scene file; a level or zone out of range keeps its old
// value. The caller keeps its strings.
void Set_Radiance_Options(Scene *scene, int zone, const char *zone_text, const char *exposure_text,
                          int variability, int detail, int quality, const char *indirect_text);

#endif
