// The scene writer: every section of a scene file in the current format.
//
// Each writer returns the result of its last output call. Write_Scene_Sections
// also looks at the stream's error indicator after each section, so a failed
// line inside a section is not hidden by a later line that happened to fit.
#include "files/scene_writer.h"

#include <stdint.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "objects/hooks.h"
#include "objects/attribute_fields.h"
#include "objects/attributes.h"
#include "objects/scene.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/features.h"
#include "files/radiance_options_writer.h"
#include "files/declarations_writer.h"
#include "files/layers_writer.h"
#include "files/save_stream.h"
#include "files/scene_reader.h"
#include "objects/base_objects.h"
#include "objects/camera.h"
#include "objects/camera_object.h"
#include "objects/declarations.h"
#include "objects/density.h"
#include "objects/messages.h"
#include "objects/object_types.h"
#include "objects/saved_views.h"
#include "objects/targets.h"
#include "objects/window_info.h"

// Only the pointer is stored, so the table must stay alive for as long as scenes may be written.
// Write_Window_View tests both the table and its entry before the call, so a NULL in either place
// leaves the sizes at 0 by 0.
void Set_Scene_Writer_Hooks(const SceneWriterHooks *hooks) { model_hooks.scene_writer = hooks; }

// ---- small pieces ----

static int Write_Vector_Line(FILE *file, Vector v) {
    // Adding zero turns -0 into 0: the reader takes "-0" as the integer 0.
    return fprintf(file, "%1.15g %1.15g %1.15g\n", v.x + 0.0, v.y + 0.0, v.z + 0.0);
}

// A value the reader keeps to single precision only: written as that, so
// that a saved scene and the same scene loaded write the same text.
static int Write_Single_Line(FILE *file, Vector v) {
    // The reduction happens before the text is formed, so the digits written are those of the
    // single-precision value: 0.1 goes out as 0.100000001490116, and reducing that value again
    // gives the same text.
    return Write_Vector_Line(
        file, Vec(Single_Precision(v.x), Single_Precision(v.y), Single_Precision(v.z)));
}

// The keyword comes first, then four lines of three numbers: the matrix's x, y and z vectors and
// the displacement. They go through Write_Vector_Line and not Write_Single_Line, so they keep up
// to 15 significant digits instead of being cut to single precision.
static int Write_Transformation(FILE *file, const Transformation *t) {
    fprintf(file, "Transformation\n");
    Write_Vector_Line(file, t->matrix.x);
    Write_Vector_Line(file, t->matrix.y);
    Write_Vector_Line(file, t->matrix.z);
    return Write_Vector_Line(file, t->displacement);
}

// Backslashes, double quotes and line ends are escaped, so that every text
// reads back as it was (the header's version tells the reader to expect it).
int Write_Quoted_String(FILE *file, const char *text) {
    // The return value is 1 or -1 here, not a character count. The first failed character ends the
    // function, so a failed text may lack its closing quote.
    if (fputc('"', file) == EOF) return -1;
    // NULL is treated as an empty text, so callers can pass optional names unchecked. The
    // backslash has to be escaped as well as the quote: a text ending in a backslash would
    // otherwise turn the closing quote into an escaped one. For example, say "hi" is written as
    // "say \"hi\"".
    for (const char *p = text ? text : ""; *p; p++) {
        int failed;
        if (*p == '\\')
            failed = fputs("\\\\", file) == EOF;
        else if (*p == '"')
            failed = fputs("\\\"", file) == EOF;
        else if (*p == '\n')
            failed = fputs("\\n", file) == EOF;
        else
            failed = fputc((unsigned char)*p, file) == EOF;
        if (failed) return -1;
    }
    return fputc('"', file) == EOF ? -1 : 1;
}

// ---- header and scene-wide sections ----

