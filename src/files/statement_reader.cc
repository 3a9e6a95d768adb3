// Reader of header-less scene files: a list of statements ("Object",
// "CSG", "Wireframe", "Aggregate", "Viewport", "Camera", "Target",
// "Declare", "Ambient") with no "Internal" mark and no object identities.
#include "files/scene_reader.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "files/scene_reader_shared.h"
#include "objects/messages.h"
#include "objects/attribute_fields.h"
#include "objects/attributes.h"
#include "objects/object_types.h"
#include "objects/scene.h"
#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "files/scanner.h"
#include "objects/targets.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/camera.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/normals.h"
#include "objects/user_base_table.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "objects/window_info.h"

namespace {

// Returns 0 so that a reader can report and fail in one statement, as Statement_Number does with
// its result.
int Headerless_Float_Error(SceneRead *read) {
    Scene_Read_Report(read, "Malformed input file line %d: Float expected\n", read->scanner.line);
    return 0;
}

// Gives 1 when a number was read and 0 after reporting the line. The readers built on it therefore
// only pass the failure on and add no second message.
int Statement_Number(SceneRead *read, double *value) {
    if (!Lex_Number(read, value)) return Headerless_Float_Error(read);
    return 1;
}

// The && chain stops at the first bad coordinate, so one report is made and the later coordinates
// are not read. On failure v may be partly written: "1 2 word" leaves x and y set and z as it was.
int Statement_Vector(SceneRead *read, Vector *v) {
    return Statement_Number(read, &v->x) && Statement_Number(read, &v->y) &&
           Statement_Number(read, &v->z);
}

// Reads through a double and narrows each value to float. A failure at index i leaves the values
// before i already stored, so callers must not use the array after a 0.
int Statement_Floats(SceneRead *read, float *values, int count) {
    for (int i = 0; i < count; i++) {
        double v;
        if (!Statement_Number(read, &v)) return 0;
        values[i] = (float)v;
    }
    return 1;
}

// Reads the statement of the field whose keyword the token is into the
// record: 1 when read, -1 after a bad value, 0 for a token that is no
// field's keyword.
int Read_Attribute_Statement(SceneRead *read, Attributes *record, int token) {
    // The lookup goes by the keyword's text, so a token whose text names no field gives 0 and is
    // left for the caller to interpret.
    const AttributeField *field = Find_Attribute_Keyword(Scene_Lex_Keyword_Text(token));
    if (!field) return 0;
    // A flag takes no operand: its keyword alone sets it to 1, and no further token is consumed.
    if (field->member.kind == ATTRIBUTE_FLAG) {
        Set_Attribute_Value(record, field, 0, 1);
        return 1;
    }
    // The operand count belongs to the statement, not to the one field, and can run on into the
    // fields that follow in the table.
    int operands = Attribute_Statement_Operands(field);
    for (int i = 0, c = 0; i < operands; i++) {
        double v;
        if (field->member.kind == ATTRIBUTE_SAMPLES) {
            // Counts are whole numbers; anything else ends the read unreported.
            if (Next_Token(read) != INT) return -1;
            v = read->scanner.int_value;
        } else if (!Statement_Number(read, &v)) {
            return -1;
        }
        Set_Attribute_Value(record, field, c, v);
        // c counts components within the current field and i counts operands of the whole
        // statement. With four operands, a three-component field followed by a one-component field
        // takes operands 0 to 2 as its components 0 to 2, then the step to the next field puts
        // operand 3 in that field's component 0. This ties the order of the field table to the
        // order of values in the file.
        if (++c == Attribute_Components(field)) {
            field++;
            c = 0;
        }
    }
    return 1;
}

Matrix4 Matrix4_Identity(void) {
    Matrix4 m;
    memset(&m, 0, sizeof(m));
    for (int i = 0; i < 4; i++) m.element[i][i] = 1;
    return m;
}

// A leaf whose statement failed before its instance was made still has the NULL from the memset in
// Read_Headerless_CSG_Tree, hence the test. Operator nodes own nothing but themselves here.
void Free_Headerless_Node(CSGNode *node, void *) {
    if (node->op == LEAF && node->instance) Free_Instance(node->instance);
    free(node);
}

// The walk has to be bottom-up because the callback frees the node it is given: a parent freed
// first would take the links to its children with it.
void Free_Headerless_Tree(CSGNode *node) { Walk_CSG_Tree_Bottom_Up(node, Free_Headerless_Node, NULL); }

void Free_Headerless_List(InstanceList *list) {
    while (*list) {
        // The head is moved on before Delete_Element gets the node, since next can't be read
        // afterwards. When the loop ends the caller's list is NULL, and both the elements and
        // their instances have been released.
        InstanceList node = *list;
        *list = node->next;
        Free_Instance(Delete_Element(node));
    }
}

// Reads the optional statements after an object's name, type and shape values, in any order, until
// a token that belongs to none of them. That token is returned unconsumed for the caller to act
// on; -1 means a bad value. The transformation and attributes are gathered in locals and put on
// the instance only at done, so a failure leaves those parts of it untouched. The instance itself
// stays the caller's to free.
int Read_Object_Body(SceneRead *read, ObjectInstance *instance) {
    Attributes scratch;
    New_Attributes(&scratch, 0);
    // Stays 0 until an attribute statement is read, which lets the end of the method tell an
    // object with attributes of its own from one that has only been moved or scaled.
    scratch.defined = 0;
    char *extend = NULL;
    Matrix4 m = Matrix4_Identity();
    // Decided once, up front, because the Extend case treats lights differently. An instance
    // without a base counts as no light.
    bool light = instance->base && Obj_Is_Light(instance->base->type);
    int t;
    for (;;) {
        t = Next_Token(read);
        Matrix4 x = Matrix4_Identity();
        // These two say what the statement was: apply multiplies x into m after the switch,
        // attribute marks scratch as defined. Attribute starts true, so a case that is neither a
        // matrix nor an attribute has to clear it; apply takes precedence when both are true.
        bool apply = false, attribute = true;
        double v[16];
        switch (t) {
            case LEX_MATRIX:
                for (int i = 0; i < 16; i++)
                    if (!Statement_Number(read, v + i)) goto failed;
                // The file gives the matrix row by row. v[12], v[13] and v[14] land in row 3,
                // columns 0 to 2, which is where the displacement is taken from at done.
                for (int i = 0; i < 16; i++) x.element[i / 4][i % 4] = v[i];
                apply = true;
                break;
            case LEX_SCALE:
                if (!Statement_Number(read, v) || !Statement_Number(read, v + 1) ||
                    !Statement_Number(read, v + 2))
                    goto failed;
                for (int i = 0; i < 3; i++) x.element[i][i] = v[i];
                apply = true;
                break;
            case LEX_ROTATE: {
                Vector angles;
                Matrix r;
                if (!Statement_Vector(read, &angles)) goto failed;
                Rotation_From_Angles(angles, &r);
                // The rotation fills only the upper 3 by 3 part, one vector to a row; the fourth
                // row and column keep their identity values.
                const Vector rows[3] = {r.x, r.y, r.z};
                for (int i = 0; i < 3; i++) {
                    x.element[i][0] = rows[i].x;
                    x.element[i][1] = rows[i].y;
                    x.element[i][2] = rows[i].z;
                }
                apply = true;
                break;
            }
            case LEX_POSITION: {
                Vector p;
                if (!Statement_Vector(read, &p)) goto failed;
                // Positions are added straight to the displacement row instead of being multiplied
                // in, so they leave rows 0 to 2 alone. Two in a row, 1 0 0 and then 2 0 0, give a
                // displacement of 3 0 0.
                m.element[3][0] += p.x;
                m.element[3][1] += p.y;
                m.element[3][2] += p.z;
                attribute = false;
                break;
            }
            case LEX_DENSE:
                if (Next_Token(read) != INT) {
                    Scene_Read_Report(read, "Malformed input file line %d: Expected integer\n",
                                      read->scanner.line);
                    goto failed;
                }
                // The level goes directly to the instance, unlike the attributes, so it remains
                // set even if a later statement of the same object fails.
                Set_Instance_Dense_Level(instance, read->scanner.int_value);
                attribute = false;
                break;
            case LEX_EXTEND:
                if (light) {
                    attribute = false;
                    break;
                }
                if (Next_Token(read) != STRING) {
                    Scene_Read_Report(read, "Malformed input file line %d: Expected string\n",
                                      read->scanner.line);
                    goto failed;
                }
                // A repeated Extend replaces the earlier text, which is freed first. On the first
                // one extend is NULL and free does nothing.
                free(extend);
                extend = Take_String(read);
                scratch.use_target_text = 1;
                break;
            // The format has no texture statements; the object ends there.
            case LEX_TRANSFORM:
            case LEX_OPEN:
                goto done;
            default:
                // A field's keyword: a flag's word sets it; the others take
                // their values and those of the fields that follow.
                switch (Read_Attribute_Statement(read, &scratch, t)) {
                    case 0:
                        // A token that is no attribute keyword is not an error here: it normally
                        // starts the next statement, and the caller judges it.
                        goto done;
                    case -1:
                        goto failed;
                }
                break;
        }
        if (apply) {
            m = Matrix4_Multiply(x, m);
        } else if (attribute) {
            scratch.defined = 1;
        }
    }
done : {
    // Rows 0 to 2 become the matrix and row 3 the displacement. Column 3 has no place in a
    // Transformation and is dropped.
    Transformation tr;
    tr.matrix.x = Vec(m.element[0][0], m.element[0][1], m.element[0][2]);
    tr.matrix.y = Vec(m.element[1][0], m.element[1][1], m.element[1][2]);
    tr.matrix.z = Vec(m.element[2][0], m.element[2][1], m.element[2][2]);
    tr.displacement = Vec(m.element[3][0], m.element[3][1], m.element[3][2]);
    Transform_Read_Instance(read, instance, tr);
    Attributes *a = instance->attributes;
    if (a) {
        // Only an object that had an attribute statement gets the record replaced. The old
        // contents are freed before the copy overwrites them; otherwise the instance keeps the
        // attributes it was created with.
        if (scratch.defined) {
            Free_Attributes(a);
            Copy_Attributes(a, &scratch);
        }
        // Texts for all targets are cleared, including those that came with the instance, so that
        // afterwards at most the one chosen below is set.
        for (int i = 0; i < LastTarget; i++) {
            free(a->target_text[i]);
            a->target_text[i] = NULL;
        }
        // A target outside 0 to LastTarget - 1 would index past the text array, so it falls back
        // to entry 0.
        int target =
            read->scene->target_renderer >= 0 && read->scene->target_renderer < LastTarget
                ? read->scene->target_renderer
                : 0;
        // The object's own Extend text wins over the default for that target. The text is
        // duplicated because extend is freed below and the default belongs to the default
        // attributes.
        const char *text = extend ? extend : Default_Attributes()->target_text[target];
        if (text) a->target_text[target] = Strdup_Or_Exit(text);
    }
    Free_Attributes(&scratch);
    free(extend);
    return t;
}
failed:
    Free_Attributes(&scratch);
    free(extend);
    return -1;
}

// Reads one object and returns the token after it, or -1. *out tells how far a failure got: NULL
// means no instance was made, non-NULL means one exists and must be dealt with by the caller. With
// inside set, the instance is kept off the scene's main list, because a CSG tree or an aggregate
// will hold it.
int Read_Object_Statement(SceneRead *read, ObjectInstance **out, bool inside) {
    *out = NULL;
    if (Next_Token(read) != STRING) {
        Scene_Read_Report(read, "Malformed input file line %d: Expected object name\n",
                          read->scanner.line);
        return -1;
    }
    char *name = Take_String(read);
    if (Next_Token(read) != STRING) {
        free(name);
        Scene_Read_Report(read, "Malformed input file line %d: Expected object type\n",
                          read->scanner.line);
        return -1;
    }
    char *base_name = Take_String(read);
    BaseObject *base = Read_Base_Named(read, base_name);
    if (!base) {
        Scene_Read_Report(read, "Unable to find base \"%s\", line %d\n",
                          Message_Name(base_name).text, read->scanner.line);
        free(name);
        free(base_name);
        return -1;
    }
    // Freed only now because the error message above still needs the name.
    free(base_name);
    ObjectInstance *instance = Create_Instance(read->scene, base, name);
    free(name);
    if (!inside) {
        // A top-level object joins the scene before its values are read, so after a later failure
        // it is owned by the scene and not freed here.
        Append_Element(&read->scene->main_instances, instance);
        if (Layer_Visible(read->scene, instance->layer)) instance->flags |= DISPLAYED;
    }
    *out = instance;

    double *major_radius = Instance_Major_Radius(instance);
    if (major_radius && instance->num_features > RADIUS_FEATURE) {
        double radius;
        if (!Statement_Number(read, &radius)) return -1;
        // The radius is the object's own, not only its handle's.
        *major_radius = radius;
        // The handle must move with the value: a radius of 2.5 puts this feature at (2.5, 0, 0).
        Feature *f = instance->features + RADIUS_FEATURE;
        f->location = Vec(radius, 0, 0);
        if (f->num_constraints > 0) f->constraints[0].normal = Vec(radius, 0, 0);
    } else if (SpeciesPatch *patch = Instance_Control_Points(instance)) {
        for (int i = 0; i < patch->count; i++) {
            Vector p;
            if (!Statement_Vector(read, &p)) return -1;
            patch->control_points[i] = p;
            // A patch may have more control points than the instance has features. The point is
            // stored either way, but only those with a feature get a handle to move.
            if (CONTROL_FEATURE + i >= instance->num_features) continue;
            Feature *f = instance->features + CONTROL_FEATURE + i;
            f->location = p;
            for (int c = 0; c < f->num_constraints && c < 3; c++) {
                f->constraints[c].point = p;
                // Keeps the constraint plane passing through the new point, whose constant is
                // normal dot p. With normal (0, 0, 1) and p (1, 2, 3) it becomes 3.
                f->constraints[c].plane_constant = VDot(f->constraints[c].normal, p);
            }
        }
    }
    return Read_Object_Body(read, instance);
}

// Where the next tree element goes: an operand slot of its operator (or
// the caller's root) and that operator.
struct HeaderlessSlot {
    CSGNode *parent;
    CSGNode **slot;
};

// Prefix order from the given token, read with a stack of the operand slots
// still to fill, so that no depth is too deep; each element starts from the
// token the one before it returned. A node hangs in its slot as soon as it
// is made, so giving up frees the whole tree from its root.
int Read_Headerless_CSG_Tree(SceneRead *read, int first_token, CSGNode *parent, CSGNode **out) {
    *out = NULL;
    CSGNode *root = NULL;
    // Holds one entry for each operand still missing. The slot addresses stay valid while the
    // vector grows because they point into separately allocated nodes, or at the local root, and
    // not into the vector.
    std::vector<HeaderlessSlot> pending;
    pending.push_back({parent, &root});
    int t = first_token;
    while (!pending.empty()) {
        HeaderlessSlot at = pending.back();
        pending.pop_back();
        if (t != LEX_UNION && t != LEX_INTERSECTION && t != LEX_DIFFERENCE && t != LEX_OBJECT) {
            Scene_Read_Report(read, "Malformed input file line %d: Expected CSG tree element\n",
                              read->scanner.line);
            Free_Headerless_Tree(root);
            return -1;
        }
        CSGNode *node = New(CSGNode, 1);
        // The zeroed child and instance pointers are what make a half-built tree freeable: a slot
        // not yet filled reads as NULL.
        memset(node, 0, sizeof(*node));
        node->parent = at.parent;
        *at.slot = node;
        if (t == LEX_OBJECT) {
            node->op = LEAF;
            // The leaf is already hung in the tree and its instance is written through the node,
            // so freeing from the root also releases an instance whose body failed.
            t = Read_Object_Statement(read, &node->instance, true);
            if (t == -1) {
                Free_Headerless_Tree(root);
                return -1;
            }
        } else {
            node->op = t == LEX_UNION ? UNION : t == LEX_INTERSECTION ? INTERSECTION : DIFFERENCE;
            // Right is pushed first so that left is popped and read first, as prefix order
            // demands. For "Union A Difference B C", A fills the left slot of Union, Difference
            // its right slot, and then B and C fill the left and right of Difference. After C the
            // stack is empty and t is the token that follows C.
            pending.push_back({node, &node->right});
            pending.push_back({node, &node->left});
            t = Next_Token(read);
        }
    }
    *out = root;
    return t;
}

int Read_CSG_Statement(SceneRead *read) {
    if (Next_Token(read) != STRING) {
        Scene_Read_Report(read, "Malformed input file line %d: Expected string\n",
                          read->scanner.line);
        return -1;
    }
    char *name = Take_String(read);
    CSGNode *tree;
    int t = Read_Headerless_CSG_Tree(read, Next_Token(read), NULL, &tree);
    // The tree is set only when it was read whole. On failure it is NULL and everything read so
    // far has been freed, so just the name is left.
    if (!tree) {
        free(name);
        return -1;
    }
    Wireframe *w = Generate_CSG_Wireframe(tree, 0, 0);
    if (!w) {
        Free_Headerless_Tree(tree);
        free(name);
        return -1;
    }
    // The base takes an array of wireframe pointers, so the single wireframe is wrapped in a heap
    // array of one, which is handed over along with the tree.
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] = w;
    BaseObject *base = Add_CSG_Base(read->scene, tree, name, 0, triangulated, NULL, 0, 0);
    free(name);
    if (base) Note_Read_Base(read, base);
    // The tree reader had to read one token past the last leaf to know that it ended, so that
    // token is returned here instead of reading another.
    return t;
}

