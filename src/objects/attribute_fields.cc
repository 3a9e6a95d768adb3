/*
 * Reads, writes and copies the members of an attribute record by walking a constant table instead
 * of naming each member. A caller finds a row by keyword or member name, then passes it with a
 * record to the value functions, which pick the member pointer by the row's kind. A compile-time
 * check rejects a row lacking the pointer its kind needs, so the functions below follow those
 * pointers untested. No state is kept here; the records belong to the callers.
 */
#include "objects/attribute_fields.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

constexpr float ColourVector::*colour_components[3] = {&ColourVector::red, &ColourVector::green,
                                                       &ColourVector::blue};

// Every row names its member; a row of one kind holds the member of that
// kind, and a field that follows another has no statement of its own.
constexpr bool Rows_Are_Whole(void) {
    for (const AttributeField &f : attribute_fields) {
        const AttributeMember &m = f.member;
        bool has = m.kind == ATTRIBUTE_FLOAT    ? m.real != nullptr
                   : m.kind == ATTRIBUTE_COLOUR ? m.colour != nullptr
                   : m.kind == ATTRIBUTE_TEXTS  ? m.texts != nullptr
                   : m.kind == ATTRIBUTE_FLAG   ? m.byte[0] != nullptr
                                                : m.byte[0] != nullptr && m.byte[1] != nullptr;
        if (!has || (f.follows && (f.keyword || f.defaults_rank >= 0))) return false;
    }
    // A following row extends the statement of the row before it, so the first row cannot be one.
    return !attribute_fields[0].follows;
}
static_assert(Rows_Are_Whole(), "every attribute row is complete");

}  // namespace

const AttributeField *Find_Attribute_Keyword(const char *keyword) {
    if (!keyword) return NULL;
    if (strcmp(keyword, "Colour") == 0) keyword = "Color";
    // Rows without a keyword are passed over before strcmp, which must not be given NULL.
    for (const AttributeField &f : attribute_fields)
        if (f.keyword && strcmp(f.keyword, keyword) == 0) return &f;
    return NULL;
}

int Attribute_Statement_Operands(const AttributeField *leader) {
    if (leader->member.kind == ATTRIBUTE_FLAG) return 0;
    const AttributeField *end = attribute_fields + num_attribute_fields;
    int operands = 0;
    const AttributeField *f = leader;
    // The leader is counted before follows is tested: "Specular" gives 1, specular_power follows
    // and adds 1, reflect does not follow, so the result is 2. The end test comes first so that no
    // row past the table is read.
    do operands += Attribute_Components(f++);
    while (f < end && f->follows);
    return operands;
}

const AttributeField *Find_Attribute_Field(const char *name) {
    if (!name) return NULL;
    for (const AttributeField &f : attribute_fields)
        if (strcmp(f.name, name) == 0) return &f;
    return NULL;
}

double Attribute_Value(const Attributes *record, const AttributeField *field, int component) {
    const AttributeMember &m = field->member;
    switch (m.kind) {
        case ATTRIBUTE_COLOUR:
            return record->*m.colour.*colour_components[component];
        case ATTRIBUTE_FLOAT:
            return record->*m.real;
        case ATTRIBUTE_FLAG:
        case ATTRIBUTE_SAMPLES:
            // A flag has only byte[0], so its component must be 0; samples take 0 for x or 1 for
            // y.
            return record->*m.byte[component];
        case ATTRIBUTE_TEXTS:
            return 0;
    }
    return 0;
}

void Set_Attribute_Value(Attributes *record, const AttributeField *field, int component,
                         double value) {
    const AttributeMember &m = field->member;
    switch (m.kind) {
        case ATTRIBUTE_COLOUR:
            record->*m.colour.*colour_components[component] = (float)value;
            return;
        case ATTRIBUTE_FLOAT:
            record->*m.real = (float)value;
            return;
        case ATTRIBUTE_FLAG:
            record->*m.byte[0] = value != 0;
            return;
        case ATTRIBUTE_SAMPLES: {
            double t = trunc(value);
            // The range is tested first because converting a double no int can hold is undefined;
            // NaN fails both comparisons and stores 0. Within range the value wraps: 300.7 becomes
            // 300, then 44, and -1 becomes 255.
            record->*m.byte[component] = t > -2147483648.0 && t < 2147483648.0
                                             ? (unsigned char)((unsigned int)(int)t & 0xFFu)
                                             : 0;
            return;
        }
        case ATTRIBUTE_TEXTS:
            return;
    }
}

char **Attribute_Texts(Attributes *record, const AttributeField *field) {
    return field->member.kind == ATTRIBUTE_TEXTS ? record->*field->member.texts : NULL;
}

char *const *Attribute_Texts(const Attributes *record, const AttributeField *field) {
    return field->member.kind == ATTRIBUTE_TEXTS ? record->*field->member.texts : NULL;
}

int Attribute_Samples_Word(const Attributes *record) {
    return record->samples_x + 256 * record->samples_y;
}

void Set_Attribute_Samples_Word(Attributes *record, int word) {
    // Narrowing to 16 unsigned bits undoes the sign of a word read as a signed number: -14333
    // becomes 51203, which splits into x 3 and y 200.
    uint16_t pair = (uint16_t)word;
    record->samples_x = (unsigned char)(pair & 0xff);
    record->samples_y = (unsigned char)(pair >> 8);
}

void Copy_Attribute_Groups(Attributes *dest, const Attributes *src, int mask) {
    for (const AttributeField &f : attribute_fields) {
        // A row of group 0, such as use_target_text, matches no mask and is never copied, not even
        // with ModAll.
        if (!(f.group & mask)) continue;
        const AttributeMember &m = f.member;
        switch (m.kind) {
            case ATTRIBUTE_COLOUR:
                dest->*m.colour = src->*m.colour;
                break;
            case ATTRIBUTE_FLOAT:
                dest->*m.real = src->*m.real;
                break;
            case ATTRIBUTE_SAMPLES:
                dest->*m.byte[1] = src->*m.byte[1];
                dest->*m.byte[0] = src->*m.byte[0];
                break;
            case ATTRIBUTE_FLAG:
                dest->*m.byte[0] = src->*m.byte[0];
                break;
            case ATTRIBUTE_TEXTS:
                break;
        }
    }
}
