// Older instance records: the record itself, its attribute record in the
// keyword form, the fixed attribute form of lights, and the alias,
// level-of-detail and layer items as the older versions have them.
#include "files/old_reader.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/messages.h"
#include "objects/attribute_fields.h"
#include "objects/attributes.h"
#include "objects/scene.h"
#include "objects/layers.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/base_objects.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/object_types.h"
#include "objects/user_base_table.h"
#include "objects/allocation.h"

// Colours of files below 0.92 are integers scaled to this.
#define OLD_COLOUR_SCALE 4294967295.0

void Old_Orphan_Instance(SceneRead *read, ObjectInstance *instance) {
    if (!instance) return;
    Forget_Read_Instance(read, instance);
    Old_Neutralize_References(instance);
    Forget_Unresolved_References(read, instance);
    Append_Element(&read->orphans, instance);
}

void Old_Free_Orphans(SceneRead *read) {
    // After the fix-up: whatever came to refer to them is turned into points.
    while (read->orphans) {
        InstanceList node = read->orphans;
        read->orphans = node->next;
        Free_Instance(Delete_Element(node));
    }
}

// ---- attribute records ----

// A string token's text, or NULL (the read failed) when the token is none.
static char *Expect_String(SceneRead *read) {
    if (Next_Token(read) != STRING) {
        Malformed_Input(read);
        return NULL;
    }
    char *text = read->scanner.string;
    read->scanner.string = NULL;
    return text;
}

// Stores a target text; empty leaves the slot absent unless keep_empty.
static void Set_Target_Text_Slot(Attributes *record, int target, char *text, bool keep_empty) {
    if (target < 0 || target >= LastTarget) {
        free(text);
        return;
    }
    free(record->target_text[target]);
    if (!keep_empty && text && !text[0]) {
        free(text);
        text = NULL;
    }
    record->target_text[target] = text;
}

// The texts after "Extend": their number and targets depend on the version
// (-1 drops the string).
static void Read_Extend_Texts(SceneRead *read, Attributes *record) {
    static const int six[6] = {0, 1, 2, -1, -1, 3};
    static const int eight[8] = {0, 1, 2, -1, -1, 3, 4, 5};
    if (read->scene->scene_version < 0.9101) {
        char *text = Expect_String(read);
        if (text) Set_Target_Text_Slot(record, read->scene->target_renderer, text, true);
        return;
    }
    const int *targets = read->scene->scene_version < 0.92 ? six : eight;
    int count = read->scene->scene_version < 0.92 ? 6 : 8;
    for (int i = 0; i < count; i++) {
        char *text = Expect_String(read);
        if (!text) return;
        if (targets[i] < 0)
            free(text);
        else
            Set_Target_Text_Slot(record, targets[i], text, false);
    }
}

int Read_Old_Colour_Integer(SceneRead *read, double *value) {
    // The integers run up to 4294967295, beyond a 32-bit int: take the
    // scanner's full-width value.
    if (Next_Token(read) != INT) return Malformed_Input(read);
    *value = (double)read->scanner.long_value / OLD_COLOUR_SCALE;
    return 1;
}

// The keyword items that name a field: those of the surface and the
// target-text groups (this form has no light items). NULL for any other token.
static const AttributeField *Old_Keyword_Field(int token) {
    const AttributeField *field = Find_Attribute_Keyword(Scene_Lex_Keyword_Text(token));
    return field && (field->group & (ModSurface | ModTargetText)) ? field : NULL;
}

// One value of the field's component, read by its kind: a flag or a count
// from an integer, the surface colour of a file below 0.92 from a scaled
// integer, any other number in single precision (a count as read: its
// truncation keeps the low 8 bits). A light's intensity is a colour too, but
// every version writes it as plain numbers.
static bool Read_Old_Field_Value(SceneRead *read, Attributes *record, const AttributeField *field,
                                 int component) {
    double value = 0;
    bool scaled = field->group == ModSurface && read->scene->scene_version < 0.92;
    switch (field->member.kind) {
        case ATTRIBUTE_FLAG: {
            int flag;
            if (!Read_Integer(read, &flag)) return false;
            value = flag;
            break;
        }
        case ATTRIBUTE_SAMPLES:
            if (!Read_Number(read, &value)) return false;
            break;
        case ATTRIBUTE_COLOUR:
            if (scaled) {
                if (!Read_Old_Colour_Integer(read, &value)) return false;
                break;
            }
            [[fallthrough]];
        case ATTRIBUTE_FLOAT:
            if (!Read_Single(read, &value)) return false;
            break;
        case ATTRIBUTE_TEXTS:  // no item of either form
            return Malformed_Input(read);
    }
    Set_Attribute_Value(record, field, component, value);
    return true;
}