// Members are Object statements between the name and a closing Aggregate keyword. Until
// Add_Aggregate_Base is given the list, each early return has to free both the members and the
// name.
int Read_Aggregate_Statement(SceneRead *read) {
    if (Next_Token(read) != STRING) {
        Scene_Read_Report(read, "Malformed input file line %d: Expected string\n",
                          read->scanner.line);
        return -1;
    }
    char *name = Take_String(read);
    InstanceList members = NULL;
    int t = Next_Token(read);
    while (t == LEX_OBJECT) {
        ObjectInstance *instance;
        t = Read_Object_Statement(read, &instance, true);
        // Tested before t, because a failed object may still have produced an instance. Putting it
        // in the list lets the cleanup below free it with the others.
        if (instance) {
            Append_Element(&members, instance);
            // Read_Object_Statement sets this flag only for top-level objects, so members get it
            // here by the same layer rule.
            if (Layer_Visible(read->scene, instance->layer)) instance->flags |= DISPLAYED;
        }
        if (t == -1) {
            Free_Headerless_List(&members);
            free(name);
            return -1;
        }
    }
    // The object loop stops at the first token that is not Object. Only the closing keyword is
    // accepted there, so a missing end is reported instead of swallowing the next statement.
    if (t != LEX_AGGREGATE) {
        Scene_Read_Report(read, "Malformed input file line %d: Expected Aggregate\n",
                          read->scanner.line);
        Free_Headerless_List(&members);
        free(name);
        return -1;
    }
    Wireframe *w = Combine_Wireframes(members, 0, 2);
    if (!w) {
        Free_Headerless_List(&members);
        free(name);
        return -1;
    }
    Wireframe_Build_Edges(w);
    BaseObject *base = Add_Aggregate_Base(read->scene, members, name, w, NULL, 0);
    free(name);
    if (base) Note_Read_Base(read, base);
    // The closing keyword is used up, so a fresh token is read, unlike in Read_CSG_Statement.
    return Next_Token(read);
}