int Write_Scene_Header(FILE *file, const Scene *) {
    // The time is the moment of writing, so saving an unchanged scene twice gives files that
    // differ in this line. ctime may return NULL; the fallback is a bare line end, which keeps the
    // shape of a comment line followed by an empty one.
    time_t now = time(NULL);
    const char *stamp = ctime(&now);
    fprintf(file, "# Kivo Scene Description file\n");
    // ctime's text ends in its own line end, so an empty line follows.
    fprintf(file, "# %s\n", stamp ? stamp : "\n");
    fprintf(file, "Internal\n");
    return fprintf(file, "Version %.2f\n", CURRENT_SCENE_VERSION);
}

// The writer escapes its strings, so the version it writes must tell the
// reader to expect that; and "%.2f" must show the version as it is.
static_assert(CURRENT_SCENE_VERSION >= ESCAPED_STRINGS_VERSION,
              "the version written must be one whose strings escape");
// The version is rounded to hundredths and compared with itself: 1.25 becomes 125.5, is cut to 125
// and gives 1.25 again, so it passes; 1.234 becomes 123.9, is cut to 123 and gives 1.23, so the
// build stops.
static_assert((long)(CURRENT_SCENE_VERSION * 100 + 0.5) / 100.0 == CURRENT_SCENE_VERSION,
              "the Version line writes two decimals");

// Size and magnification are parameters because the callers get them from different places: an
// open window asks its widget through the hook, while a saved view uses the numbers in its own
// record. The three vectors and two distances are cut to single precision.
int Write_Viewport_Block(FILE *file, const Viewport *viewport, int width, int height,
                         int magnification) {
    fprintf(file, "LookFrom ");
    Write_Single_Line(file, viewport->view_from);
    fprintf(file, "LookAt ");
    Write_Single_Line(file, viewport->look_at);
    fprintf(file, "LookUp ");
    Write_Single_Line(file, viewport->up);
    fprintf(file, "ViewDist %1.15g\n", Single_Precision(viewport->view_distance));
    fprintf(file, "EyeDist %1.15g\n", Single_Precision(viewport->eye_distance));
    fprintf(file, "Magnify %d\n", magnification);
    fprintf(file, "Mode %d\n", (int)viewport->draw_mode);
    return fprintf(file, "Screen %d %d\n", width, height);
}

// Magnifications are doubles; the file holds them truncated toward zero.
static int Truncated(double value) {
    // NaN is the one value that differs from itself. It has to be caught here because it would
    // pass both range tests below and reach the cast.
    if (!(value == value)) return 0;
    // Converting a double that does not fit an int is undefined, so the range is clamped first:
    // 1e12 gives 2147483647. Values inside the range lose their fraction, so 2.9 gives 2 and -2.9
    // gives -2.
    if (value > 2147483647.0) return 2147483647;
    if (value < -2147483647.0) return -2147483647;
    return (int)value;
}

// Nothing is returned, so a failed line in here shows only in the stream's error indicator, which
// Write_Scene_Sections checks after the section.
static void Write_Window_View(FILE *file, const char *keyword, WindowInfo *window) {
    // Both start at 0 because the hook may be absent, and the Screen line is written either way.
    int width = 0, height = 0;
    if (model_hooks.scene_writer && model_hooks.scene_writer->view_desired_size)
        model_hooks.scene_writer->view_desired_size(window->view_widget, &width, &height);
    fprintf(file, "%s\n", keyword);
    Write_Viewport_Block(file, &window->viewport, width, height, Truncated(window->magnification));
    // The axes are a member of the window record, so this identity is an address inside that
    // record and is the same for every save made in one run of the program.
    fprintf(file, "Axes %ld\n", Object_Identity(&window->axes));
}

