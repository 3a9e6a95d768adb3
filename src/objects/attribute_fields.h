// The fields of an attribute record, one table row each: its member and
// kind, its group, the keyword the defaults file and the keyword statements
// give it, its place in the "Object Attributes" dialog, its start-up
// default and its limits. The copies, comparisons, start-up defaults,
// writers and the dialog walk this table, so a new field is a new row.
// Headless: no toolkit types here.
#ifndef KIVO_OBJECTS_ATTRIBUTE_FIELDS_H
#define KIVO_OBJECTS_ATTRIBUTE_FIELDS_H

#include <stddef.h>

#include "objects/attributes.h"

enum AttributeFieldKind {
    ATTRIBUTE_COLOUR,   // ColourVector: three floats, r g b
    ATTRIBUTE_FLOAT,    // one float
    ATTRIBUTE_FLAG,     // unsigned char, 0 or 1
    ATTRIBUTE_SAMPLES,  // two unsigned char counts, x then y
    ATTRIBUTE_TEXTS     // LastTarget owned texts, one per target renderer
};

// Where a field lives in the record; the member's type gives the kind (one
// byte a flag, two bytes the sample counts).
struct AttributeMember {
    AttributeFieldKind kind;
    float Attributes::*real = nullptr;
    ColourVector Attributes::*colour = nullptr;
    unsigned char Attributes::*byte[2] = {nullptr, nullptr};
    char *(Attributes::*texts)[LastTarget] = nullptr;

    constexpr AttributeMember(float Attributes::*m) : kind(ATTRIBUTE_FLOAT), real(m) {}
    constexpr AttributeMember(ColourVector Attributes::*m) : kind(ATTRIBUTE_COLOUR), colour(m) {}
    constexpr AttributeMember(unsigned char Attributes::*m)
        : kind(ATTRIBUTE_FLAG), byte{m, nullptr} {}
    constexpr AttributeMember(unsigned char Attributes::*x, unsigned char Attributes::*y)
        : kind(ATTRIBUTE_SAMPLES), byte{x, y} {}
    constexpr AttributeMember(char *(Attributes::*m)[LastTarget])
        : kind(ATTRIBUTE_TEXTS), texts(m) {}
};

// One text field of the dialog: the label before it (none where label_name
// is NULL) and the text widget's name.
struct AttributeDialogEntry {
    const char *label_name;
    const char *label_text;
    const char *field_name;
};

struct AttributeField {
    const char *name;  // the record member's name
    AttributeMember member;
    int group;  // its AttributesMask bit; 0 for none
    // The word that starts its statement in the defaults file ("Color",
    // "Specular"); NULL for a field with no statement of its own. A flag's
    // statement is the bare word, present when the flag is set.
    const char *keyword;
    // The field is a further value of the statement before it and shares
    // that field's dialog row ("Specular 0.5 20"; "Specular Coef ... Power").
    bool follows;
    // Its statement's place in the defaults file, which keeps an order of
    // its own; -1 where the field has no statement of its own.
    int defaults_rank;
    // Attributes_Equal compares it: floats within the tolerance, the rest
    // exactly.
    bool compared;
    // The dialog clamps what is typed to 0..1; the others take any number.
    bool unit_range;
    // The largest factor a back end multiplies the value by; the product
    // must stay a float.
    double largest_factor;
    float start_up[3];  // the program's start-up value, per component
    // Its row in the "Object Attributes" dialog: the row's label (for a
    // field that does not follow another) and a text field per component;
    // all NULL where the dialog does not show the field.
    const char *row_label_name;
    const char *row_label_text;
    AttributeDialogEntry dialog[3];
};

// One row per field, kept as written.
// clang-format off
#define KIVO_NO_DIALOG NULL, NULL, {}

// The fields in the order of the scene file's attribute record, which is
// also the dialog's order. The record's defined flag heads the record and
// is not a row.
//   name, member, group, keyword, follows, defaults rank, compared,
//   unit range, largest factor, start-up value, dialog row
inline constexpr AttributeField attribute_fields[] = {
    {"colour", &Attributes::colour, ModSurface, "Color", false, 0, true, true, 1.0,
     {1.0f, 1.0f, 1.0f}, "colourLabel", "Colour",
     {{"redLabel", "Red", "redText"},
      {"greenLabel", "Green", "greenText"},
      {"blueLabel", "Blue", "blueText"}}},
    {"diffuse", &Attributes::diffuse, ModSurface, "Diffuse", false, 1, true, true, 1.0, {1.0f},
     "diffuseLabel", "Diffuse Coefficient", {{NULL, NULL, "diffuseText"}}},
    {"specular", &Attributes::specular, ModSurface, "Specular", false, 2, true, true, 1.0, {0.0f},
     "specularLabel", "Specular Coef", {{NULL, NULL, "specularText"}}},
    {"specular_power", &Attributes::specular_power, ModSurface, NULL, true, -1, true, false, 1.0,
     {0.0f}, NULL, NULL, {{"specPowerLabel", "Power", "specPowerText"}}},
    {"reflect", &Attributes::reflect, ModSurface, "Reflect", false, 3, true, true, 1.0, {0.0f},
     "reflectLabel", "Reflection", {{NULL, NULL, "reflectText"}}},
    {"transparency", &Attributes::transparency, ModSurface, "Transparency", false, 5, true, true,
     1.0, {0.0f}, "transpLabel", "Transparency", {{NULL, NULL, "transparencyText"}}},
    {"refraction", &Attributes::refraction, ModSurface, "Refract", false, 4, true, false, 1.0,
     {1.0f}, "refractLabel", "Refraction", {{NULL, NULL, "refractText"}}},
    // Whether the target text replaces the surface; records so marked are
    // never shared, which Attributes_Equal decides by itself.
    {"use_target_text", &Attributes::use_target_text, 0, NULL, false, -1, false, false, 1.0,
     {0.0f}, KIVO_NO_DIALOG},
    {"target_text", &Attributes::target_text, ModTargetText, NULL, false, -1, false, false, 1.0,
     {0.0f}, KIVO_NO_DIALOG},
    {"transform_texture", &Attributes::transform_texture, ModTargetText, "Transform", false, 6,
     false, false, 1.0, {0.0f}, KIVO_NO_DIALOG},
    {"open", &Attributes::open, ModTargetText, "Open", false, 7, false, false, 1.0, {0.0f},
     KIVO_NO_DIALOG},
    {"intensity", &Attributes::intensity, ModLightIntensity, "Intensity", false, 8, true, false,
     1.0, {1.0f, 1.0f, 1.0f}, KIVO_NO_DIALOG},
    // A spotlight's fall-off angle is the radius times up to 180 degrees.
    {"radius", &Attributes::radius, ModSpotlight, "Radius", false, 9, true, false, 180.0, {1.0f},
     KIVO_NO_DIALOG},
    {"tightness", &Attributes::tightness, ModSpotlight, "Tightness", false, 10, true, false, 1.0,
     {10.0f}, KIVO_NO_DIALOG},
    {"samples", {&Attributes::samples_x, &Attributes::samples_y}, ModArealight, "Samples", false,
     11, true, false, 1.0, {3.0f, 3.0f}, KIVO_NO_DIALOG},
    {"jitter", &Attributes::jitter, ModArealight, "Jitter", false, 13, true, false, 1.0, {0.0f},
     KIVO_NO_DIALOG},
    {"invert", &Attributes::invert, ModSpotlight, "Invert", false, 12, true, false, 1.0, {0.0f},
     KIVO_NO_DIALOG},
};

