// OpenGL C export of a base. Within a colour group the corner shared by the
// most triangles becomes the centre of the next fans; the triangles drawn
// leave every corner list, so each one is drawn once.
#include "export/opengl.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "export/identifiers.h"
#include "export/value_limits.h"
#include "files/replace_file.h"
#include "objects/hooks.h"
#include "objects/attributes.h"
#include "objects/messages.h"
#include "objects/allocation.h"

// Turns a triangulated mesh into C text made of triangle fans. Export_OpenGL_Base gets a stream
// and passes it with the level-0 wireframe to Write_OpenGL, which sorts the faces by colour record
// and hands each run of equal colour to Write_Fan_Run. That builds a search tree of corners, draws
// the fullest corner through Write_Triangle_Fans, then takes the drawn faces out of the tree. The
// tree stores face indices, so the sorting must be finished before a tree is built.
void Set_OpenGL_Export_Hooks(const OpenGLExportHooks *hooks) { model_hooks.opengl_export = hooks; }

// The normal decides only when the vertices are equal, so (4, 9) sorts before (5, 0). A vertex
// used with two normals therefore gets two nodes and is drawn from two centres.
static int Compare_Key(int vertex, int normal, const FanNode *node) {
    if (vertex != node->vertex) return vertex < node->vertex ? -1 : 1;
    if (normal != node->normal) return normal < node->normal ? -1 : 1;
    return 0;
}

// The walk keeps the address of the link rather than the node, so a new node is hung in place the
// same way for an empty tree and for a leaf. The tree is not balanced; its depth follows the order
// in which keys arrive.
void Fan_Tree_Add(FanNode **root, int vertex, int normal, int face) {
    FanNode **place = root;
    while (*place) {
        int order = Compare_Key(vertex, normal, *place);
        if (order == 0) break;
        place = order < 0 ? &(*place)->left : &(*place)->right;
    }
    FanNode *node = *place;
    if (!node) {
        node = New(FanNode, 1);
        node->vertex = vertex;
        node->normal = normal;
        node->num_faces = 0;
        node->max_faces = 3;
        node->faces = New(int, 3);
        node->left = node->right = NULL;
        *place = node;
    }
    // The list grows when it is full, before the write: the fourth face raises the capacity from 3
    // to 6, the seventh to 9.
    if (node->num_faces == node->max_faces) {
        node->max_faces += 3;
        node->faces = (int *)Realloc_Or_Exit(node->faces, sizeof(int) * (size_t)node->max_faces);
    }
    node->faces[node->num_faces++] = face;
}

FanNode *Fan_Tree_Find(FanNode *root, int vertex, int normal) {
    while (root) {
        int order = Compare_Key(vertex, normal, root);
        if (order == 0) return root;
        root = order < 0 ? root->left : root->right;
    }
    return NULL;
}

// A node whose last face goes stays in the tree with a count of 0. Write_Fan_Run relies on this,
// because it holds an array of pointers to the nodes while it removes faces.
int Fan_Tree_Remove_Face(FanNode *root, int vertex, int normal, int face) {
    FanNode *node = Fan_Tree_Find(root, vertex, normal);
    if (!node) return 0;
    for (int i = 0; i < node->num_faces; i++) {
        if (node->faces[i] != face) continue;
        memmove(node->faces + i, node->faces + i + 1,
                sizeof(int) * (size_t)(node->num_faces - i - 1));
        node->num_faces--;
        return 1;
    }
    return 0;
}

int Fan_Tree_Count(FanNode *root) {
    return root ? 1 + Fan_Tree_Count(root->left) + Fan_Tree_Count(root->right) : 0;
}

int Fan_Tree_Collect(FanNode *root, FanNode **out, int at) {
    if (!root) return at;
    out[at++] = root;
    at = Fan_Tree_Collect(root->left, out, at);
    return Fan_Tree_Collect(root->right, out, at);
}

// Both subtrees go first, since their links are read from the node that is freed last.
void Fan_Tree_Free(FanNode *root) {
    if (!root) return;
    Fan_Tree_Free(root->left);
    Fan_Tree_Free(root->right);
    free(root->faces);
    free(root);
}