// The main view is written without a test; the CSG and aggregate views appear only when their
// window has a shell. The windows come from program-wide records, while the saved views and layers
// come from the scene passed in.
int Write_Viewports(FILE *file, const Scene *scene) {
    Write_Window_View(file, "MainViewport", &main_window);
    fprintf(file, "\n");
    if (csg_window.shell) Write_Window_View(file, "CSGViewport", &csg_window);
    if (aggregate_window.shell) Write_Window_View(file, "AggViewport", &aggregate_window);

    for (int i = 0; i < scene->saved_views.count; i++) {
        const Viewport *view = &scene->saved_views.views[i];
        if (view->from_defaults) continue;  // the defaults file keeps those
        fprintf(file, "Viewport ");
        // The names array is shifted by one against the views: view 0 has its name in names[1].
        // Without a names array the view is still written, with an empty name.
        Write_Quoted_String(file,
                            scene->saved_views.names ? scene->saved_views.names[i + 1] : NULL);
        fprintf(file, "\n");
        Write_Viewport_Block(file, view, view->screen_width, view->screen_height,
                             Truncated(view->magnification));
    }

    Write_Layers(file, scene);
    return fprintf(file, "\n");
}

// %g keeps six significant digits, so 0.123456789 is written as 0.123457.
int Write_Ambient(FILE *file, const Scene *scene) {
    fprintf(file, "Ambient %g %g %g\n", scene->ambient_light.red, scene->ambient_light.green,
            scene->ambient_light.blue);
    return fprintf(file, "\n");
}

// The count is followed on the same line by pairs of instance identity and use count, so two
// dependents give four more numbers. The array must hold at least num_dependents entries.
int Write_Dependents(FILE *file, const ObjectInstance *instance) {
    fprintf(file, "Dependents %d", (int)instance->num_dependents);
    for (int i = 0; i < instance->num_dependents; i++)
        fprintf(file, " %ld %d", Object_Identity(instance->dependents[i].instance),
                (int)instance->dependents[i].count);
    return fprintf(file, "\n");
}

// The camera is written in two parts: first the object that stands for it in the scene, with its
// transformation, features and dependents, then the viewing parameters and the target renderer.
int Write_Camera(FILE *file, const Scene *scene) {
    fprintf(file, "Camera %d\n", (scene->camera_object.flags & DISPLAYED) ? 1 : 0);
    fprintf(file, "%ld\n", Object_Identity(&scene->camera_object));
    Write_Transformation(file, &scene->camera_object.transform);
    Write_Features(file, scene->camera_object.features, scene->camera_object.num_features);
    Write_Dependents(file, &scene->camera_object);

    // Radiance is the one target with options after its keyword. The keyword is written without a
    // line end because Write_Radiance_Options continues from there.
    if (scene->target_renderer == Radiance) {
        fprintf(file, "Radiance ");
        Write_Radiance_Options(file, &scene->radiance_options);
    } else {
        fprintf(file, "%s\n", Target_Keyword(scene->target_renderer));
    }
    // The Default line is an extra mark and replaces nothing: the view lines below are written for
    // an undefined camera too.
    if (!scene->camera.defined) fprintf(file, "Default\n");
    fprintf(file, "LookFrom ");
    Write_Single_Line(file, scene->camera.location);
    fprintf(file, "LookAt ");
    Write_Single_Line(file, scene->camera.look_at);
    fprintf(file, "LookUp ");
    Write_Single_Line(file, scene->camera.up);
    fprintf(file, "EyeDist %1.15g\n", (double)scene->camera.eye_distance);
    fprintf(file, "HFOV %1.15g\n", (double)scene->camera.hfov);
    fprintf(file, "VFOV %1.15g\n", (double)scene->camera.vfov);
    fprintf(file, "Screen %d %d\n", (int)scene->camera.image_width,
            (int)scene->camera.image_height);
    return fprintf(file, "\n");
}

// ---- attribute records ----