// The values of an item: its field's and those of the fields that follow
// it ("Specular" and the power).
static bool Read_Old_Keyword_Item(SceneRead *read, Attributes *record,
                                  const AttributeField *field) {
    int operands = Attribute_Statement_Operands(field);
    if (field->member.kind == ATTRIBUTE_FLAG) operands = 1;
    for (int i = 0, c = 0; i < operands; i++) {
        if (!Read_Old_Field_Value(read, record, field, c)) return false;
        if (++c == Attribute_Components(field)) {
            field++;
            c = 0;
        }
    }
    return true;
}

int Read_Old_Attributes(SceneRead *read, Attributes *record, Attributes *map_to) {
    record->defined = 0;
    int token = Next_Token(read);
    bool identified = false;
    if (token == INT) {
        Map_Identity(read, read->scanner.long_value, map_to, ID_ATTRIBUTES);
        identified = true;
        token = Next_Token(read);
    }
    for (;; token = Next_Token(read)) {
        if (const AttributeField *field = Old_Keyword_Field(token)) {
            if (!Read_Old_Keyword_Item(read, record, field)) return 0;
        } else if (token == LEX_EXTEND) {
            int value;
            if (!Read_Integer(read, &value)) return 0;
            record->use_target_text = value != 0;
            Read_Extend_Texts(read, record);
            if (read->failed) return 0;
        } else if (token == INT && identified) {
            // After an identity a bare integer is the defined flag.
            record->defined = read->scanner.int_value != 0;
        } else {
            return token;
        }
    }
}

int Read_Old_Light_Attributes(SceneRead *read, Attributes *record, int base_type) {
    // The fields of the fixed form in file order: the intensity, then a
    // spotlight's cone or the other lights' area samples.
    static const char *const spotlight_form[] = {"intensity", "radius", "tightness", "invert",
                                                 NULL};
    static const char *const other_form[] = {"intensity", "samples", "jitter", NULL};
    int flag;
    if (Old_Version_Above_094(read)) {
        if (!Read_Integer(read, &flag)) return 0;
        record->defined = flag != 0;
    } else {
        record->defined = 1;
    }
    const char *const *names = base_type == spotlight_obj ? spotlight_form : other_form;
    for (; *names; names++) {
        const AttributeField *field = Find_Attribute_Field(*names);
        for (int c = 0; c < Attribute_Components(field); c++)
            if (!Read_Old_Field_Value(read, record, field, c)) return 0;
    }
    return Next_Token(read);
}

// ---- alias and level-of-detail items ----

int Read_Old_Aliases(SceneRead *read, char ***aliases) {
    int present;
    if (!Read_Integer(read, &present)) return 0;
    if (!present) {
        *aliases = NULL;
        return Next_Token(read);
    }
    char **table = New(char *, NUM_TARGETS);
    for (int i = 0; i < NUM_TARGETS; i++) table[i] = NULL;
    int token = Next_Token(read);
    // Strings beyond the six slots have no target to go to and are dropped.
    for (int slot = 0; token == STRING; slot++) {
        char *text = read->scanner.string;
        read->scanner.string = NULL;
        if (slot < NUM_TARGETS && text[0])
            table[slot] = text;
        else
            free(text);
        token = Next_Token(read);
    }
    *aliases = table;
    return token;
}

// The count and that many levels; the levels are appended as read, so a
// count larger than the file costs nothing.
static int Read_Old_LOD(SceneRead *read, LOD **lod) {
    int n;
    if (!Read_Integer(read, &n)) return 0;
    if (n < 0) return Malformed_Input(read);
    if (n == 0) {
        *lod = NULL;
        return Next_Token(read);
    }
    float *levels = NULL;
    int count = 0, capacity = 0;
    for (int i = 0; i < n; i++) {
        float level;
        if (!Read_Float(read, &level)) {
            free(levels);
            return 0;
        }
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 4;
            levels = More(levels, float, capacity);
        }
        levels[count++] = level;
    }
    LOD *record = New(LOD, 1);
    record->count = count;
    record->levels = levels;
    *lod = record;
    return Next_Token(read);
}

