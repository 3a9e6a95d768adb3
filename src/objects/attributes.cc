#include "objects/attributes.h"

#include <stdlib.h>
#include <string.h>

#include "objects/preferences.h"
#include "objects/geometry.h"
#include "objects/allocation.h"

Attributes *Default_Attributes(void) { return &preferences.default_attributes; }

Attributes *New_Attributes(Attributes *record, int allocate) {
    if (allocate) record = New(Attributes, 1);
    if (!record) return NULL;
    *record = preferences.default_attributes;
    for (int i = 0; i < LastTarget; i++) record->target_text[i] = NULL;
    record->defined = 0;
    return record;
}

void Copy_Attributes(Attributes *dest, const Attributes *src) {
    if (!dest || !src || dest == src) return;
    *dest = *src;
    for (int i = 0; i < LastTarget; i++)
        dest->target_text[i] = src->target_text[i] ? Strdup_Or_Exit(src->target_text[i]) : NULL;
}

void Free_Attributes(Attributes *record) {
    if (!record) return;
    for (int i = 0; i < LastTarget; i++) {
        free(record->target_text[i]);
        record->target_text[i] = NULL;
    }
}

// Equal within the program's tolerance, compared in double precision.
static bool Close(float a, float b) {
    double da = a, db = b;
    return da > db - EPSILON && da < db + EPSILON;
}

int Attributes_Equal(const Attributes *a, const Attributes *b) {
    if (a == b) return 1;
    if (!a || !b) return 0;
    if (a->defined != b->defined) return 0;
    if (!Close(a->colour.red, b->colour.red) || !Close(a->colour.green, b->colour.green) ||
        !Close(a->colour.blue, b->colour.blue) || !Close(a->diffuse, b->diffuse) ||
        !Close(a->specular, b->specular) || !Close(a->specular_power, b->specular_power) ||
        !Close(a->reflect, b->reflect) || !Close(a->transparency, b->transparency) ||
        !Close(a->refraction, b->refraction))
        return 0;
    // A surface given by a target text is never shared with another record.
    if (a->use_target_text || b->use_target_text) return 0;
    if (!Close(a->intensity.red, b->intensity.red) ||
        !Close(a->intensity.green, b->intensity.green) ||
        !Close(a->intensity.blue, b->intensity.blue) || !Close(a->radius, b->radius) ||
        !Close(a->tightness, b->tightness))
        return 0;
    if (a->samples_x != b->samples_x || a->samples_y != b->samples_y || a->jitter != b->jitter ||
        a->invert != b->invert)
        return 0;
    return 1;
}

void Set_Default_Attributes(const Attributes *record, int mask) {
    if (!record) return;
    Attributes *d = &preferences.default_attributes;
    if (mask & ModSurface) {
        d->colour = record->colour;
        d->diffuse = record->diffuse;
        d->specular = record->specular;
        d->specular_power = record->specular_power;
        d->reflect = record->reflect;
        d->transparency = record->transparency;
        d->refraction = record->refraction;
    }
    if (mask & ModLightIntensity) d->intensity = record->intensity;
    if (mask & ModSpotlight) {
        d->radius = record->radius;
        d->tightness = record->tightness;
        d->invert = record->invert;
    }
    if (mask & ModArealight) {
        d->samples_x = record->samples_x;
        d->samples_y = record->samples_y;
        d->jitter = record->jitter;
    }
}