// Layout is the name, the vertex count, the normal count where the version has one, the face
// count, and then the vertices, normals and faces in that order. The counts are all read first
// because the index checks of the faces depend on n and k. Arrays grow as data arrives, and the
// wireframe is freed on any failure.
int Read_Wireframe_Statement(SceneRead *read) {
    if (Next_Token(read) != STRING) {
        Scene_Read_Report(read, "Malformed input file line %d: Expected string\n",
                          read->scanner.line);
        return -1;
    }
    char *name = Take_String(read);
    int n = 0, k = 0, f = 0;
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    size_t capacity = 0;
    // One extra vertex is added below, so n + 1 must still fit an int: 2147483645 is the largest
    // count that passes.
    if (!Lex_Count(read, &n, sizeof(Vector)) || n >= INT32_MAX - 1) {
        Scene_Read_Report(read, "Malformed input file line %d: Expected integer\n",
                          read->scanner.line);
        goto failed;
    }
    // Scenes with a version below 1.0 have no normal count. There k stays 0, no normal indices are
    // expected in the faces, and the normals are computed at the end.
    if (read->scene->scene_version >= 1.0 && !Lex_Count(read, &k, sizeof(Vector))) {
        Scene_Read_Report(read,
                          "Malformed input file line %d: Expected integer number of normals\n",
                          read->scanner.line);
        goto failed;
    }
    if (!Lex_Count(read, &f, sizeof(Face))) {
        Scene_Read_Report(read, "Malformed input file line %d: Expected integer\n",
                          read->scanner.line);
        goto failed;
    }
    for (int i = 0; i < n; i++) {
        Ensure_Room(&w->vertices, &capacity, (size_t)i + 1);
        if (!Statement_Vector(read, w->vertices + i)) goto ended;
    }
    Ensure_Room(&w->vertices, &capacity, (size_t)n);
    // An extra vertex at the origin follows those from the file and is counted in num_vertices but
    // not in num_real_vertices. With n = 8 it sits at index 8, and the counts are 9 and 8. Faces
    // can't refer to it, since their indices must be below n.
    w->vertices[n] = Vec(0, 0, 0);
    w->num_real_vertices = n;
    w->num_vertices = n + 1;
    // The capacity variable is shared by three arrays in turn, so it has to go back to 0 before
    // each new one.
    capacity = 0;
    for (int i = 0; i < k; i++) {
        Ensure_Room(&w->vertex_normals, &capacity, (size_t)i);
        w->num_vertex_normals = i;
        if (!Statement_Vector(read, w->vertex_normals + i)) goto ended;
    }
    w->num_vertex_normals = k;
    capacity = 0;
    for (int i = 0; i < f; i++) {
        Face *face = Next_Read_Face(w, &capacity, i);
        int c;
        if (!Lex_Count(read, &c, sizeof(int32_t))) {
            Scene_Read_Report(read, "Malformed input file line %d: Expected integer\n",
                              read->scanner.line);
            goto failed;
        }
        size_t vc = 0, nc = 0;
        for (int j = 0; j < c; j++) {
            Ensure_Room(&face->vertex_indices, &vc, (size_t)j);
            Ensure_Room(&face->normal_indices, &nc, (size_t)j);
            // Both entries are given a value before num_vertices counts them, so a face abandoned
            // halfway holds no unset index.
            face->vertex_indices[j] = 0;
            face->normal_indices[j] = 0;
            face->num_vertices = j + 1;
            int index;
            // Indices outside what was read would name nothing: refused like a non-integer.
            if (!Lex_Int(read, &index) || index < 0 || index >= n) {
                Scene_Read_Report(read,
                                  "Malformed input file line %d: Expected integer vertex %d\n",
                                  read->scanner.line, j);
                goto failed;
            }
            face->vertex_indices[j] = index;
            if (k != 0) {
                // With normals in the file, each corner is a pair: vertex index, then normal
                // index. The normal is checked against k, not n, as the two arrays differ in
                // length.
                if (!Lex_Int(read, &index) || index < 0 || index >= k) {
                    Scene_Read_Report(read,
                                      "Malformed input file line %d: Expected integer normal %d\n",
                                      read->scanner.line, j);
                    goto failed;
                }
                face->normal_indices[j] = index;
            }
        }
        // Done after the corner loop, when all of this face's indices are known to lie within the
        // vertices read.
        face->normal = Face_Normal_From_Corners(w->vertices, face->vertex_indices, c);
    }
    // Runs after the last face because it needs the complete wireframe; the angle passed is pi /
    // 4, or 45 degrees.
    if (k == 0) Compute_Vertex_Normals(w, (float)(M_PI / 4));
    {
        BaseObject *base = Add_Wireframe_Base(read->scene, name, w, NULL, 0);
        free(name);
        if (base) Note_Read_Base(read, base);
    }
    return Next_Token(read);
failed:
    Free_Wireframe(w);
    free(name);
    return -1;
ended:
    Free_Wireframe(w);
    free(name);
    return -1;
}

