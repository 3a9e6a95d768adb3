/*
 * Creates, copies, compares and frees attribute records, each owning its target texts. New records
 * start from the defaults held in the preferences, so a change to those defaults reaches records
 * made afterwards and leaves existing ones alone.
 */
#include "objects/attributes.h"

#include <stdlib.h>
#include <string.h>

#include "objects/attribute_fields.h"
#include "objects/preferences.h"
#include "objects/geometry.h"
#include "objects/allocation.h"

Attributes *Default_Attributes(void) { return &preferences.default_attributes; }

Attributes *New_Attributes(Attributes *record, int allocate) {
    if (allocate) record = New(Attributes, 1);
    if (!record) return NULL;
    *record = preferences.default_attributes;
    // The assignment also copied the defaults' text pointers; they are cleared so that
    // Free_Attributes on this record cannot free strings it does not own.
    for (int i = 0; i < LastTarget; i++) record->target_text[i] = NULL;
    record->defined = 0;
    return record;
}

void Copy_Attributes(Attributes *dest, const Attributes *src) {
    // Copying a record onto itself would replace its texts with duplicates and lose the originals.
    if (!dest || !src || dest == src) return;
    *dest = *src;
    for (int i = 0; i < LastTarget; i++)
        dest->target_text[i] = Strdup_Or_Exit(src->target_text[i]);
}

void Free_Attributes(Attributes *record) {
    if (!record) return;
    for (int i = 0; i < LastTarget; i++) {
        free(record->target_text[i]);
        // Cleared so that a second call frees only NULL, which does nothing.
        record->target_text[i] = NULL;
    }
}

// Equal within the program's tolerance, compared in double precision.
static bool Close(float a, float b) {
    double da = a, db = b;
    // Both bounds are strict, so a difference of exactly EPSILON counts as unequal, and NaN equals
    // nothing.
    return da > db - EPSILON && da < db + EPSILON;
}

int Attributes_Equal(const Attributes *a, const Attributes *b) {
    // Tested first, so a record equals itself even when it uses a target text.
    if (a == b) return 1;
    if (!a || !b) return 0;
    if (a->defined != b->defined) return 0;
    // A surface given by a target text is never shared with another record.
    if (a->use_target_text || b->use_target_text) return 0;
    for (int i = 0; i < num_attribute_fields; i++) {
        const AttributeField *f = &attribute_fields[i];
        if (!f->compared) continue;
        bool floats = f->member.kind == ATTRIBUTE_COLOUR || f->member.kind == ATTRIBUTE_FLOAT;
        for (int c = 0; c < Attribute_Components(f); c++) {
            double x = Attribute_Value(a, f, c), y = Attribute_Value(b, f, c);
            if (floats ? !Close((float)x, (float)y) : x != y) return 0;
        }
    }
    return 1;
}

void Set_Default_Attributes(const Attributes *record, int mask) {
    if (!record) return;
    // The target text, open and texture flags belong to an object, not to
    // the defaults.
    Copy_Attribute_Groups(&preferences.default_attributes, record, mask & ~ModTargetText);
}