// One field's values as the record writes them, the separator after each.
static int Write_Attribute_Field(FILE *file, const Attributes *a, const AttributeField *f,
                                 const char *separator) {
    int result = 0;
    switch (f->member.kind) {
        case ATTRIBUTE_COLOUR:
        case ATTRIBUTE_FLOAT:
            // Each component carries its own separator, so a field of three components written
            // with a blank gives three numbers and three blanks. With a line end as separator,
            // each component would stand on its own line.
            for (int c = 0; c < Attribute_Components(f); c++)
                result = fprintf(file, "%g%s", Attribute_Value(a, f, c), separator);
            return result;
        case ATTRIBUTE_FLAG:
            return fprintf(file, "%d%s", Attribute_Value(a, f, 0) != 0 ? 1 : 0, separator);
        // The word is narrowed to 16 bits and then read as signed, so 255 stays 255 while 40000 is
        // written as -25536.
        case ATTRIBUTE_SAMPLES:
            // One signed 16-bit number, as older versions read it.
            return fprintf(file, "%d%s", (int)(int16_t)(uint16_t)Attribute_Samples_Word(a),
                           separator);
        // The texts follow each other with no blank between them, their quotes being the only
        // limits. The separator argument is not used here: this kind ends its line itself, which
        // is what splits the record in two.
        case ATTRIBUTE_TEXTS: {
            char *const *texts = Attribute_Texts(a, f);
            for (int target = 0; target < LastTarget; target++)
                Write_Quoted_String(file, texts[target]);
            return fprintf(file, "\n");
        }
    }
    return result;
}

int Write_Attributes(FILE *file, const Attributes *attributes) {
    // This local record stands in when there are no attributes. The pointer is turned to it so
    // that one loop serves both cases, and it is not used after the function returns.
    Attributes defaults;
    if (!attributes) {
        // Every record in the file has one; an object without attributes
        // gets the defaults, under identity 0 so that nothing refers to it.
        New_Attributes(&defaults, 0);
        fprintf(file, "Attributes %ld %d\n", 0L, 0);
        attributes = &defaults;
    } else {
        fprintf(file, "Attributes %ld %d\n", Object_Identity(attributes),
                attributes->defined ? 1 : 0);
    }
    // The fields in table order on two lines, each value followed by a
    // blank; the texts end the first line and the last value the second.
    int result = 0;
    for (int i = 0; i < num_attribute_fields; i++) {
        const AttributeField *f = &attribute_fields[i];
        bool last = i == num_attribute_fields - 1;
        result = Write_Attribute_Field(file, attributes, f, last ? "\n" : " ");
    }
    return result;
}

// A NULL array with a positive count gives that many default records, so the number on the first
// line stays true.
int Write_Attribute_Sets(FILE *file, Attributes *const *sets, int count) {
    int result = fprintf(file, "%d\n", count);
    for (int i = 0; i < count; i++) result = Write_Attributes(file, sets ? sets[i] : NULL);
    return result;
}

// ---- features, constraints and reference specs ----

int Write_Reference_Spec(FILE *file, const ReferenceSpec *spec) {
    // The kind comes first because it decides whether a target follows: an instance identity for
    // references, vertices and parameters, a number for features, and nothing for other kinds. The
    // vector is written in each case.
    fprintf(file, "%d ", spec->kind);
    if (spec->kind == REFERENCE || spec->kind == VERTEX || spec->kind == PARAMETER)
        fprintf(file, "%ld ", Object_Identity(spec->target.instance));
    else if (spec->kind == FEATURE)
        fprintf(file, "%ld ", (long)spec->target.feature);
    return Write_Single_Line(file, spec->value);
}