// ---- the instance record ----

// Leaves a record: "Malformed instance line %d\n" (unless the read already
// failed with its own message).
static ObjectInstance *Malformed_Instance(SceneRead *read) {
    if (!read->failed) Scene_Read_Report(read, "Malformed instance line %d\n", read->scanner.line);
    return NULL;
}

// A token that must be a number: false (and nothing read) when it is none.
static bool Instance_Number(SceneRead *read, double *value) {
    return Token_Number(read, Next_Token(read), value) != 0;
}

static bool Instance_Vector(SceneRead *read, Vector *v) {
    return Instance_Number(read, &v->x) && Instance_Number(read, &v->y) &&
           Instance_Number(read, &v->z);
}

static bool Instance_Integer(SceneRead *read, int *value) {
    if (Next_Token(read) != INT) return false;
    *value = read->scanner.int_value;
    return true;
}

static bool Instance_Identity(SceneRead *read, long *value) {
    if (Next_Token(read) != INT) return false;
    *value = read->scanner.long_value;
    return true;
}

// The layer a record's number puts the instance on.
static void Set_Old_Layer(SceneRead *read, ObjectInstance *instance, int number) {
    if (number == 0) return;
    long shifted =
        (number == 1 && read->scene->scene_version > 0.91) ? 1 : (long)number + read->layer_offset;
    // A number that names no layer leaves the instance on World, where it
    // can be seen and moved to a real layer.
    if (shifted < INT32_MIN || shifted > INT32_MAX || !Find_Layer(read->scene, (int)shifted))
        return;
    int layer = (int)shifted;
    Layer_Remove_Instance(read->scene, NULL, 0, instance);
    instance->layer = layer;
    Layer_Add_Instance(read->scene, NULL, layer, instance);
}

static bool Read_Transformation(SceneRead *read, ObjectInstance *instance, int token) {
    if (token != LEX_TRANSFORM) return false;
    Transformation t;
    if (!Instance_Vector(read, &t.matrix.x) || !Instance_Vector(read, &t.matrix.y) ||
        !Instance_Vector(read, &t.matrix.z) || !Instance_Vector(read, &t.displacement))
        return false;
    Transform_Read_Instance(read, instance, t);
    return true;
}

// The attribute record, after "Attributes"; returns the token after it.
static int Read_Instance_Attributes(SceneRead *read, ObjectInstance *instance, int base_type) {
    if (!instance->attributes) instance->attributes = New_Attributes(NULL, 1);
    if (Obj_Is_Light(base_type))
        return Read_Old_Light_Attributes(read, instance->attributes, base_type);
    Attributes scratch;
    New_Attributes(&scratch, 0);
    int token = Read_Old_Attributes(read, &scratch, instance->attributes);
    Modify_Attributes(instance, &scratch, ModAll);
    // The record carries a text per target, not only the current one's.
    for (int t = 0; t < LastTarget; t++) {
        if (!scratch.target_text[t]) continue;
        free(instance->attributes->target_text[t]);
        instance->attributes->target_text[t] = scratch.target_text[t];
        scratch.target_text[t] = NULL;
    }
    Free_Attributes(&scratch);
    return token;
}

// The "Dependents" item: checked only, since the fix-up makes every
// dependents list again from the references that name the object.
static bool Skip_Dependents(SceneRead *read, int token) {
    int n, count;
    long identity;
    if (token != LEX_DEPENDENTS || !Instance_Integer(read, &n) || n < 0) return false;
    for (int i = 0; i < n; i++)
        if (!Instance_Identity(read, &identity) || !Instance_Integer(read, &count)) return false;
    return true;
}

