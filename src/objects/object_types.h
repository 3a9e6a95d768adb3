// The object-type table: one row per ObjectType with everything the objects
// layer does differently by type. A new type is a new enumerator, a new row
// (object_types.cc, which checks at compile time that every type has its
// row, in order) and its own file for its wireframe and features; each export
// back end has its own switch or table by type, which the build also checks.
#ifndef KIVO_OBJECTS_OBJECT_TYPES_H
#define KIVO_OBJECTS_OBJECT_TYPES_H

#include "objects/objects.h"
#include "objects/user_base_table.h"

// What an instance keeps in its species field.
enum TypeData {
    NO_TYPE_DATA,
    MAJOR_RADIUS,    // a double (torus)
    CONTROL_POINTS,  // a SpeciesPatch (triangle, Bezier patch)
};

// Builds density level `level` of the base: its display form and its
// triangulated form (either may be left NULL when the layer above that makes
// it is not connected).
typedef void (*LevelMethod)(BaseObject *base, int level, Wireframe **display,
                            Wireframe **triangulated);

struct ObjectTypeRow {
    ObjectType type;
    // The built-in base's name; NULL for the types whose bases the user names.
    const char *base_name;
    // Default names, "%d" numbered by the open scene's Instance_Counters entry: of
    // a new instance of a built-in type (user types' instances take their
    // base's name), and the name proposed for a new CSG or aggregate base
    // (wireframe bases are named by their files).
    const char *instance_name_pattern;
    const char *base_name_pattern;
    // A user base's kind in scene files; NULL for the built-in types.
    const char *file_keyword;

    // Built-in types: level 0 of the base, the vertex a new instance's
    // scaling feature sits on, and the two base methods.
    Wireframe *(*base_wireframe)(void);
    int reference_vertex;
    FeatureMethod create_features;
    FeatureMethod destroy_features;
    // What create_features gives but the features themselves, only counted
    // (cleared records), for an instance whose features are read next
    // (Create_Instance_Without_Features); NULL: the read builds them too.
    FeatureMethod prepare_features;

    // Feature 3 of the generic features, at the reference vertex's point.
    void (*scale_feature)(Feature *feature, ObjectInstance *instance, Vector point);
    TypeData type_data;
    // Copies the type data of the source into a copy that has its own already.
    void (*copy_type_data)(ObjectInstance *source, ObjectInstance *copy);
    // Levels above 0; NULL for the types shown at level 0 only.
    LevelMethod build_level;

    bool light;
    bool csg_leaf;  // may be a leaf of a CSG tree (a closed solid)

    // User-defined types: their number of bases, and the hook that sets the
    // menus acting on them sensitive when the first comes or the last goes.
    int Scene::*base_count;
    void (*UserBaseHooks::*menus_sensitive)(int state);

    // A reference may name a point of it by its surface parameters (u, v).
    bool parameter_points = false;
};

// The case labels of every type that is not a light, for the switches of the
// light writers: they name every type, so that a new type, light or not, is
// a build error there (under -Wswitch as an error) until it is placed.
#define CASE_NOT_A_LIGHT \
    case cube_obj:       \
    case sphere_obj:     \
    case cylinder_obj:   \
    case cone_obj:       \
    case triangle_obj:   \
    case plane_obj:      \
    case torus_obj:      \
    case bezier_obj:     \
    case csg_obj:        \
    case wireframe_obj:  \
    case aggregate_obj:  \
    case last_obj

// The case labels of the built-in types, for the switches that handle only
// the user types (CSG, wireframe, aggregate) and must name the others.
#define CASE_BUILT_IN_TYPE \
    case cube_obj:         \
    case sphere_obj:       \
    case cylinder_obj:     \
    case cone_obj:         \
    case triangle_obj:     \
    case plane_obj:        \
    case light_obj:        \
    case spotlight_obj:    \
    case arealight_obj:    \
    case torus_obj:        \
    case dirlight_obj:     \
    case bezier_obj

// A built-in type's row names its base (made at start-up, one per type);
// the user names the bases of the others. Built-in and user types may be
// numbered in any order: a new type, of either kind, takes the next number,
// since files store the numbers.
constexpr bool Row_Is_Built_In(const ObjectTypeRow &row) { return row.base_name != nullptr; }

// The rules every type table keeps (the build checks the real one): row i
// is type i; a built-in row has no file keyword, a user type's row has one.
// (The compiler cannot test the method columns for NULL; a built-in row
// without its base wireframe makes no base, which the tests see.)
constexpr bool Type_Rows_Valid(const ObjectTypeRow *rows, int count) {
    for (int i = 0; i < count; i++) {
        if (rows[i].type != i) return false;
        if (Row_Is_Built_In(rows[i]) == (rows[i].file_keyword != nullptr)) return false;
    }
    return true;
}

// The number of built-in rows.
constexpr int Built_In_Count(const ObjectTypeRow *rows, int count) {
    int n = 0;
    for (int i = 0; i < count; i++) n += Row_Is_Built_In(rows[i]);
    return n;
}

// Where the type's built-in base stands in the base-object table, whose
// built-in bases come first, in type order: the number of built-in types
// numbered below it. -1 for a user type and a number without a row.
constexpr int Built_In_Place(const ObjectTypeRow *rows, int count, int type) {
    if (type < 0 || type >= count || !Row_Is_Built_In(rows[type])) return -1;
    return Built_In_Count(rows, type);
}

// The row of the type; NULL for a number that is no ObjectType.
const ObjectTypeRow *Object_Type_Row(int type);
// Built_In_Place in the program's table.
int Built_In_Base_Index(int type);

// The instance's type data, when its type keeps that kind and it has it; NULL
// otherwise.
SpeciesPatch *Instance_Control_Points(const ObjectInstance *instance);
double *Instance_Major_Radius(const ObjectInstance *instance);
// A point of the base's wireframe placed in the world: a type that keeps a
// major radius first moves it onto the instance's own ring; every other type
// (and an instance without its radius) takes the transformation alone.
Vector Instance_Point_To_World(ObjectInstance *instance, Vector point);

// The types whose bases the user makes (CSG, wireframe and aggregate objects):
// the rows that are not built in.
bool Is_User_Type(int type);

// The name proposed for the next user base of the type (a new string).
char *Proposed_Base_Name(ObjectType type);

#endif