// The line starts with kind and flags because both decide what comes after it: the kind selects
// the geometry lines, and for planes and points a ratio flag adds one more line with two values.
int Write_Constraint(FILE *file, const Constraint *c) {
    fprintf(file, "%d %d ", c->kind, c->flags);
    Write_Quoted_String(file, c->name);
    fprintf(file, " %d %d ", c->active ? 1 : 0, c->forced ? 1 : 0);
    switch (c->kind) {
        case PLANE:
            Write_Single_Line(file, c->normal);
            Write_Single_Line(file, c->point);
            if (c->flags & RATIO_PLANE) fprintf(file, "%1.15g %1.15g\n", c->value1, c->value2);
            break;
        case LINE:
            Write_Single_Line(file, c->normal);
            Write_Single_Line(file, c->point);
            break;
        case POINT:
            Write_Single_Line(file, c->point);
            if (c->flags & RATIO_POINT) fprintf(file, "%1.15g %1.15g\n", c->value1, c->value2);
            break;
        case SPHERE:
            Write_Single_Line(file, c->point);
            fprintf(file, "%1.15g\n", c->value1);
            break;
        case CIRCLE:
            Write_Single_Line(file, c->normal);
            Write_Single_Line(file, c->point);
            fprintf(file, "%1.15g\n", c->value1);
            break;
        // A kind without a case above has no geometry lines; its record goes straight from the
        // head to the list of reference specs.
        default:
            break;
    }
    int result = fprintf(file, "%d\n", c->num_specs);
    for (int i = 0; i < c->num_specs && c->specs; i++)
        result = Write_Reference_Spec(file, &c->specs[i]);
    return result;
}

int Write_Features(FILE *file, const Feature *features, int count) {
    if (!features) count = 0;
    fprintf(file, "Features %d\n", count);
    for (int i = 0; i < count; i++) {
        const Feature *f = &features[i];
        // The class is a pointer in memory, so its index is written in its place.
        fprintf(file, "%d ", Feature_Class_Index(f->cls));
        Write_Single_Line(file, f->location);
        // The count is settled before it is written, so that a missing array gives 0 and the
        // number agrees with the constraints that follow.
        int num_constraints = f->constraints ? f->num_constraints : 0;
        fprintf(file, "%d\n", num_constraints);
        for (int j = 0; j < num_constraints; j++) Write_Constraint(file, &f->constraints[j]);
        fprintf(file, "%d\n\n", f->state);
    }
    return fprintf(file, "\n");
}

// ---- wireframes ----

int Write_Wireframe(FILE *file, const Wireframe *wireframe, const char *header) {
    // Each count below is taken as 0 when its array is missing, so an empty wireframe still writes
    // its header and all four counts. Callers rely on this to keep the number of wireframes right
    // when a level is NULL.
    static const Wireframe empty = {};
    if (!wireframe) wireframe = &empty;  // a level that was never built
    fprintf(file, "%s\n", header ? header : "Wireframe");
    Write_Attribute_Sets(file, wireframe->attributes,
                         wireframe->attributes ? wireframe->num_attributes : 0);

    // Only the leading num_real_vertices entries of the vertex array are written, not whatever may
    // follow them there.
    int num_real = wireframe->vertices ? wireframe->num_real_vertices : 0;
    fprintf(file, "%d\n", (int)num_real);
    for (int i = 0; i < num_real; i++) Write_Vector_Line(file, wireframe->vertices[i]);

    int num_normals = wireframe->vertex_normals ? wireframe->num_vertex_normals : 0;
    fprintf(file, "%d\n", (int)num_normals);
    for (int i = 0; i < num_normals; i++) Write_Vector_Line(file, wireframe->vertex_normals[i]);

    int num_faces = wireframe->faces ? wireframe->num_faces : 0;
    fprintf(file, "%d\n", (int)num_faces);
    for (int i = 0; i < num_faces; i++) {
        const Face *face = &wireframe->faces[i];
        int corners = face->vertex_indices ? face->num_vertices : 0;
        fprintf(file, "%d ", (int)corners);
        // Each corner is a pair of vertex index and normal index, and the normal index is 0 when
        // the face has none. A triangle on vertices 4, 5 and 6 without normal indices starts with
        // 3 4 0 5 0 6 0, then come the attribute identity and the face normal.
        for (int k = 0; k < corners; k++)
            fprintf(file, "%d %d ", (int)face->vertex_indices[k],
                    face->normal_indices ? (int)face->normal_indices[k] : 0);
        // This is the same kind of number that Write_Attributes puts at the head of a record, so a
        // face is tied to one of the sets written at the top of the wireframe by equal identities.
        // A face without attributes gets 0.
        fprintf(file, "%ld ", Object_Identity(face->attributes));
        Write_Vector_Line(file, face->normal);
    }
    return fprintf(file, "\n");
}

