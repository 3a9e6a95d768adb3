/*
 * Holds the table that gives each object type its names, methods and flags, and the lookups that
 * read it. The adapters at the top give the scaling and density-level functions the signatures the
 * table's columns need. Compile-time checks then prove that a type number can index the table
 * directly and that the case-label macros agree with its columns. At run time the lookups go
 * through Object_Type_Row, which turns a number outside the table into NULL, and each caller
 * handles that NULL itself.
 */
#include "objects/object_types.h"

#include "objects/base_objects.h"
#include "objects/bezier.h"
#include "objects/dense_wireframes.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "objects/lights.h"
#include "objects/scene.h"
#include "objects/torus.h"
#include "objects/triangle.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"

// ---- scaling features ----

static void Uniform_Scale(Feature *feature, ObjectInstance *, Vector point) {
    // The column's signature passes the instance as well, which this create function does not
    // take; the wrapper drops it.
    Uniform_Scale_Feature_Create(feature, point);
}

static void Axis_Scale(Feature *feature, ObjectInstance *, Vector point) {
    Scale_Feature_Create(feature, point);
}

// ---- density levels ----

// The generator's wireframe of the level, triangulated for the exports.
template <Wireframe *(*Generate)(int level)>
static void Generated_Level(BaseObject *, int level, Wireframe **display,
                            Wireframe **triangulated) {
    *display = Generate(level);
    *triangulated = Triangulate_Wireframe(*display);
}

// Each sphere level subdivides the one below it.
static void Sphere_Level(BaseObject *base, int level, Wireframe **display,
                         Wireframe **triangulated) {
    *display = Sphere_Subdivide(level, level == 1 ? NULL : base->display_wireframes[level - 1]);
    *triangulated = Triangulate_Wireframe(*display);
}

// A patch's mesh is triangles already; each form gets its own copy.
static void Bezier_Level(BaseObject *, int level, Wireframe **display, Wireframe **triangulated) {
    *display = Bezier_Wireframe(level);
    *triangulated = Bezier_Wireframe(level);
}

// The simplified display form is made from the evaluated mesh, which must
// therefore be in place first.
static void CSG_Level(BaseObject *base, int level, Wireframe **display, Wireframe **triangulated) {
    // Without the generator hook the triangulated form is NULL, and the display step below still
    // runs.
    const CompoundBaseHooks *csg = Compound_Base_Hooks();
    *triangulated = csg->generate_csg_wireframe
                        ? csg->generate_csg_wireframe((CSGNode *)base->tree, level, 0)
                        : NULL;
    // CSG_Level_Wireframe is handed the base and not the out parameter, so the mesh has to be
    // found in this slot. The slot and *triangulated then hold the same pointer, not two copies.
    base->triangulated_wireframes[level] = *triangulated;
    *display = CSG_Level_Wireframe(level, base, base->full_wireframe);
}

// One hook makes both forms from the same member list; its last argument selects which, 2 for the
// display form and 3 for the triangulated one.
static void Aggregate_Level(BaseObject *base, int level, Wireframe **display,
                            Wireframe **triangulated) {
    const CompoundBaseHooks *csg = Compound_Base_Hooks();
    // A base without a tree passes a NULL member list on to the hook.
    InstanceList members = base->tree ? ((AggregateData *)base->tree)->members : NULL;
    // Leaves both outputs unwritten, so the caller must have set them to NULL before the call.
    if (!csg->combine_wireframes) return;
    *display = csg->combine_wireframes(members, level, 2);
    *triangulated = csg->combine_wireframes(members, level, 3);
}

// ---- the table ----

#define GENERIC Create_Generic_Features, Generic_Destroy_Attributes, Prepare_Generic_Features
// Fills the nine columns from base_name to prepare_features. The leading NULL is the base name,
// and that is what makes Row_Is_Built_In false for these rows. GENERIC is expanded where USER_BASE
// is used, so both macros must stay defined until the table ends.
#define USER_BASE(name, keyword) NULL, NULL, name, keyword, NULL, 0, GENERIC