// A bad number returns -1 before Keep_Ambient is called, so a partly read colour is never kept.
int Read_Ambient_Statement(SceneRead *read, bool load) {
    float colour[3];
    if (!Statement_Floats(read, colour, 3)) return -1;
    return Keep_Ambient(read, colour[0], colour[1], colour[2], load);
}

}  // namespace

// Dispatches on the token t, the first of which the caller has already read. Each statement is
// handled by a reader that returns the token after it, which then drives the next turn; 0 ends the
// input and -1 is a failure. When merge is set, a camera is read but dropped, and the viewport and
// ambient readers are told that this is no load.
bool Read_Headerless_Scene(SceneRead *read, FILE *, bool merge, int t) {
    read->merging = merge;
    if (t == LEX_VERSION) {
        double version;
        if (!Lex_Number(read, &version)) {
            Scene_Read_Report(read, "Malformed input file line %d\n", read->scanner.line);
            read->scene->scene_version = CURRENT_SCENE_VERSION;
            return false;
        }
        // Set before any statement is read, because the wireframe layout depends on it. It
        // describes the file only: both ways out of this method put the current version back.
        read->scene->scene_version = version;
        t = Next_Token(read);
    }
    while (t != 0 && t != -1 && !read->failed) {
        ObjectInstance *instance;
        switch (t) {
            case LEX_VIEWPORT:
                t = Read_Window_Viewport(read, &main_window, !merge, NULL);
                break;
            case LEX_CAMERA: {
                Viewport v;
                t = Read_Viewport(read, &v, NULL, NULL);
                // The block has to be read even when merging, to get past its tokens, but only a
                // load may change the camera.
                if (!merge && !read->failed) {
                    // Viewport_Camera is given the whole camera to fill, so the defined mask is
                    // saved around the call and keeps its earlier value.
                    unsigned char defined = read->scene->camera.defined;
                    // The picture is the size the block gives; the load makes
                    // it again at the main view's size where there is one.
                    unsigned width = 0, height = 0;
                    // Both sizes must be nonzero to be used. With only one given, width and height
                    // both stay 0.
                    if (v.screen_width && v.screen_height) {
                        width = v.screen_width;
                        height = v.screen_height;
                    }
                    Viewport_Camera(&v, width, height, &read->scene->camera);
                    read->scene->camera.defined = defined;
                    read->follow_up.camera_from_view = true;
                    read->follow_up.camera_view = v;
                }
                break;
            }
            case LEX_TARGET: {
                int token = Next_Token(read);
                // A keyword that names no renderer leaves the current target as it was; after the
                // message, reading goes on with the next token.
                int target = Target_By_Keyword(Scene_Lex_Keyword_Text(token));
                if (Is_Renderer_Target(target))
                    read->scene->target_renderer = target;
                else if (token == LEX_HEADER)
                    Scene_Read_Report(read, "Header file output is no longer supported\n");
                else
                    Scene_Read_Report(read, "Invalid target line %d\n", read->scanner.line);
                t = Next_Token(read);
                break;
            }
            case LEX_DECLARE:
                if (read->scene->target_renderer == 0)
                    fprintf(
                        stderr,
                        "Input file error: A Target must be active before a Declare statement\n");
                Read_Declaration(read, read->scene->target_renderer, merge);
                t = Next_Token(read);
                break;
            case LEX_OBJECT:
                t = Read_Object_Statement(read, &instance, false);
                break;
            case LEX_CSG:
                t = Read_CSG_Statement(read);
                break;
            case LEX_WIREFRAME:
                t = Read_Wireframe_Statement(read);
                break;
            case LEX_AGGREGATE:
                t = Read_Aggregate_Statement(read);
                break;
            case LEX_AMBIENT:
                t = Read_Ambient_Statement(read, !merge);
                break;
            default:
                Scene_Read_Report(read, "Error token %d in file %s line %d\n", t,
                                  Read_File_Name(read), read->scanner.line);
                // An unexpected token is skipped and the loop tries the next one, so one stray
                // word may cause several reports before a statement keyword is met again.
                t = Next_Token(read);
                break;
        }
    }
    // Reached after a failure in the loop too: top-level objects read before it are already in the
    // scene, so the redraw and the bounds must take them in.
    Note_Read_Redraw(read, &main_window);
    Update_Screen_Bounds(read->scene->main_instances);
    read->scene->scene_version = CURRENT_SCENE_VERSION;
    return t != -1 && !read->failed;
}
