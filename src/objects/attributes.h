// Surface and light attribute records, level-of-detail records and the
// program-wide default attributes. Headless: no toolkit types here.
#ifndef KIVO_OBJECTS_ATTRIBUTES_H
#define KIVO_OBJECTS_ATTRIBUTES_H

#include <stdint.h>

#include "objects/targets.h"  // TargetRenderer indexes the target texts

struct ColourVector {
    float red, green, blue;
};

struct Attributes {
    unsigned char defined;
    ColourVector colour;
    float diffuse;
    float specular;
    float specular_power;
    float reflect;
    float transparency;
    float refraction;
    unsigned char use_target_text;
    char *target_text[LastTarget];
    unsigned char open;
    unsigned char transform_texture;
    ColourVector intensity;
    float radius;
    float tightness;
    unsigned char samples_x;  // area light samples, kept adjacent: x + 256 * y as one unit
    unsigned char samples_y;
    unsigned char jitter;
    unsigned char invert;
};

enum AttributesMask {
    ModSurface = 1,
    ModTargetText = 2,
    ModLightIntensity = 4,
    ModSpotlight = 8,
    ModArealight = 16,
    ModAll = 31
};

struct LOD {
    int count;
    float *levels;  // value i: switching distance between density i and i + 1
};

// ---- attribute records ----
// With allocate set a new record, else the given one, filled from the default
// attributes with no target texts and defined 0. Returns the record.
Attributes *New_Attributes(Attributes *record, int allocate);
// dest becomes a copy of src with its own copies of the target texts; dest's
// previous texts are not freed (it is a fresh record).
void Copy_Attributes(Attributes *dest, const Attributes *src);
// Frees the record's target texts (not the record) and sets them to NULL.
void Free_Attributes(Attributes *record);
// True when the two records may be treated as one surface.
int Attributes_Equal(const Attributes *a, const Attributes *b);
// Copies the groups named by mask (surface, intensity, spotlight, area light;
// the target-text bit is ignored) from the record into the defaults.
void Set_Default_Attributes(const Attributes *record, int mask);
// The default attributes (they live in the preferences).
Attributes *Default_Attributes(void);

#endif