// ---- instances ----

static int Write_Alias_Item(FILE *file, char *const *aliases) {
    if (!aliases) return fprintf(file, "Alias 0\n");
    fprintf(file, "Alias 1 ");
    // One text is written for every target, an empty one where the entry is NULL, so a text's
    // position tells which target it belongs to.
    for (int target = 0; target < NUM_TARGETS; target++) Write_Quoted_String(file, aliases[target]);
    return fprintf(file, "\n");
}

// A missing record and a record without levels both give a count of 0. Otherwise the levels follow
// on the same line, with six significant digits each.
static int Write_LOD_Item(FILE *file, const LOD *lod) {
    if (!lod) return fprintf(file, "LOD 0\n");
    int count = lod->levels ? lod->count : 0;
    fprintf(file, "LOD %d ", count);
    for (int i = 0; i < count; i++) fprintf(file, "%g ", lod->levels[i]);
    return fprintf(file, "\n");
}

// The name, the instance's own identity and its base's identity come first. The base's number
// equals the one Write_Base_Objects gives that base, which is how the two records are connected.
// The routine serves the main list, aggregate members, CSG leaves and the aggregate window alike.
int Write_Instance(FILE *file, ObjectInstance *instance) {
    Write_Quoted_String(file, instance->name);
    fprintf(file, "\n%ld\n%ld\n", Object_Identity(instance), Object_Identity(instance->base));
    // The dense level is asked for only when there is a base; an instance without one gets 0.
    fprintf(file, "Dense %d\n", instance->base ? Instance_Dense_Level(instance) : 0);

    // -1 stands for no base and matches none of the types tested below, so species is not looked
    // at in that case.
    int type = instance->base ? (int)instance->base->type : -1;
    // What species points to depends on the base's type, so the type must be tested before the
    // cast: a single double for a torus, a patch of control points for triangles and beziers. When
    // species is NULL no line is written at all.
    if (type == torus_obj && instance->species) {
        fprintf(file, "%1.15g\n", *(double *)instance->species);
    } else if ((type == triangle_obj || type == bezier_obj) && instance->species) {
        SpeciesPatch *patch = (SpeciesPatch *)instance->species;
        int count = patch->control_points ? patch->count : 0;
        fprintf(file, "%d\n", count);
        for (int i = 0; i < count; i++) Write_Vector_Line(file, patch->control_points[i]);
    }

    Write_Transformation(file, &instance->transform);
    Write_Attributes(file, instance->attributes);
    Write_Alias_Item(file, instance->aliases);
    Write_LOD_Item(file, instance->lod);
    fprintf(file, "Layer %d\n", instance->layer);
    Write_Features(file, instance->features, instance->num_features);
    Write_Dependents(file, instance);
    return fprintf(file, "\n");
}

// No count goes ahead of this list, unlike those of aggregates; an empty line closes it. Entries
// without an instance are passed over.
int Write_Instance_List(FILE *file, InstanceList list) {
    for (; list; list = list->next)
        if (list->instance) Write_Instance(file, list->instance);
    return fprintf(file, "\n");
}

int Write_Instances(FILE *file, const Scene *scene) {
    fprintf(file, "Instances\n");
    return Write_Instance_List(file, scene->main_instances);
}

// ---- base objects ----