ObjectInstance *Read_Old_Instance(SceneRead *read, char *name) {
    long identity, base_identity;
    if (!Instance_Identity(read, &identity) || !Instance_Identity(read, &base_identity)) {
        free(name);
        return Malformed_Instance(read);
    }
    BaseObject *base = (BaseObject *)Lookup_Identity(read, base_identity, ID_BASE);
    if (!base) {
        if (!read->failed)
            Scene_Read_Report(read, "Couldn't find base object %ld line %d\n", base_identity,
                              read->scanner.line);
        free(name);
        return NULL;
    }
    ObjectInstance *instance = Create_Instance(read->scene, base, name);
    if (!instance) {
        Scene_Read_Report(read, "Couldn't create instance %s line %d\n", Message_Name(name).text,
                          read->scanner.line);
        free(name);
        return NULL;
    }
    free(name);
    Map_Identity(read, identity, instance, ID_INSTANCE);
    int base_type = base->type;

    int token = Next_Token(read);
    bool ok = true;
    if (token == LEX_DENSE) {
        int level;
        ok = Instance_Integer(read, &level);
        if (ok && level != 0) Set_Instance_Dense_Level(instance, level);
        token = Next_Token(read);
    }
    const ObjectTypeRow *row = Object_Type_Row(base_type);
    TypeData type_data = row ? row->type_data : NO_TYPE_DATA;
    if (ok && type_data == MAJOR_RADIUS) {
        // The token read is the radius: put it back as a number.
        double radius;
        ok = Token_Number(read, token, &radius) != 0;
        if (ok) {
            *(double *)instance->species = radius;
            if (read->scene->scene_version < 0.924) {
                // The rest of the torus part follows the radius.
                Vector location;
                ok = Instance_Vector(read, &location);
                bool has_radius = instance->num_features > RADIUS_FEATURE;
                if (ok && has_radius) instance->features[RADIUS_FEATURE].location = location;
                if (ok && read->scene->scene_version > 0.92) {
                    int state;
                    ok = Instance_Integer(read, &state);
                    if (ok && has_radius && (state == 1 || state == 2))
                        instance->features[RADIUS_FEATURE].state |= state;
                }
            }
            token = Next_Token(read);
        }
    } else if (ok && type_data == CONTROL_POINTS) {
        if (read->scene->scene_version >= 0.926) {
            SpeciesPatch *patch = (SpeciesPatch *)instance->species;
            int n = read->scanner.int_value;
            ok = token == INT && patch && n >= 0 && n <= patch->count;
            for (int i = 0; ok && i < n; i++) ok = Instance_Vector(read, patch->control_points + i);
            token = Next_Token(read);
        } else {
            // No control points then: the object becomes a square.
            Change_Instance_Base(instance, Make_Square_Base(read), 0, NULL);
        }
    }
    ok = ok && Read_Transformation(read, instance, token);
    if (ok) ok = Next_Token(read) == LEX_ATTRIBUTES;
    if (!ok) {
        Old_Orphan_Instance(read, instance);
        return Malformed_Instance(read);
    }
    token = Read_Instance_Attributes(read, instance, base_type);
    if (read->failed) {
        Old_Orphan_Instance(read, instance);
        return NULL;
    }
    if (read->scene->scene_version > 0.921) {
        ok = token == LEX_ALIAS;
        if (ok) token = Read_Old_Aliases(read, &instance->aliases);
    }
    if (ok && read->scene->scene_version > 0.929) {
        ok = token == LEX_LOD;
        if (ok) token = Read_Old_LOD(read, &instance->lod);
    }
    if (ok && !read->failed) {
        int layer;
        ok = token == LEX_LAYER && Instance_Integer(read, &layer);
        if (ok) Set_Old_Layer(read, instance, layer);
    }
    if (ok && !read->failed) {
        if (read->scene->scene_version >= 0.924) {
            ok = Next_Token(read) == LEX_FEATURES;
            if (ok && !Read_Old_Features(read, instance)) ok = false;
            if (ok) token = Next_Token(read);
        } else {
            bool malformed = false;
            token = Read_Old_Instance_Feature_Block(read, instance, &malformed);
            ok = !malformed;
        }
    }
    if (ok && !read->failed) ok = Skip_Dependents(read, token);
    if (!ok || read->failed) {
        Old_Orphan_Instance(read, instance);
        return Malformed_Instance(read);
    }
    Old_Note_References(read, instance);
    return instance;
}