namespace {

struct RimEntry {
    int vertex;
    int normal;
};

struct Rim {
    RimEntry before, after;
};

// The corners before and after the face's corner at the centre vertex, in
// the face's cyclic order; the fan triangle (centre, before, after) winds
// the other way round from the face.
Rim Face_Rim(const Face &face, int centre) {
    // The face must contain the centre vertex: the third corner is assumed without a test when the
    // first two do not match. For j = 0 the corner before is 2 and the one after is 1.
    int j = face.vertex_indices[0] == centre ? 0 : face.vertex_indices[1] == centre ? 1 : 2;
    int b = (j + 2) % 3, a = (j + 1) % 3;
    Rim rim;
    rim.before = {face.vertex_indices[b], face.normal_indices[b]};
    rim.after = {face.vertex_indices[a], face.normal_indices[a]};
    return rim;
}

void Write_Normal(FILE *file, const Wireframe *w, int index) {
    Vector n = w->vertex_normals[index];
    fprintf(file, "\tglNormal3f(%f, %f, %f);\n", n.x, n.y, n.z);
}

void Write_Vertex(FILE *file, const Wireframe *w, int index) {
    Vector v = w->vertices[index];
    fprintf(file, "\tglVertex3f(%f, %f, %f);\n", v.x, v.y, v.z);
}

void Write_Chain(FILE *file, const Wireframe *w, const FanNode *node, const RimEntry *chain,
                 int length) {
    fprintf(file, "glBegin(GL_TRIANGLE_FAN);\n");
    Write_Normal(file, w, node->normal);
    Write_Vertex(file, w, node->vertex);
    // OpenGL keeps the current normal until another is set, so a glNormal3f line is needed only
    // where the normal differs from the one last written.
    int last_normal = node->normal;
    for (int i = 0; i < length; i++) {
        if (chain[i].normal != last_normal) {
            Write_Normal(file, w, chain[i].normal);
            last_normal = chain[i].normal;
        }
        Write_Vertex(file, w, chain[i].vertex);
    }
    fprintf(file, "glEnd();\n\n");
}

// The colour a face is drawn in: its own defined record, or NULL for the
// colour the surrounding program has set.
const Attributes *Colour_Key(const Face &face) {
    return face.attributes && face.attributes->defined ? face.attributes : NULL;
}

}  // namespace

// Joins the node's faces into chains of rim corners. With rims (1,2), (2,3), (0,1) the chain
// starts as 1 2, gains 3 at its end, then 0 at its front, and 0 1 2 3 is written as one fan. Faces
// round the centre that do not touch each other end up in separate fans.
void Write_Triangle_Fans(FILE *file, Wireframe *w, FanNode *node) {
    int k = node->num_faces;
    if (k == 0) return;
    int centre = node->vertex;
    Rim *rims = New(Rim, k);
    for (int i = 0; i < k; i++) rims[i] = Face_Rim(w->faces[node->faces[i]], centre);
    char *taken = New(char, k);
    memset(taken, 0, (size_t)k);

    // A chain grows at both ends; it holds at most k + 1 entries, so it starts
    // in the middle of an array of 2k + 2.
    int capacity = 2 * k + 2;
    RimEntry *chain = New(RimEntry, capacity);
    // Starting at k leaves room for the worst case either way: k - 1 additions in front bring
    // start down to 1, and k - 1 at the back bring end up to 2k + 1, within the 2k + 2 entries.
    int start = k, end = k;
    chain[end++] = rims[0].before;
    chain[end++] = rims[0].after;
    taken[0] = 1;
    for (int step = 1; step < k; step++) {
        int chosen = -1;
        for (int i = 0; i < k && chosen < 0; i++)
            if (!taken[i] && rims[i].before.vertex == chain[end - 1].vertex) chosen = i;
        if (chosen >= 0) {
            chain[end++] = rims[chosen].after;
        } else {
            for (int i = 0; i < k && chosen < 0; i++)
                if (!taken[i] && rims[i].after.vertex == chain[start].vertex) chosen = i;
            if (chosen >= 0) {
                chain[--start] = rims[chosen].before;
            } else {
                // Neither end can grow, so the chain is written and a new one begins with the
                // first face not yet taken. There is one, because only step faces are taken here
                // and step is below k.
                Write_Chain(file, w, node, chain + start, end - start);
                for (int i = 0; i < k && chosen < 0; i++)
                    if (!taken[i]) chosen = i;
                start = end = k;
                chain[end++] = rims[chosen].before;
                chain[end++] = rims[chosen].after;
            }
        }
        taken[chosen] = 1;
    }
    Write_Chain(file, w, node, chain + start, end - start);
    free(chain);
    free(taken);
    free(rims);
}