// Every type is named, so that a new user type cannot lose its body unseen.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
int Write_Base_Object(FILE *file, BaseObject *base) {
    Write_Quoted_String(file, base->name);
    fprintf(file, "\n");
    const ObjectTypeRow *row = Object_Type_Row(base->type);
    // A type with no row, or whose row has no keyword, is written under the keyword Aggregate.
    const char *kind = row && row->file_keyword ? row->file_keyword : "Aggregate";
    fprintf(file, "%s\n%ld\nReference %d\n", kind, Object_Identity(base), base->reference_vertex);

    // max_level is the highest level and not the number of levels, and the loops below include it:
    // 2 writes the number 2 and three wireframes, while -1 is raised to 0 and writes one
    // wireframe.
    int levels = base->max_level < 0 ? 0 : base->max_level;
    switch (base->type) {
        case csg_obj: {
            // The type decides what tree points to: a CSG node here, an AggregateData record in
            // the aggregate case. The casts are right only as long as type and tree are changed
            // together.
            Write_CSG_Tree(file, (CSGNode *)base->tree);
            fprintf(file, "%d\n", levels);
            const char *header = base->full_wireframe ? "Wireframe Full" : "Wireframe";
            for (int level = 0; level <= levels; level++)
                Write_Wireframe(
                    file,
                    base->triangulated_wireframes ? base->triangulated_wireframes[level] : NULL,
                    header);
            // The display wireframes are a second run of the same number of levels. They are left
            // out when the preference is off, and also when the base has its full wireframe.
            if (preferences.save_simplified_wireframes && !base->full_wireframe)
                for (int level = 0; level <= levels; level++)
                    Write_Wireframe(
                        file, base->display_wireframes ? base->display_wireframes[level] : NULL,
                        "Wireframe");
            break;
        }
        // This type has a single level, so the level number is a fixed 0 and only entry 0 of each
        // array is used.
        case wireframe_obj:
            fprintf(file, "%d\n", 0);
            Write_Wireframe(file,
                            base->triangulated_wireframes ? base->triangulated_wireframes[0] : NULL,
                            "Wireframe");
            if (preferences.save_simplified_wireframes)
                Write_Wireframe(file, base->display_wireframes ? base->display_wireframes[0] : NULL,
                                "Wireframe");
            break;
        case aggregate_obj: {
            AggregateData *data = (AggregateData *)base->tree;
            InstanceList members = data ? data->members : NULL;
            fprintf(file, "%d\n", List_Length(members));
            for (InstanceList m = members; m; m = m->next)
                if (m->instance) Write_Instance(file, m->instance);
            fprintf(file, "\n");
            break;
        }
        // The built-in bases are the program's own: only their identities are written.
        CASE_BUILT_IN_TYPE:
        case last_obj:
            break;
    }
    return fprintf(file, "\n");
}
#pragma GCC diagnostic pop

int Write_Base_Objects(FILE *file, const Scene *scene) {
    fprintf(file, "BaseObjects\n");
    // The loop runs to NUM_BUILTIN_BASES even if the scene has fewer bases, writing 0 for those
    // missing, so this block has the same number of lines in every file. The bases from that index
    // on are written in full.
    for (int i = 0; i < NUM_BUILTIN_BASES; i++)
        fprintf(file, "%ld\n",
                Object_Identity(i < scene->num_base_objects ? scene->base_objects[i] : NULL));
    for (int i = NUM_BUILTIN_BASES; i < scene->num_base_objects; i++)
        Write_Base_Object(file, scene->base_objects[i]);
    return fprintf(file, "\n");
}

// ---- CSG and aggregate windows ----

// Prefix order with a stack of the subtrees still to write, so that a tree
// of any depth is written; any failed line makes the result -1.
int Write_CSG_Tree(FILE *file, const CSGNode *root) {
    // The operator value is used as the index, so UNION, INTERSECTION and DIFFERENCE must keep the
    // values 0, 1 and 2 in this order.
    static const char *const names[] = {"Union", "Intersection", "Difference"};
    bool failed = false;
    std::vector<const CSGNode *> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        const CSGNode *node = pending.back();
        pending.pop_back();
        switch (node->op) {
            case UNION:
            case INTERSECTION:
            case DIFFERENCE:
                // A failure is remembered but does not end the loop: the remaining nodes are still
                // visited, and the result turns negative at the end.
                if (fprintf(file, "%s\n", names[node->op]) < 0) failed = true;
                // The left subtree is written first.
                if (node->right) pending.push_back(node->right);
                // The left child is pushed last because the stack hands back its newest entry
                // first. The union of A with the difference of B and C therefore comes out as
                // Union, A, Difference, B, C.
                if (node->left) pending.push_back(node->left);
                break;
            // Any other operator value means a leaf, which is written as a whole instance record.
            // A leaf without an instance writes nothing.
            default:
                if (node->instance && Write_Instance(file, node->instance) < 0) failed = true;
                break;
        }
    }
    return failed ? -1 : 1;
}