// Columns: type; base name, instance and base name patterns, file keyword; base wireframe,
// reference vertex, create, destroy and prepare methods; scaling feature, type data,
// its copy, level builder; light, CSG leaf; user bases' count and menus; parameter points.
static constexpr ObjectTypeRow rows[] = {
    {cube_obj, "cube", "Cube_%d", NULL, NULL, Cube_Base_Wireframe, 0, GENERIC, Uniform_Scale,
     NO_TYPE_DATA, NULL, NULL, false, true, NULL, NULL},
    {sphere_obj, "sphere", "Sphere_%d", NULL, NULL, Sphere_Base_Wireframe, 3, GENERIC,
     Uniform_Scale, NO_TYPE_DATA, NULL, Sphere_Level, false, true, NULL, NULL},
    {cylinder_obj, "cylinder", "Cylinder_%d", NULL, NULL, Cylinder_Base_Wireframe, 1, GENERIC,
     Cylinder_Radius_Feature_Create, NO_TYPE_DATA, NULL, Generated_Level<Cylinder_Wireframe>, false,
     true, NULL, NULL},
    {cone_obj, "cone", "Cone_%d", NULL, NULL, Cone_Base_Wireframe, 2, GENERIC,
     Cone_Radius_Feature_Create, NO_TYPE_DATA, NULL, Generated_Level<Cone_Wireframe>, false, true,
     NULL, NULL},
    {triangle_obj, "triangle", "Triangle_%d", NULL, NULL, Triangle_Base_Wireframe, 0,
     Triangle_Create_Features, Triangle_Destroy, Triangle_Prepare_Features, Axis_Scale,
     CONTROL_POINTS, Triangle_Copy, NULL, false, false, NULL, NULL},
    {plane_obj, "plane", "Plane_%d", NULL, NULL, Plane_Base_Wireframe, 2, GENERIC, Axis_Scale,
     NO_TYPE_DATA, NULL, NULL, false, false, NULL, NULL},
    {light_obj, "light", "Light_%d", NULL, NULL, Light_Base_Wireframe, 0, Light_Create_Features,
     Light_Free_Attributes, Light_Prepare_Features, Uniform_Scale, NO_TYPE_DATA, NULL, NULL, true,
     false, NULL, NULL},
    {spotlight_obj, "spotlight", "SpotLight_%d", NULL, NULL, Spotlight_Base_Wireframe, 1,
     Spotlight_Create_Features, Light_Free_Attributes, Spotlight_Prepare_Features, Uniform_Scale,
     NO_TYPE_DATA, NULL, Generated_Level<Spotlight_Wireframe>, true, false, NULL, NULL},
    {arealight_obj, "arealight", "AreaLight_%d", NULL, NULL, Arealight_Base_Wireframe, 0,
     Arealight_Create_Features, Light_Free_Attributes, Arealight_Prepare_Features, Uniform_Scale,
     NO_TYPE_DATA, NULL, NULL, true, false, NULL, NULL},
    {torus_obj, "torus", "Torus_%d", NULL, NULL, Torus_Base_Wireframe, 9, Torus_Create_Features,
     Torus_Destroy, Torus_Prepare_Features, Uniform_Scale, MAJOR_RADIUS, Torus_Copy,
     Generated_Level<Torus_Wireframe>, false, true, NULL, NULL},
    {dirlight_obj, "dirlight", "DirLight_%d", NULL, NULL, Dirlight_Base_Wireframe, 1,
     Dirlight_Create_Features, Light_Free_Attributes, Dirlight_Prepare_Features, Uniform_Scale,
     NO_TYPE_DATA, NULL, NULL, true, false, NULL, NULL},
    {bezier_obj, "bezier", "Bezier_%d", NULL, NULL, Bezier_Base_Wireframe, 0, Bezier_Create,
     Bezier_Destroy, Bezier_Prepare, Axis_Scale, CONTROL_POINTS, Bezier_Copy_Points, Bezier_Level,
     false, false, NULL, NULL, true},
    {csg_obj, USER_BASE("CSG_%d", "CSG"), Uniform_Scale, NO_TYPE_DATA, NULL, CSG_Level, false, true,
     &Scene::num_csg_bases, &UserBaseHooks::csg_menus_sensitive},
    {wireframe_obj, USER_BASE(NULL, "Wireframe"), Uniform_Scale, NO_TYPE_DATA, NULL, NULL, false,
     true, &Scene::num_wireframe_bases, &UserBaseHooks::wireframe_menus_sensitive},
    {aggregate_obj, USER_BASE("Aggregate_%d", "Aggregate"), Uniform_Scale, NO_TYPE_DATA, NULL,
     Aggregate_Level, false, false, &Scene::num_aggregate_bases,
     &UserBaseHooks::aggregate_menus_sensitive},
};

#undef USER_BASE
#undef GENERIC

// The array takes its size from its initialisers, while the loops and bounds tests here use
// NUM_OBJECT_TYPES. This check ties the two together, so a forgotten row cannot lead to a read
// past the end.
static_assert(sizeof rows / sizeof rows[0] == NUM_OBJECT_TYPES, "one row per object type");