void Write_Fan_Run(FILE *file, Wireframe *w, int first, int end) {
    if (end <= first) return;
    FanNode *tree = NULL;
    for (int f = first; f < end; f++) {
        const Face &face = w->faces[f];
        for (int c = 0; c < 3; c++)
            Fan_Tree_Add(&tree, face.vertex_indices[c], face.normal_indices[c], f);
    }
    int count = Fan_Tree_Count(tree);
    FanNode **nodes = New(FanNode *, count);
    Fan_Tree_Collect(tree, nodes, 0);

    int *drawn = NULL;
    int max_drawn = 0;
    for (int p = 0; p < count; p++) {
        // Sorting is repeated in each round because removing the drawn faces lowers the counts of
        // neighbouring corners too. Nodes before p are already used up, and equal counts keep
        // their earlier order.
        std::stable_sort(nodes + p, nodes + count, [](const FanNode *a, const FanNode *b) {
            return a->num_faces > b->num_faces;
        });
        FanNode *node = nodes[p];
        // The counts are in descending order, so a zero here means that the remaining nodes are
        // empty as well and the run is fully drawn.
        if (node->num_faces == 0) break;
        Write_Triangle_Fans(file, w, node);
        // The node's own list shrinks while its faces are removed; work on a copy.
        if (node->num_faces > max_drawn) {
            max_drawn = node->num_faces;
            drawn = (int *)Realloc_Or_Exit(drawn, sizeof(int) * (size_t)max_drawn);
        }
        // The count is saved with the copy, as the removals below bring node->num_faces down to 0.
        // Each face has to leave the lists of its three corners, or a later centre would draw it
        // again.
        int n = node->num_faces;
        memcpy(drawn, node->faces, sizeof(int) * (size_t)n);
        for (int i = n - 1; i >= 0; i--) {
            const Face &face = w->faces[drawn[i]];
            for (int c = 0; c < 3; c++)
                Fan_Tree_Remove_Face(tree, face.vertex_indices[c], face.normal_indices[c],
                                     drawn[i]);
        }
    }
    free(drawn);
    free(nodes);
    Fan_Tree_Free(tree);
}

int Write_OpenGL(FILE *file, Wireframe *w, const char *name) {
    fprintf(file, "/*\n**\tFile generated by Kivo version 1.01\n");
    // A "*/" in the name must not end the comment.
    fprintf(file, "**\tObject ");
    Write_Comment_Text(file, COMMENT_BLOCK, name);
    fprintf(file, "\n*/\n\n");
    if (!w || w->num_faces <= 0) return fflush(file) == 0 && !ferror(file);

    // Uncoloured faces first, then one group per record in address order.
    std::stable_sort(w->faces, w->faces + w->num_faces, [](const Face &a, const Face &b) {
        return (uintptr_t)Colour_Key(a) < (uintptr_t)Colour_Key(b);
    });
    // A glColor3f stays in force for what follows, so the faces without a colour must come before
    // the first coloured group to be drawn in the surrounding program's colour. Groups go by
    // record address: two records with the same colour make two groups.
    int first = 0;
    while (first < w->num_faces) {
        const Attributes *key = Colour_Key(w->faces[first]);
        int end = first + 1;
        while (end < w->num_faces && Colour_Key(w->faces[end]) == key) end++;
        if (key)
            fprintf(file, "glColor3f(%f, %f, %f);\n", key->colour.red, key->colour.green,
                    key->colour.blue);
        Write_Fan_Run(file, w, first, end);
        first = end;
    }
    // The flush pushes out buffered text first, so that a write that fails late still shows up in
    // the result.
    return fflush(file) == 0 && !ferror(file);
}

void Export_OpenGL_Base(BaseObject *base, const char *file_name) {
    if (!base) return;
    // glVertex3f and glColor3f take floats: a mesh beyond their range is
    // refused before a file is asked for.
    if (Export_Refused(Export_Base_Values_Problem(base))) return;
    FILE *file = NULL;
    if (file_name) {
        file = Replace_File_Open(file_name);
        if (!file) Popup_Error(Error_String(errno), NULL, "Error");
    } else {
        const char *name = base->name ? base->name : "";
        size_t length = strlen(name);
        // Two bytes for ".c" and one for the terminating zero.
        char *proposed = (char *)Alloc_Or_Exit(length + 3);
        memcpy(proposed, name, length);
        memcpy(proposed + length, ".c", 3);
        char *chosen = NULL;
        // Nobody to ask (no file selector): nothing is written.
        if (model_hooks.opengl_export && model_hooks.opengl_export->choose_file)
            file = model_hooks.opengl_export->choose_file(proposed, "OpenGL Export", "w", &chosen);
        free(chosen);
        free(proposed);
    }
    if (!file) return;
    // A base without a wireframe passes NULL, and the file then holds just the header comment.
    Wireframe *w = base->triangulated_wireframes ? base->triangulated_wireframes[0] : NULL;
    int ok = Write_OpenGL(file, w, base->name);
    if (!Replace_File_Close(file, ok)) Popup_Error("Write Failed!", NULL, "Error");
}