int Write_Aggregate_Window(FILE *file, const Scene *scene) {
    InstanceList list = scene->aggregate_instances;
    fprintf(file, "Aggregate %d\n", List_Length(list));
    for (; list; list = list->next)
        if (list->instance) Write_Instance(file, list->instance);
    return fprintf(file, "\n");
}

// Each tree is followed by its displayed flag and an empty line. A tree without a root writes only
// these two, so the number of flags still equals the count.
int Write_CSG_Window(FILE *file, const Scene *scene) {
    int count = scene->num_csg_trees;
    fprintf(file, "CSG\n%d\n", count);
    for (int i = 0; i < count; i++) {
        const CSGTreeItem *tree = &scene->csg_trees[i];
        Write_CSG_Tree(file, tree->root);
        fprintf(file, "%d\n\n", tree->displayed ? 1 : 0);
    }
    return fprintf(file, "\n");
}

// ---- the whole scene ----

typedef int (*SectionWriter)(FILE *, const Scene *);

// The order of the table is the order of the sections in the file. Each entry must have the
// SectionWriter signature, which is why the header writer takes a scene it does not use.
int Write_Scene_Sections(FILE *file, const Scene *scene) {
    static const SectionWriter sections[] = {
        Write_Scene_Header, Write_Viewports,        Write_Ambient,
        Write_Camera,       Write_Declarations,     Write_Base_Objects,
        Write_Instances,    Write_Aggregate_Window, Write_CSG_Window,
    };
    if (!file) return 0;
    // The error indicator stays set once an output call has failed, so testing it after the
    // section also finds failures in lines whose results were dropped on the way.
    for (SectionWriter write : sections)
        if (write(file, scene) < 0 || ferror(file)) return 0;
    return 1;
}

static void Report_Write_Failure(void) {
    // Popup_Error itself falls back to standard error while popups are
    // suppressed (signal handlers, emergency save) or no shell exists.
    Popup_Error("Write Failed!", main_window.shell, "Error");
}

// The common body: write, close, report. changed: the flag a successful
// write clears (NULL: none).
static int Write_And_Close(FILE *file, const Scene *scene, unsigned char *changed) {
    // Without a stream there is nothing to close, and the function returns 0 without showing the
    // popup.
    if (!file) return 0;
    if (!Write_Scene_Sections(file, scene)) {
        // The stream is given up before the popup is shown, and the caller must not use it after
        // this function returns, whatever the outcome.
        Discard_Save_File(file);
        Report_Write_Failure();
        return 0;
    }
    // Data still in the stream's buffer (or a compress that gives up) only
    // fails at the close; that is a failed save too.
    if (!Close_Save_File(file)) {
        Report_Write_Failure();
        return 0;
    }
    // The flag is cleared only here, after the close has succeeded. Clearing it earlier would mark
    // the scene as saved although its last data might not have reached the file.
    if (changed) *changed = 0;
    return 1;
}

// The scene is not const because a successful write clears its scene_changed flag.
int Write_Scene_Result(FILE *file, Scene *scene) {
    return Write_And_Close(file, scene, &scene->scene_changed);
}

void Write_Scene(FILE *file, Scene *scene) { Write_Scene_Result(file, scene); }

// Passing NULL for the flag means nothing in the scene is altered, so it can be const here.
int Write_Scene_No_Pending(FILE *file, const Scene *scene) {
    return Write_And_Close(file, scene, NULL);
}
