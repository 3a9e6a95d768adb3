// The reader of the current format: a full scene written by the writer and
// read back is the same scene; malformed files of many kinds are reported
// and leave a consistent scene (no crash, no leak, the program goes on).
#include <gtest/gtest.h>

#include <algorithm>

#include <stdarg.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "edit/features.h"
#include "files/scene_file.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "scene_fixture.h"

namespace {

std::string Format(const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Exactly-read values are written with 15 significant digits; single ones
// come back as floats.
std::string Exact(double v) { return Format("%.15g ", v); }
std::string Single(double v) { return Format("%.9g ", (double)(float)v); }
std::string ExactV(Vector v) { return Exact(v.x) + Exact(v.y) + Exact(v.z); }
std::string SingleV(Vector v) { return Single(v.x) + Single(v.y) + Single(v.z); }
// An empty text is written like an absent one and read back as absent.
std::string Text(const char *s) { return s && *s ? std::string("\"") + s + "\"" : "-"; }
std::string Name(ObjectInstance *i) { return i ? Text(i->name) : "null"; }

std::string Describe_Attributes(const Attributes *a) {
    if (!a) return "no attributes";
    std::string d =
        Format("def %d col %g %g %g dif %g spec %g %g refl %g tr %g refr %g use %d ", a->defined,
               a->colour.red, a->colour.green, a->colour.blue, a->diffuse, a->specular,
               a->specular_power, a->reflect, a->transparency, a->refraction, a->use_target_text);
    for (int i = 0; i < 5; i++) d += Text(a->target_text[i]);
    d += Format(" open %d tt %d int %g %g %g rad %g tight %g samples %d %d jit %d inv %d", a->open,
                a->transform_texture, a->intensity.red, a->intensity.green, a->intensity.blue,
                a->radius, a->tightness, a->samples_x, a->samples_y, a->jitter, a->invert);
    return d;
}

std::string Describe_Features(ObjectInstance *o) {
    std::string d = Format("features %d\n", o->num_features);
    for (int f = 0; f < o->num_features; f++) {
        Feature *feature = o->features + f;
        d += Format(" class %d at ", Feature_Class_Index(feature->cls)) +
             SingleV(feature->location) + Format("state %d\n", feature->state);
        for (int c = 0; c < feature->num_constraints; c++) {
            Constraint *k = feature->constraints + c;
            // Only the fields a kind carries are written.
            bool normal = k->kind == PLANE || k->kind == LINE || k->kind == CIRCLE;
            bool two = (k->kind == PLANE && (k->flags & RATIO_PLANE)) ||
                       (k->kind == POINT && (k->flags & RATIO_POINT));
            bool one = two || k->kind == SPHERE || k->kind == CIRCLE;
            d += Format("  kind %d flags %d ", k->kind, k->flags) + Text(k->name) +
                 Format(" act %d forced %d n ", k->active, k->forced) +
                 (normal ? SingleV(k->normal) : "") + "p " + SingleV(k->point) + "v " +
                 (one ? Exact(k->value1) : "") + (two ? Exact(k->value2) : "") + "\n";
            for (int s = 0; s < k->num_specs; s++) {
                ReferenceSpec *r = k->specs + s;
                d += Format("   spec %d ", r->kind);
                if (r->kind == FEATURE) d += Format("feature %d ", r->target.feature);
                if (r->kind == REFERENCE || r->kind == VERTEX || r->kind == PARAMETER)
                    d += "-> " + Name(r->target.instance) + " ";
                d += SingleV(r->value) + "\n";
            }
        }
    }
    return d;
}

std::string Describe_Dependents(ObjectInstance *o) {
    std::multiset<std::string> names;
    for (int i = 0; i < o->num_dependents; i++)
        names.insert(Name(o->dependents[i].instance) + Format("x%d", o->dependents[i].count));
    std::string d = "dependents";
    for (const std::string &n : names) d += " " + n;
    return d;
}

std::string Describe_Instance(ObjectInstance *o) {
    std::string d = Name(o) + " base " + Text(o->base ? o->base->name : NULL) +
                    Format(" layer %d flags %u level %d\n", o->layer, o->flags & DISPLAYED,
                           o->base ? Instance_Dense_Level(o) : -1);
    d += "T " + ExactV(o->transform.matrix.x) + ExactV(o->transform.matrix.y) +
         ExactV(o->transform.matrix.z) + ExactV(o->transform.displacement) + "\n";
    d += Describe_Attributes(o->attributes) + "\n";
    if (o->aliases) {
        d += "aliases";
        for (int i = 0; i < NUM_TARGETS; i++) d += " " + Text(o->aliases[i]);
        d += "\n";
    }
    if (o->lod) {
        d += Format("lod %d", o->lod->count);
        for (int i = 0; i < o->lod->count; i++) d += Format(" %g", o->lod->levels[i]);
        d += "\n";
    }
    int type = o->base ? (int)o->base->type : -1;
    if (type == torus_obj) d += "radius " + Exact(*(double *)o->species) + "\n";
    if (type == triangle_obj || type == bezier_obj) {
        SpeciesPatch *p = (SpeciesPatch *)o->species;
        for (int i = 0; i < p->count; i++) d += ExactV(p->control_points[i]);
        d += "\n";
    }
    return d + Describe_Features(o) + Describe_Dependents(o) + "\n";
}

std::string Describe_List(InstanceList list) {
    std::set<std::string> all;
    for (; list; list = list->next) all.insert(Describe_Instance(list->instance));
    std::string d;
    for (const std::string &s : all) d += s;
    return d;
}

std::vector<std::string> Names(InstanceList list) {
    std::vector<std::string> names;
    for (; list; list = list->next) names.push_back(list->instance->name);
    return names;
}

std::string Describe_Tree(CSGNode *n) {
    if (!n) return "()";
    if (n->op == LEAF) return Describe_Instance(n->instance);
    return Format("(op %d ", n->op) + Describe_Tree(n->left) + Describe_Tree(n->right) + ")";
}

std::string Describe_Bases() {
    std::string d;
    for (int i = NUM_BUILTIN_BASES; i < current_scene.num_base_objects; i++) {
        BaseObject *b = current_scene.base_objects[i];
        d += Text(b->name) + Format(" type %d ref %d max %d full %d", b->type, b->reference_vertex,
                                    b->max_level, b->full_wireframe);
        Wireframe *t = b->triangulated_wireframes[0];
        d += Format(" tri %d/%d/%d/%d", t->num_real_vertices, t->num_vertex_normals, t->num_faces,
                    t->num_attributes);
        if (b->type == csg_obj) d += " tree " + Describe_Tree((CSGNode *)b->tree);
        if (b->type == aggregate_obj)
            d += " members " + Describe_List(((AggregateData *)b->tree)->members);
        d += "\n";
    }
    return d;
}

std::string Describe_Viewport(const Viewport &v) {
    return "from " + SingleV(v.view_from) + "at " + SingleV(v.look_at) + "up " + SingleV(v.up) +
           Format("dist %g eye %g mag %g mode %d screen %d %d defaults %d", v.view_distance,
                  v.eye_distance, v.magnification, v.draw_mode, v.screen_width, v.screen_height,
                  v.from_defaults);
}

std::string Describe_Scene() {
    std::string d = "MAIN\n" + Describe_List(*main_window.all_instances);
    d += "AGG\n" + Describe_List(*aggregate_window.all_instances);
    d += "BASES\n" + Describe_Bases();
    d += "CAMERA OBJECT\n" + ExactV(current_scene.camera_object.transform.matrix.x) +
         ExactV(current_scene.camera_object.transform.displacement) +
         Format("flags %u\n", current_scene.camera_object.flags) +
         Describe_Features(&current_scene.camera_object) +
         Describe_Dependents(&current_scene.camera_object) + "\n";
    d += Format("camera %d ", current_scene.camera.defined) +
         SingleV(current_scene.camera.location) + SingleV(current_scene.camera.look_at) +
         SingleV(current_scene.camera.up) +
         Format("%g %g %g %d %d\n", current_scene.camera.hfov, current_scene.camera.vfov,
                current_scene.camera.eye_distance, current_scene.camera.image_width,
                current_scene.camera.image_height);
    d += Format("ambient %g %g %g target %d\n", current_scene.ambient_light.red,
                current_scene.ambient_light.green, current_scene.ambient_light.blue,
                current_scene.target_renderer);
    for (int t = 1; t <= 4; t++) d += "declare " + Text(current_scene.Declarations[t]) + "\n";
    std::set<std::string> layers;  // written in the table's order, made again in the file's
    for (int i = 0; i < current_scene.num_layer_entries; i++) {
        Layer *l = Find_Layer(&current_scene, current_scene.layer_entry_numbers[i]);
        layers.insert(Format("layer %d ", l->number) + Text(l->name) +
                      Format(" %d members %d\n", l->visible, l->count));
    }
    for (const std::string &l : layers) d += l;
    for (int i = 0; i < current_scene.saved_views.count; i++)
        if (!current_scene.saved_views.views[i].from_defaults)
            d += "view " + Text(current_scene.saved_views.names[i + 1]) + " " +
                 Describe_Viewport(current_scene.saved_views.views[i]) + "\n";
    // The window's own magnification is written (truncated) and read into both.
    Viewport main_view = main_window.viewport;
    main_view.magnification = 0;
    d += "main view " + Describe_Viewport(main_view) +
         Format(" window mag %d\n", (int)main_window.magnification);
    return d;
}

class SceneReaderTest : public SceneFileTest {
protected:
    std::string path = Fixture_Path("reader.scn");
    std::string err;
    bool read_ok = false;  // what the last Read's Load_Scene_File returned

    void TearDown() override {
        unlink(path.c_str());
        SceneFileTest::TearDown();
    }

    void Write_Current(const std::string &file) {
        FILE *f = fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(Write_Scene_Sections(f, &current_scene), 1);
        fclose(f);
    }

    void Write_Text(const std::string &text) {
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }

    // Reads the file (load or merge) and keeps what went to standard error;
    // *follow_up (when given): what the read left to the windows.
    void Read(int merge, ReadFollowUp *follow_up = nullptr) {
        FILE *f = fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        read_ok = Load_Scene_File(f, &current_scene, merge, follow_up);
        err = testing::internal::GetCapturedStderr();
    }

    // The reader alone (files/scene_fixture.h), on the text.
    void Read_Alone_Text(const std::string &text) {
        Write_Text(text);
        FILE *f = fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        read_ok = Read_File_Alone(f, 0);
        err = testing::internal::GetCapturedStderr();
    }

    void Load_Text(const std::string &text) {
        Write_Text(text);
        Read(0);
    }

    // Start over as a load would: the scene cleared, the camera object there.
    void Fresh() {
        Reset_Scene_State();
        Camera_Object_Create();
    }
};

// The written identities of the built-in bases, for hand-made files.
std::string Builtin_Ids() {
    std::string s;
    for (int i = 0; i < NUM_BUILTIN_BASES; i++) s += Format("%d\n", 100 + i);
    return s;
}

const char kPlainAttributes[] =
    "Attributes 7 1\n1 0 0 0.5 0.5 10 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\n0 0 1 1 1 1 0 0 0 0\n";

// A cube instance record (id, name) with its features taken from the file text.
std::string Cube_Record(const char *name, long id, const std::string &features,
                        const char *dependents = "Dependents 0\n") {
    return Format("\"%s\"\n%ld\n100\nTransformation\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n", name, id) +
           kPlainAttributes + "Alias 0\nLOD 0\nLayer 0\n" + features + dependents;
}

// The cube's own feature list as the writer would put it, taken from a new cube.
// extra_constraint holds `records` constraint records for the feature.
std::string Cube_Features(const char *extra_constraint = nullptr, int feature = 0,
                          int records = 1) {
    std::string text = Cube_Feature_List();
    if (extra_constraint) {
        // Raise the feature's constraint count and append the record after its constraints.
        size_t at = text.find('\n');  // after "Features n"
        for (int i = 0; i < feature; i++) {
            // skip to the next feature: each ends with its state line and an empty line
            at = text.find("\n\n", at + 1) + 1;
        }
        size_t count_line = text.find('\n', at + 1) + 1;
        size_t count_end = text.find('\n', count_line);
        int count = atoi(text.substr(count_line, count_end - count_line).c_str());
        text.replace(count_line, count_end - count_line, Format("%d", count + records));
        // the state line of this feature:
        size_t state = text.find("\n\n", count_line);
        size_t state_start = text.rfind('\n', state - 1) + 1;
        text.insert(state_start, extra_constraint);
    }
    return text;
}

TEST_F(SceneReaderTest, FullSceneRoundTrip) {
    FixtureScene scene = Build_Full_Scene();
    // Objects read into the aggregate window and into aggregates are shown
    // when their layer is.
    scene.aggregate_window_object->flags |= DISPLAYED;
    for (InstanceList m = ((AggregateData *)scene.group->tree)->members; m; m = m->next)
        m->instance->flags |= DISPLAYED;
    std::vector<std::string> order = Names(*main_window.all_instances);
    std::string before = Describe_Scene();
    Write_Current(path);

    Fresh();
    Read(0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(Describe_Scene(), before);
    EXPECT_EQ(current_scene.scene_changed, 0);
    EXPECT_DOUBLE_EQ(current_scene.scene_version, CURRENT_SCENE_VERSION);
    // A load keeps the order the objects were written in.
    EXPECT_EQ(Names(*main_window.all_instances), order);
    EXPECT_EQ(main_window.viewport.magnification, 150);
}

TEST_F(SceneReaderTest, MergeAddsObjectsAndLeavesSceneWideRecordsAlone) {
    Build_Full_Scene();
    Write_Current(path);
    Fresh();
    ObjectInstance *mine = Fixture_Main(cube_obj, "Mine");
    current_scene.camera.hfov = 12;
    current_scene.ambient_light.red = 0.75f;
    current_scene.target_renderer = POVray;
    Set_Declarations(&current_scene, POVray, "mine;", 0);
    Add_Layer(&current_scene, 2, "Own", 1);
    current_scene.scene_changed = 1;
    Read(1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(current_scene.scene_changed, 1);  // the merged scene is no file's
    EXPECT_EQ(current_scene.camera.hfov, 12);
    EXPECT_EQ(current_scene.ambient_light.red, 0.75f);
    EXPECT_EQ(current_scene.target_renderer, POVray);
    EXPECT_STREQ(current_scene.Declarations[POVray], "mine;#declare A = \"x\";");
    EXPECT_EQ(List_Length(*main_window.all_instances), 16);
    EXPECT_EQ(Find_Main_Instance("Mine"), mine);
    // The file's layers come after the scene's own.
    ObjectInstance *cone = Find_Main_Instance("Cone_1");
    ASSERT_NE(cone, nullptr);
    ASSERT_NE(Find_Layer(&current_scene, cone->layer), nullptr);
    EXPECT_STREQ(Find_Layer(&current_scene, cone->layer)->name, "Hidden \"stuff\"");
    EXPECT_STREQ(Find_Layer(&current_scene, 2)->name, "Own");
    // A merged reference to the camera object is counted there.
    ObjectInstance *sphere = Find_Main_Instance("Sphere_1");
    bool found = false;
    for (int i = 0; i < current_scene.camera_object.num_dependents; i++)
        found |= current_scene.camera_object.dependents[i].instance == sphere;
    EXPECT_TRUE(found);
}

// What a read leaves to the windows outlives it: a merge done before the
// follow-up is acted on (a base file merged as a new base is offered) has a
// read of its own, and the follow-up still names the first read's bases.
TEST_F(SceneReaderTest, AReadInsideAReadsFollowUpKeepsApartFromIt) {
    Build_Full_Scene();
    Write_Current(path);
    Fresh();
    Read(0);
    ASSERT_EQ(err, "");
    std::vector<std::string> alone = Names(*main_window.all_instances);
    std::string nested_path = Fixture_Path("nested.scn");
    Write_Current(nested_path);

    Fresh();
    ReadFollowUp follow_up;
    Read(0, &follow_up);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(read_ok);
    std::vector<BaseObject *> offered(follow_up.bases, follow_up.bases + follow_up.num_bases);
    ASSERT_FALSE(offered.empty());
    {
        FILE *f = fopen(nested_path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Load_Scene_File(f, &current_scene, 1));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    unlink(nested_path.c_str());
    // The first read's bases are still the table's, in the order made.
    ASSERT_EQ(follow_up.num_bases, offered.size());
    for (size_t i = 0; i < offered.size(); i++) {
        EXPECT_EQ(follow_up.bases[i], offered[i]);
        EXPECT_GE(Base_Table_Index(&current_scene, offered[i]), NUM_BUILTIN_BASES);
    }
    Free_Read_Follow_Up(&follow_up);
    // Every object of both files, each once per file.
    std::vector<std::string> both = Names(*main_window.all_instances);
    EXPECT_EQ(both.size(), 2 * alone.size());
    for (const std::string &name : alone)
        EXPECT_EQ(std::count(both.begin(), both.end(), name), 2) << name;
}

TEST_F(SceneReaderTest, ShortFilesAndTheVersion) {
    // Ends right after "Internal": nothing read, camera object placed, unchanged.
    current_scene.scene_changed = 1;
    Load_Text("Internal\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(current_scene.scene_changed, 0);

    Load_Text("Internal Version \"1\"\n");
    EXPECT_EQ(err, "Malformed input file line 1\n");
    EXPECT_DOUBLE_EQ(current_scene.scene_version, CURRENT_SCENE_VERSION);

    // "End" stops the reading; what follows is never looked at.
    Load_Text("Internal Version 1.01\nAmbient 0.5 0.5 0.5\nEnd\nAmbient 1 1 1\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);

    // A stray integer between sections is reported once and skipped.
    Load_Text("Internal Version 1.01\n42\nAmbient 0.25 0 0\n");
    EXPECT_EQ(err, "Error token 2 in file  line 2\n");
    EXPECT_EQ(current_scene.ambient_light.red, 0.25f);
}

TEST_F(SceneReaderTest, CameraSectionForms) {
    // No camera-object part: the target only, the camera object as it was.
    Load_Text("Internal Version 1.01\nCamera None\nLookFrom 1 2 3\nHFOV 33\nScreen 64 48\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(current_scene.target_renderer, 0);
    EXPECT_EQ(current_scene.camera.defined, 1);
    EXPECT_EQ(current_scene.camera.location.y, 2);
    EXPECT_EQ(current_scene.camera.hfov, 33.0f);
    EXPECT_EQ(current_scene.camera.image_width, 64);

    Load_Text("Internal Version 1.01\nCamera ViewDist 3\nAmbient 1 0 0\n");
    EXPECT_NE(err.find("Error: Camera type expected file  line 2\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Error token -1 in file"), std::string::npos) << err;

    // Up skips one token; the second number then ends the section.
    Load_Text("Internal Version 1.01\nCamera POVray Up 1 2 3\n");
    EXPECT_EQ(err, "Error token 2 in file  line 2\nError token 2 in file  line 2\n");
    EXPECT_EQ(current_scene.target_renderer, POVray);
}

// Files written before strings escaped their backslashes read as they
// always did, and lack the VRML texts.
TEST_F(SceneReaderTest, FilesBeforeEscapedStringsKeepTheirMeaning) {
    // As the writer of 1.01 put the texts a\\b, x\"y and \tab: only quotes
    // escaped.
    Set_Declarations(&current_scene, VRML, "kept", 0);
    Load_Text(std::string("Internal Version 1.01\nDeclare ") + R"("a\\b""x\\"y""\tab""")" +
              "\nBaseObjects\n" + Builtin_Ids() + "Instances\n" +
              Cube_Record("c", 1, Cube_Features()));
    EXPECT_EQ(err, "");
    EXPECT_STREQ(current_scene.Declarations[POVray], R"(a\\b)");
    EXPECT_STREQ(current_scene.Declarations[Rayshade], R"(x\"y)");
    EXPECT_STREQ(current_scene.Declarations[Radiance], R"(\tab)");
    EXPECT_STREQ(current_scene.Declarations[VRML], "kept");
    ASSERT_NE(Find_Main_Instance("c"), nullptr);
    // As the writer puts them now, with the VRML declarations after them.
    Load_Text(std::string("Internal Version 1.02\nDeclare ") +
              R"("a\\\\b""x\\\"y""\\tab""""vrml")" + "\n");
    EXPECT_EQ(err, "");
    EXPECT_STREQ(current_scene.Declarations[POVray], R"(a\\b)");
    EXPECT_STREQ(current_scene.Declarations[Rayshade], R"(x\"y)");
    EXPECT_STREQ(current_scene.Declarations[Radiance], R"(\tab)");
    EXPECT_STREQ(current_scene.Declarations[VRML], "vrml");
}

// A constraint's name and an object's texts read as the file's version
// says, the empty ones included, whichever way the scanner hands them over.
TEST_F(SceneReaderTest, ConstraintNamesAndTextsReadAsTheVersionSays) {
    struct Case {
        const char *version, *name, *expected_name;
    } cases[] = {
        {"1.01", R"(a\\b)", R"(a\\b)"},
        {"1.02", R"(a\\b)", R"(a\b)"},
        {"1.02", "", ""},
        {"1.02", "X-Y Plane", "X-Y Plane"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.name);
        Fresh();
        std::string constraint = Format("3 0 \"%s\" 1 0 0 0 0\n1\n3 0 0 0 0\n", c.name);
        std::string record = Cube_Record("c", 1, Cube_Features(constraint.c_str()));
        // The first text of the attributes, with a backslash of its own.
        size_t texts = record.find("\"\"\"\"");
        ASSERT_NE(texts, std::string::npos);
        record.replace(texts, 2, R"("p\\q")");
        Load_Text(std::string("Internal Version ") + c.version + "\nBaseObjects\n" +
                  Builtin_Ids() + "Instances\n" + record);
        EXPECT_EQ(err, "");
        ObjectInstance *cube = Find_Main_Instance("c");
        ASSERT_NE(cube, nullptr);
        Feature *origin = cube->features + ORIGIN_FEATURE;
        ASSERT_GT(origin->num_constraints, 0);
        const Constraint &read = origin->constraints[origin->num_constraints - 1];
        ASSERT_NE(read.name, nullptr);
        EXPECT_STREQ(read.name, c.expected_name);
        ASSERT_NE(cube->attributes, nullptr);
        EXPECT_STREQ(cube->attributes->target_text[0],
                     std::string(c.version) == "1.01" ? R"(p\\q)" : R"(p\q)");
        // The other texts were empty: none is kept.
        EXPECT_EQ(cube->attributes->target_text[1], nullptr);
    }
}

TEST_F(SceneReaderTest, AZeroScaleIsReportedAndTheObjectKeepsItsPlace) {
    std::string record = Cube_Record("flat", 1, Cube_Features());
    size_t at = record.find("0 0 1\n0 0 0\n");
    ASSERT_NE(at, std::string::npos);
    record.replace(at, 12, "0 0 0\n5 6 7\n");
    Load_Text("Internal Version 1.02\nBaseObjects\n" + Builtin_Ids() + "Instances\n" + record);
    EXPECT_NE(err.find("Singular transformation of flat line "), std::string::npos) << err;
    ObjectInstance *flat = Find_Main_Instance("flat");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->transform.displacement.x, 5);
    EXPECT_EQ(flat->transform.displacement.z, 7);
    EXPECT_EQ(flat->transform.matrix.z.z, 1);
    // Its vertices are placed by the transformation kept.
    ASSERT_NE(flat->world_vertices, nullptr);
    const Wireframe *wire = flat->wireframe;
    ASSERT_EQ(flat->num_vertices, wire->num_vertices);
    for (int i = 0; i < wire->num_vertices; i++) {
        EXPECT_EQ(flat->world_vertices[i].x, wire->vertices[i].x + 5) << i;
        EXPECT_EQ(flat->world_vertices[i].y, wire->vertices[i].y + 6) << i;
        EXPECT_EQ(flat->world_vertices[i].z, wire->vertices[i].z + 7) << i;
    }
}

// The built-in constraints' names are read as the program's one copy of
// each; any other name, a built-in one's beginning among them, is the
// constraint's own; each is written back and freed with its object.
TEST_F(SceneReaderTest, BuiltInConstraintNamesAreReadAsTheSharedCopy) {
    Load_Text("Internal Version 1.02\nBaseObjects\n" + Builtin_Ids() + "Instances\n" +
              Cube_Record("a", 1, Cube_Features("1 0 \"Plane 1\" 0 0 0 0 1 0 0 0\n1\n0 0 0 0\n")) +
              Cube_Record("b", 2, Cube_Features("1 0 \"X-Y Plan\" 0 0 0 0 1 0 0 0\n1\n0 0 0 0\n")));
    ASSERT_TRUE(read_ok) << err;
    ObjectInstance *a = Find_Main_Instance("a"), *b = Find_Main_Instance("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Feature &origin = a->features[ORIGIN_FEATURE];
    ASSERT_EQ(origin.num_constraints, 4);
    ASSERT_EQ(b->features[ORIGIN_FEATURE].num_constraints, 4);
    EXPECT_EQ(origin.constraints[0].name, Shared_Constraint_Name("X-Y Plane", 9));
    EXPECT_EQ(origin.constraints[0].name, b->features[ORIGIN_FEATURE].constraints[0].name);
    EXPECT_EQ(a->features[MAJOR_FEATURE].constraints[0].name, Shared_Constraint_Name("Current", 7));
    EXPECT_STREQ(origin.constraints[3].name, "Plane 1");
    EXPECT_STREQ(b->features[ORIGIN_FEATURE].constraints[3].name, "X-Y Plan");
    EXPECT_EQ(Shared_Constraint_Name("X-Y Plan", 8), nullptr);
    Write_Current(path);
    std::string written = Read_Whole_File(path);
    EXPECT_NE(written.find("\"Plane 1\" 0 0"), std::string::npos);
    EXPECT_NE(written.find("\"X-Y Plan\" 0 0"), std::string::npos);
    EXPECT_NE(written.find("1 32768 \"X-Y Plane\" 0 0"), std::string::npos);
}

// Every component of a single-precision vector is rounded, at any
// optimisation level (the vectoriser once kept x and y wide).
TEST_F(SceneReaderTest, SingleValuesAreRoundedInEveryComponent) {
    auto single = [](double v) {
        volatile float f = (float)v;
        return (double)f;
    };
    Load_Text(
        "Internal Version 1.02\nMainViewport LookAt 0.1 0.2 0.3\n"
        "Camera None LookFrom 0.7 1.1 1.3 LookAt 0.4 0.5 0.6\n");
    EXPECT_EQ(err, "");
    Vector at = main_window.viewport.look_at;
    EXPECT_EQ(at.x, single(0.1));
    EXPECT_EQ(at.y, single(0.2));
    EXPECT_EQ(at.z, single(0.3));
    EXPECT_EQ(current_scene.camera.location.x, single(0.7));
    EXPECT_EQ(current_scene.camera.location.y, single(1.1));
    EXPECT_EQ(current_scene.camera.location.z, single(1.3));
    EXPECT_EQ(current_scene.camera.look_at.x, single(0.4));
    EXPECT_EQ(current_scene.camera.look_at.y, single(0.5));
    EXPECT_EQ(current_scene.camera.look_at.z, single(0.6));
    EXPECT_NE(at.x, 0.1);
}

TEST_F(SceneReaderTest, MagnificationsReadAreAtLeastOne) {
    struct Case {
        const char *value;
        double expected;
    } cases[] = {{"0", 1}, {"-40", 40}, {"1", 1}, {"250", 250}};
    for (const Case &c : cases) {
        Load_Text(std::string("Internal Version 1.02\nMainViewport Magnify ") + c.value +
                  "\nViewport \"v\" Magnify " + c.value + "\n");
        EXPECT_EQ(main_window.magnification, c.expected) << c.value;
        ASSERT_GT(current_scene.saved_views.count, 0);
        EXPECT_EQ(
            current_scene.saved_views.views[current_scene.saved_views.count - 1].magnification,
            c.expected)
            << c.value;
    }
}

TEST_F(SceneReaderTest, ViewBlockDefaultsAndSavedViews) {
    Load_Text(
        "Internal Version 1.01\nMainViewport LookAt 0 0 0\nViewport \"v1\" Magnify 40 Mode 1\n"
        "Viewport Ambient 0.5 0 0\n");
    EXPECT_EQ(err, "");
    Viewport expected;
    memset(&expected, 0, sizeof(expected));
    Init_Viewport(&expected);
    expected.from_defaults = 0;
    Build_Viewport(&expected);
    EXPECT_EQ(Describe_Viewport(main_window.viewport), Describe_Viewport(expected));
    EXPECT_EQ(main_window.magnification, 100);
    ASSERT_EQ(current_scene.saved_views.count, 1);
    EXPECT_EQ(current_scene.saved_views.views[0].magnification, 40);
    EXPECT_EQ(current_scene.saved_views.views[0].draw_mode, 1);
    // "Viewport" without a name is dropped; the next keyword is read.
    EXPECT_EQ(current_scene.ambient_light.red, 0.5f);
}

TEST_F(SceneReaderTest, ForwardReferencesDuplicatesAndUnknownIdentities) {
    std::string spec_to = "3 0 \"Ref\" 1 0 0.5 0.5 0.5\n1\n2 %ld 0 0 0\n";
    std::string a = Cube_Record("A", 11, Cube_Features(Format(spec_to.c_str(), 12L).c_str()));
    std::string b = Cube_Record("B", 12, Cube_Features(Format(spec_to.c_str(), 99L).c_str()));
    std::string dup = Cube_Record("Dup", 11, Cube_Features());
    Load_Text("Internal Version 1.01\nBaseObjects\n" + Builtin_Ids() + "\nInstances\n" + a + b +
              dup);
    ObjectInstance *A = Find_Main_Instance("A"), *B = Find_Main_Instance("B");
    ASSERT_TRUE(A && B);
    EXPECT_NE(Find_Main_Instance("Dup"), nullptr);
    Constraint *ca = A->features[0].constraints + A->features[0].num_constraints - 1;
    Constraint *cb = B->features[0].constraints + B->features[0].num_constraints - 1;
    // Forward reference to B resolved; B's dependents know A.
    EXPECT_EQ(ca->specs[0].kind, REFERENCE);
    EXPECT_EQ(ca->specs[0].target.instance, B);
    ASSERT_EQ(B->num_dependents, 1);
    EXPECT_EQ(B->dependents[0].instance, A);
    // Identity 99 is no record's: the point becomes absolute.
    EXPECT_EQ(cb->specs[0].kind, ABSOLUTE);
    EXPECT_EQ(cb->specs[0].target.instance, nullptr);
    EXPECT_NE(err.find("Unknown object 99"), std::string::npos) << err;
    EXPECT_EQ(A->num_dependents, 0);
}

// An object's constraints and points are read into one block: more of them
// than the largest default set still read whole, and a point that names a
// later object, noted where it lies in the block, is resolved there.
TEST_F(SceneReaderTest, ObjectsWithManyConstraintsReadWhole) {
    const int extra = 70;
    std::string records;
    for (int i = 0; i < extra; i++)
        records += Format("2 3 \"L%d\" 0 0 1 0 0 0 0 0\n2\n0 %d 0 0\n%s\n", i, i,
                          i == extra - 1 ? "2 12 0 0 0" : "0 0 0 1");
    std::string a = Cube_Record("A", 11, Cube_Features(records.c_str(), SCALE_FEATURE, extra));
    std::string b = Cube_Record("B", 12, Cube_Features());
    Load_Text("Internal Version 1.01\nBaseObjects\n" + Builtin_Ids() + "\nInstances\n" + a + b);
    EXPECT_EQ(err, "");
    ObjectInstance *A = Find_Main_Instance("A"), *B = Find_Main_Instance("B");
    ASSERT_TRUE(A && B);
    Feature *scale = A->features + SCALE_FEATURE;
    ASSERT_EQ(4 + extra, scale->num_constraints);
    for (int i = 0; i < extra; i++) {
        const Constraint &c = scale->constraints[4 + i];
        ASSERT_EQ(2, c.num_specs);
        EXPECT_EQ(Format("L%d", i), c.name);
        EXPECT_EQ(ABSOLUTE, c.specs[0].kind);
        EXPECT_EQ(i, c.specs[0].value.x);
    }
    EXPECT_STREQ("Uniform", scale->constraints[3].name);
    EXPECT_EQ(FEATURE, scale->constraints[3].specs[1].kind);
    const Constraint &last = scale->constraints[3 + extra];
    EXPECT_EQ(REFERENCE, last.specs[1].kind);
    EXPECT_EQ(B, last.specs[1].target.instance);
    ASSERT_EQ(1, B->num_dependents);
    EXPECT_EQ(A, B->dependents[0].instance);
    EXPECT_STREQ("Current", A->features[MINOR_FEATURE].constraints[0].name);
}

// A reference names an object only where its kind fits the object's type:
// reference points any object, control points triangles and Bezier
// patches, parameter points patches alone; the others become absolute.
TEST_F(SceneReaderTest, ReferencesNameOnlyTheTypesTheirKindFits) {
    ObjectInstance *cube = Fixture_Main(cube_obj, "C");
    ObjectInstance *tri = Fixture_Main(triangle_obj, "T");
    ObjectInstance *patch = Fixture_Main(bezier_obj, "B");
    ObjectInstance *owner = Fixture_Main(cube_obj, "O");
    struct Case {
        int kind;
        ObjectInstance *target;
        bool fits;
    } cases[] = {{REFERENCE, cube, true},  {REFERENCE, tri, true},  {REFERENCE, patch, true},
                 {VERTEX, cube, false},    {VERTEX, tri, true},     {VERTEX, patch, true},
                 {PARAMETER, cube, false}, {PARAMETER, tri, false}, {PARAMETER, patch, true}};
    const int n = (int)(sizeof cases / sizeof cases[0]);
    Feature *origin = owner->features + ORIGIN_FEATURE;
    Grow_Feature_Constraints(origin, origin->num_constraints + 1);
    Constraint *c = origin->constraints + origin->num_constraints++;
    memset(c, 0, sizeof *c);
    c->kind = POINT;
    c->name = Strdup_Or_Exit("fit");
    c->specs = New(ReferenceSpec, n);
    c->num_specs = n;
    for (int i = 0; i < n; i++) {
        c->specs[i].kind = cases[i].kind;
        c->specs[i].target.instance = cases[i].target;
        c->specs[i].value = Vec(0.5, 0.25, 0);
    }
    std::vector<std::string> names;
    for (const Case &k : cases) names.push_back(k.target->name);
    Write_Current(path);
    // The specs that do not fit cannot even be freed with their object: the
    // record goes before the scene does.
    Free_Constraint(c);
    origin->num_constraints--;

    Fresh();
    Read(0);
    EXPECT_TRUE(read_ok);
    ObjectInstance *o = Find_Main_Instance("O");
    ASSERT_NE(o, nullptr);
    Feature *f = o->features + ORIGIN_FEATURE;
    ASSERT_GT(f->num_constraints, 0);
    Constraint *read_back = f->constraints + f->num_constraints - 1;
    ASSERT_EQ(read_back->num_specs, n);
    int refused = 0;
    for (int i = 0; i < n; i++) {
        ReferenceSpec *spec = read_back->specs + i;
        std::string label = Format("kind %d to %s", cases[i].kind, names[i].c_str());
        if (cases[i].fits) {
            EXPECT_EQ(spec->kind, cases[i].kind) << label;
            ASSERT_NE(spec->target.instance, nullptr) << label;
            EXPECT_EQ(std::string(spec->target.instance->name), names[i]) << label;
        } else {
            refused++;
            EXPECT_EQ(spec->kind, ABSOLUTE) << label;
            EXPECT_EQ(spec->target.instance, nullptr) << label;
        }
    }
    int reported = 0;
    for (size_t at = err.find("made an absolute point"); at != std::string::npos;
         at = err.find("made an absolute point", at + 1))
        reported++;
    EXPECT_EQ(reported, refused) << err;
}

TEST_F(SceneReaderTest, DroppedRecordsAreReportedAndTheRestReadsOn) {
    std::string ok = Cube_Record("Good", 5, Cube_Features());
    struct Case {
        std::string record;
        const char *message;
    } cases[] = {
        {"\"X\"\n\"oops\"\n", "Malformed instance line 1: Expecting id num\n"},
        {"\"X\"\n3 4242\n", "Couldn't find base object 4242 line 1\n"},
        // An instance identity is no base.
        {"\"X\"\n3 5\n", "Couldn't find base object 5 line 1\n"},
        {"\"X\"\n3 100 Dense \"no\"\n",
         "Malformed instance line 1: Expecting dense wireframe level\n"},
        {"\"X\"\n3 109 Transformation\n", "Malformed instance line 1: Expecting torus radius\n"},
        {"\"X\"\n3 104 4 0 0 0\n",
         "Malformed instance line 1: Expecting number of control vertices\n"},
        {"\"X\"\n3 100 Attributes\n", "Malformed instance line 1: Expecting transform token\n"},
        {"\"X\"\n3 100 Transformation 1 0 0 0 1 0 0 0 1 0 0\n",
         "Malformed instance line 1: Expecting double\n"},
        {"\"X\"\n3 100 Transformation 1 0 0 0 1 0 0 0 1 0 0 0 Alias\n",
         "Malformed instance line 1: Expecting attributes token\n"},
        {Cube_Record("X", 3, Cube_Features(), "Dependents 2 5 1\n"),
         "Malformed instance line 1: Expecting dependent\n"},
    };
    for (const Case &c : cases) {
        Fresh();
        // The bad record comes first, on line 1 of the section text.
        Load_Text("Internal Version 1.01 BaseObjects " + Builtin_Ids() +
                  "\"Dummy\" Wireframe 1 Reference 0 0 Wireframe 0 1 0 0 0 0 0\nInstances\n" + ok +
                  "Instances\n" + c.record);
        // The message names a line; only its text is compared here.
        std::string text = c.message;
        std::string head = text.substr(0, text.find(" line "));
        EXPECT_NE(err.find(head), std::string::npos) << c.record << "\n" << err;
        EXPECT_NE(Find_Main_Instance("Good"), nullptr) << c.record;
        EXPECT_EQ(Find_Main_Instance("X"), nullptr) << c.record;
        // A dropped record does not fail the read.
        EXPECT_TRUE(read_ok) << c.record;
        // Every base instance left is in a window.
        for (int b = 0; b < current_scene.num_base_objects; b++)
            for (int i = 0; i < current_scene.base_objects[b]->num_instances; i++)
                EXPECT_NE(Find_Main_Instance(current_scene.base_objects[b]->instances[i]->name),
                          nullptr);
    }
}

TEST_F(SceneReaderTest, FatalErrorsStopTheReadButNotTheProgram) {
    std::string good = Cube_Record("Good", 5, Cube_Features());
    std::string head =
        "Internal Version 1.01\nBaseObjects\n" + Builtin_Ids() + "Instances\n" + good;
    std::string huge = "99999999";
    struct Case {
        const char *name;
        std::string tail;
        const char *message;
    } cases[] = {
        {"truncated attributes",
         "\"T\" 6 100 Transformation 1 0 0 0 1 0 0 0 1 0 0 0 Attributes 8 1 0.5",
         "Malformed input file line"},
        {"huge feature count", Cube_Record("T", 6, "Features " + huge + "\n"),
         "Malformed input file line"},
        {"wrong feature count", Cube_Record("T", 6, "Features 1\n0 0 0 0\n0\n1\n"),
         "Malformed input file line"},
        {"huge constraint count",
         Cube_Record("T", 6,
                     Cube_Features().substr(0, Cube_Features().find('\n') + 1) + "0 0 0 0\n" +
                         huge + "\n1 0 \"c\" 1 0"),
         "Malformed input file line"},
        {"unknown spec kind",
         Cube_Record("T", 6, Cube_Features("1 0 \"c\" 1 0 0 0 1 0 0 0\n1\n9 0 0 0\n")),
         "Malformed input file line"},
        {"feature index out of range",
         Cube_Record("T", 6, Cube_Features("3 0 \"c\" 1 0 0 0 0\n1\n3 77 0 0 0\n")),
         "Malformed input file line"},
        {"huge LOD count",
         "\"T\" 6 100 Transformation 1 0 0 0 1 0 0 0 1 0 0 0\n" + std::string(kPlainAttributes) +
             "Alias 0\nLOD 2000000000 1 2 3",
         "Malformed input file line"},
        {"bad CSG section", "CSG \"x\"", "Malformed input file line"},
        {"unknown CSG op", "BaseObjects \"B\" CSG 77 Reference 0 Camera",
         "Unknown CSG Op token 22 int"},
        {"CSG leaf with unknown base", "BaseObjects \"B\" CSG 77 Reference 0 \"leaf\" 1 555",
         "Unable to load CSG instance line"},
        {"deep CSG tree cut short",
         "BaseObjects \"B\" CSG 77 Reference 0 " +
             [] {
                 std::string s;
                 for (int i = 0; i < 5000; i++) s += "Union ";
                 return s;
             }(),
         "Unknown CSG Op token 34 int"},
        {"base without a kind", "BaseObjects \"B\" 77 Reference 0", "Malformed input file line"},
        {"wireframe vertex index",
         "BaseObjects \"B\" Wireframe 77 Reference 0 0 Wireframe 0 2 0 0 0 1 1 1 0 1 3 0 0 1 0 5 0 "
         "0 0 0 1",
         "Malformed wireframe line"},
        {"wireframe normal index",
         "BaseObjects \"B\" Wireframe 77 Reference 0 0 Wireframe 0 3 0 0 0 1 0 0 0 1 0 1 0 0 1 3 0 "
         "0 1 7 2 0 0 0 0 1",
         "Malformed wireframe line"},
        {"huge vertex count",
         "BaseObjects \"B\" Wireframe 77 Reference 0 0 Wireframe 0 2000000000 1 2 3",
         "Malformed wireframe line"},
        {"reference vertex out of range",
         "BaseObjects \"B\" Wireframe 77 Reference 9 0 Wireframe 0 1 0 0 0 0 0\n",
         "Malformed input file line"},
        {"dense level out of range",
         "BaseObjects \"B\" Wireframe 77 Reference 0 100 Wireframe 0 1 0 0 0 0 0\n",
         "Malformed input file line"},
        {"declarations short", "Declare \"a\" \"b\"", "Malformed input file line"},
        {"layer without number", "Layer \"L\" \"x\"", "Malformed input file line"},
        {"view block value", "MainViewport LookFrom 1 \"two\" 3", "Malformed input file line"},
        {"infinite number", "Ambient 1e999 0 0", "Malformed input file line"},
        {"camera object features", "Camera 1 5 Transformation 1 0 0 0 1 0 0 0 1 0 0 0 Features 1",
         "Malformed input file line"},
    };
    for (const Case &c : cases) {
        Fresh();
        current_scene.ambient_light.red = 0.125f;
        Read_Alone_Text(head + c.tail + "\nAmbient 1 1 1\n");
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << "\n" << err;
        EXPECT_FALSE(read_ok) << c.name;
        // Stopped: nothing after the error is read.
        EXPECT_EQ(current_scene.ambient_light.red, 0.125f) << c.name;
        // What came before stays, consistent; the scene is marked changed.
        EXPECT_NE(Find_Main_Instance("Good"), nullptr) << c.name;
        EXPECT_EQ(Find_Main_Instance("T"), nullptr) << c.name;
        EXPECT_EQ(current_scene.scene_changed, 1) << c.name;
        EXPECT_EQ(current_scene.num_base_objects, NUM_BUILTIN_BASES) << c.name;
        EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 1) << c.name;
    }
}

TEST_F(SceneReaderTest, EveryReaderReportsWhetherItReadTheWholeFile) {
    // Current, older and header-less files: an error that stops the read is
    // a false result; what is only reported and skipped is not.
    struct Case {
        const char *name;
        const char *text;
        bool read;
    } cases[] = {
        {"current", "Internal Version 1.02\nAmbient 0.5 0.5 0.5\nEnd\n", true},
        {"only the mark", "Internal\n", true},
        {"stray token skipped", "Internal Version 1.01\n42\nAmbient 0.25 0 0\n", true},
        {"version a string", "Internal Version \"1\"\n", false},
        {"bad ambient", "Internal Version 1.01\nAmbient 1 \"x\" 0\n", false},
        {"bad view block", "Internal Version 1.01\nMainViewport LookFrom 1 \"two\" 3\n", false},
        {"older", "Internal Version 0.93\nAmbient 0.5 0.5 0.5\nEnd\n", true},
        {"older, bad ambient", "Internal Version 0.93\nAmbient 1 \"x\" 0\n", false},
        {"older, bad layer", "Internal Version 0.9\nLayer \"L\" \"x\"\n", false},
        {"header-less", "Ambient 0.5 0.5 0.5\nObject \"a\" \"sphere\" Position 1 0 0\n", true},
        {"header-less, stray token skipped", "Ambient 1 1 1\n42\nAmbient 0.5 0.5 0.5\n", true},
        {"header-less, version a string", "Version \"x\"\nAmbient 1 1 1\n", false},
        {"header-less, object without type", "Object \"a\" 5\n", false},
        {"header-less, unknown base", "Object \"a\" \"nothing\"\n", false},
        {"header-less, bad ambient", "Ambient 1 \"x\" 0\n", false},
        {"header-less, CSG without name", "CSG 5\n", false},
        {"header-less, bad CSG tree", "CSG \"c\" Ambient\n", false},
        {"header-less, aggregate not closed", "Aggregate \"g\" Ambient 1 1 1\n", false},
        {"header-less, wireframe without name", "Wireframe 3\n", false},
        {"header-less, bad camera block", "Camera LookFrom 1 \"two\" 3\n", false},
        {"no scene", "42\n", false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        Fresh();
        Load_Text(c.text);
        EXPECT_EQ(read_ok, c.read) << c.name << "\n" << err;
    }
}

TEST_F(SceneReaderTest, MalformedFilesNeverCrash) {
    // Every prefix of a real scene file is a truncated file: each must be
    // read without a crash or a leak, and leave a scene that can be cleared.
    Build_Full_Scene();
    Write_Current(path);
    std::string text = Read_Whole_File(path);
    for (size_t cut = 0; cut < text.size(); cut += 97) {
        Fresh();
        Load_Text(text.substr(0, cut));
    }
    // And with every line dropped in turn.
    size_t start = 0;
    int n = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (n++ % 3 == 0) {
            Fresh();
            Load_Text(text.substr(0, start) + text.substr(end));
        }
        start = end + 1;
    }
}

TEST_F(SceneReaderTest, Aggregate_And_CSG_Windows) {
    Load_Text("Internal Version 1.01\nBaseObjects\n" + Builtin_Ids() + "Aggregate 2\n" +
              Cube_Record("a1", 1, Cube_Features()) + Cube_Record("a2", 2, Cube_Features()) +
              Cube_Record("main", 3, Cube_Features()) + "\nCSG\n0\n");
    // Two records are the section's; the third ends it and goes to the section loop.
    EXPECT_EQ(Names(*aggregate_window.all_instances), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(*main_window.all_instances, nullptr);
    EXPECT_NE(err.find("Error token 1 in file"), std::string::npos) << err;
    // Leftover records reached no window; they must not stay behind.
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 2);
}

// ---- what a read tells the windows ----

// The CSG window's one tree for the writer.
struct WindowNotes {
    CSGNode *written_tree = nullptr;
} notes;

void Desired_Size(Widget, int *width, int *height) {
    *width = 320;
    *height = 240;
}

// The op codes and leaf names in prefix order.
std::string Tree_Shape(const CSGNode *node) {
    if (!node) return "";
    if (node->op == LEAF) return Name(node->instance) + " ";
    return Format("op%d ", node->op) + Tree_Shape(node->left) + Tree_Shape(node->right);
}

void Free_Read_Tree(CSGNode *node) {
    if (!node) return;
    Free_Read_Tree(node->left);
    Free_Read_Tree(node->right);
    if (node->op == LEAF) Free_Instance(node->instance);
    free(node);
}

TEST_F(SceneReaderTest, AReadSaysWhatTheWindowsMustDoAndNothingIsLostWithoutThem) {
    notes = WindowNotes();
    Build_Full_Scene();
    notes.written_tree = Fixture_Op(
        UNION,
        Fixture_Leaf(Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "left")),
        Fixture_Leaf(
            Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "right")));
    std::string shape = Tree_Shape(notes.written_tree);
    static const SceneWriterHooks writer = {Desired_Size};
    Set_Scene_Writer_Hooks(&writer);
    CSGTreeItem *item = Scene_New_CSG_Tree(&current_scene);
    item->root = notes.written_tree;
    item->displayed = 1;
    current_scene.num_csg_trees++;
    // The writer asks the widget only through the hook: any non-NULL view will do.
    main_window.view_widget = (Widget)&notes;
    Write_Current(path);
    main_window.view_widget = NULL;
    current_scene.num_csg_trees = 0;
    Set_Scene_Writer_Hooks(NULL);
    Free_Read_Tree(notes.written_tree);
    std::string text;
    {
        FILE *f = fopen(path.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        fclose(f);
    }
    EXPECT_NE(text.find("Screen 320 240\n"), std::string::npos);
    EXPECT_NE(text.find("\nCSG\n1\n"), std::string::npos);

    Fresh();
    ReadFollowUp follow_up;
    Read(0, &follow_up);
    EXPECT_EQ(err, "");
    std::vector<std::string> bases;
    for (size_t i = 0; i < follow_up.num_bases; i++) bases.push_back(follow_up.bases[i]->name);
    EXPECT_EQ(bases, (std::vector<std::string>{"Mesh", "Blob", "Group"}));
    std::vector<std::string> sizes;
    for (int i = 0; i < NUM_READ_WINDOWS; i++)
        if (follow_up.resize[i])
            sizes.push_back(Format("%s %d %d", i == READ_MAIN_WINDOW ? "main" : "other",
                                   follow_up.width[i], follow_up.height[i]));
    EXPECT_EQ(sizes, (std::vector<std::string>{"main 320 240"}));
    EXPECT_TRUE(follow_up.redraw[READ_MAIN_WINDOW]);
    EXPECT_TRUE(follow_up.camera_shown_changed);
    EXPECT_TRUE(follow_up.csg_window_needed);
    ASSERT_EQ(follow_up.num_trees, 1u);
    EXPECT_EQ(follow_up.trees[0].displayed, 1);
    EXPECT_EQ(Tree_Shape(follow_up.trees[0].root), shape);
    Free_Read_Follow_Up(&follow_up);
    EXPECT_EQ(follow_up.num_trees, 0u);
    int cubes = current_scene.base_objects[cube_obj]->num_instances;
    int spheres = current_scene.base_objects[sphere_obj]->num_instances;

    // Headless: the tree has nowhere to go and is freed with its leaves.
    Fresh();
    Read(0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, cubes);
    EXPECT_EQ(current_scene.base_objects[sphere_obj]->num_instances, spheres);
}

}  // namespace