// Object_Type_Row uses the type number as the index, so two swapped rows would give each type the
// other's methods; here they stop the build instead.
static_assert(Type_Rows_Valid(rows, NUM_OBJECT_TYPES),
              "row i is type i, each with the columns of its kind");
// Adding a built-in row fails here until NUM_BUILTIN_BASES is raised with it.
static_assert(Built_In_Count(rows, NUM_OBJECT_TYPES) == NUM_BUILTIN_BASES,
              "NUM_BUILTIN_BASES counts the built-in rows");

#pragma GCC diagnostic error "-Wswitch"

// The light and built-in columns agree with the case labels of the switches.
static constexpr bool Labelled_Not_A_Light(ObjectType type) {
    // There is no default label on purpose: with -Wswitch as an error, a new enumerator stops the
    // build until it is placed in one of the groups.
    switch (type) {
    CASE_NOT_A_LIGHT:
        return true;
        case light_obj:
        case spotlight_obj:
        case arealight_obj:
        case dirlight_obj:
            return false;
    }
    // Reached only by a value that is no enumerator.
    return false;
}

// Counterpart for the built-in column. last_obj has to be named here because CASE_BUILT_IN_TYPE
// leaves it out, whereas CASE_NOT_A_LIGHT includes it.
static constexpr bool Labelled_Built_In(ObjectType type) {
    switch (type) {
    CASE_BUILT_IN_TYPE:
        return true;
        case csg_obj:
        case wireframe_obj:
        case aggregate_obj:
        case last_obj:
            return false;
    }
    return false;
}

static constexpr bool Labels_Agree(void) {
    for (int i = 0; i < NUM_OBJECT_TYPES; i++) {
        // The two sides are opposites, so equality is the failure: cube_obj has light false and
        // label true, which passes, and light_obj has true and false, which passes too.
        if (rows[i].light == Labelled_Not_A_Light(rows[i].type)) return false;
        // Here both sides mean the same thing, so a difference is the failure.
        if (Row_Is_Built_In(rows[i]) != Labelled_Built_In(rows[i].type)) return false;
    }
    return true;
}
static_assert(Labels_Agree(), "CASE_NOT_A_LIGHT and CASE_BUILT_IN_TYPE agree with the rows");

// The returned pointer refers to the static table, so it stays valid for the whole run and is not
// to be freed.
const ObjectTypeRow *Object_Type_Row(int type) {
    return type >= 0 && type < NUM_OBJECT_TYPES ? rows + type : NULL;
}

// For example, cone_obj is row 3 with three built-in rows below it, so it gives 3; csg_obj gives
// -1.
int Built_In_Base_Index(int type) { return Built_In_Place(rows, NUM_OBJECT_TYPES, type); }

char *Proposed_Base_Name(ObjectType type) {
    const ObjectTypeRow *row = Object_Type_Row(type);
    // The row is tested before the counter is read, so a number outside the table never indexes
    // Instance_Counters. The counter is read but not advanced: two calls with no change to it
    // between them pass the same number.
    return Default_Object_Name(row ? row->base_name_pattern : NULL,
                               row ? current_scene.Instance_Counters[type] : 0);
}

// The species field does not say what it points to; the row's type_data does. Comparing the kind
// first is what makes the casts in the two accessors below valid: a torus asked for CONTROL_POINTS
// gives NULL, not its radius read as a patch.
static void *Type_Data_Of(const ObjectInstance *instance, TypeData kind) {
    // An instance whose base is not set counts as having no type data.
    const ObjectTypeRow *row = instance->base ? Object_Type_Row(instance->base->type) : NULL;
    return row && row->type_data == kind ? instance->species : NULL;
}

SpeciesPatch *Instance_Control_Points(const ObjectInstance *instance) {
    return (SpeciesPatch *)Type_Data_Of(instance, CONTROL_POINTS);
}

double *Instance_Major_Radius(const ObjectInstance *instance) {
    return (double *)Type_Data_Of(instance, MAJOR_RADIUS);
}

Vector Instance_Point_To_World(ObjectInstance *instance, Vector point) {
    // Tests the pointer and not the value, so a stored radius of 0.0 still takes the torus path.
    if (Instance_Major_Radius(instance)) return Torus_Point_To_World(instance, point);
    return TPoint(instance->transform, point);
}

bool Is_User_Type(int type) {
    const ObjectTypeRow *row = Object_Type_Row(type);
    // A number without a row is neither a user type nor built in, so false alone does not prove a
    // built-in type; -1 gives false too.
    return row && !Row_Is_Built_In(*row);
}

bool Obj_Is_Light(int type) {
    const ObjectTypeRow *row = Object_Type_Row(type);
    // False also covers numbers without a row, so callers may pass an unchecked type.
    return row && row->light;
}