#undef KIVO_NO_DIALOG
// clang-format on

inline constexpr int num_attribute_fields =
    (int)(sizeof(attribute_fields) / sizeof(attribute_fields[0]));

constexpr int Count_Attribute_Dialog_Fields(void) {
    int n = 0;
    for (const AttributeField &f : attribute_fields)
        for (const AttributeDialogEntry &e : f.dialog)
            if (e.field_name) n++;
    return n;
}
// The text fields the dialog shows, over all rows.
inline constexpr int num_attribute_dialog_fields = Count_Attribute_Dialog_Fields();

// Components of a value: 3 for a colour, 2 for the samples, LastTarget for
// the texts, 1 otherwise.
constexpr int Attribute_Components(const AttributeField *field) {
    switch (field->member.kind) {
        case ATTRIBUTE_COLOUR:
            return 3;
        case ATTRIBUTE_SAMPLES:
            return 2;
        case ATTRIBUTE_TEXTS:
            return LastTarget;
        case ATTRIBUTE_FLOAT:
        case ATTRIBUTE_FLAG:
            return 1;
    }
    return 1;
}

// The start-up defaults: defined 1, every row's start-up value, no texts.
// A constant, so that the preferences hold it before any code runs.
constexpr Attributes Start_Up_Attributes(void) {
    Attributes a{};
    a.defined = 1;
    for (const AttributeField &f : attribute_fields) {
        const AttributeMember &m = f.member;
        switch (m.kind) {
            case ATTRIBUTE_COLOUR:
                (a.*m.colour).red = f.start_up[0];
                (a.*m.colour).green = f.start_up[1];
                (a.*m.colour).blue = f.start_up[2];
                break;
            case ATTRIBUTE_FLOAT:
                a.*m.real = f.start_up[0];
                break;
            case ATTRIBUTE_SAMPLES:
                a.*m.byte[1] = (unsigned char)f.start_up[1];
                a.*m.byte[0] = (unsigned char)f.start_up[0];
                break;
            case ATTRIBUTE_FLAG:
                a.*m.byte[0] = (unsigned char)f.start_up[0];
                break;
            case ATTRIBUTE_TEXTS:
                break;
        }
    }
    return a;
}

// The row whose statement starts with the keyword ("Colour" is read as
// "Color"); NULL for none. Its values follow the keyword, then those of
// the rows that follow it.
const AttributeField *Find_Attribute_Keyword(const char *keyword);
// The number of values a statement of the row takes: none for a flag,
// else its components and those of the rows that follow it.
int Attribute_Statement_Operands(const AttributeField *leader);
// The row of the record member named so; NULL for none.
const AttributeField *Find_Attribute_Field(const char *name);

// A component's stored value as a double: a float as it is, a flag or a
// count as its byte; texts read as 0.
double Attribute_Value(const Attributes *record, const AttributeField *field, int component);
// Sets a component by kind: a float in single precision, a flag to 1 for
// any value but 0, a count to the low 8 bits of its integer part (0 for a
// value no int holds). Texts are left alone.
void Set_Attribute_Value(Attributes *record, const AttributeField *field, int component,
                         double value);
// The row's texts, indexed by TargetRenderer; NULL for a row of another kind.
char **Attribute_Texts(Attributes *record, const AttributeField *field);
char *const *Attribute_Texts(const Attributes *record, const AttributeField *field);
// The two sample counts as one number, x + 256 * y, and back (the scene
// file writes it as a signed 16-bit number).
int Attribute_Samples_Word(const Attributes *record);
void Set_Attribute_Samples_Word(Attributes *record, int word);

// Copies the values of the rows in the groups of mask from src to dest.
// Texts are owned and are not copied here.
void Copy_Attribute_Groups(Attributes *dest, const Attributes *src, int mask);

#endif
