// One CSG or aggregate base as a fragment of C that draws its surface with
// OpenGL immediate-mode calls: a colour per group of faces and the triangles
// covered greedily by triangle fans. Headless; the file to write, when no
// name is given, is asked through a hook that the floor above registers.
#ifndef KIVO_EXPORT_OPENGL_H
#define KIVO_EXPORT_OPENGL_H

#include <stdio.h>

#include "objects/objects.h"
#include "objects/wireframe.h"

// The faces of one colour group that have a corner with exactly this vertex
// and normal. Keys compare by vertex, then by normal.
struct FanNode {
    int vertex;
    int normal;
    int num_faces;
    int max_faces;  // 3 at creation, grows by 3
    int *faces;     // face indices, in the order they were added
    FanNode *left;  // smaller keys
    FanNode *right;
};

// What the export asks of the floor above. choose_file runs the file
// selector as the upper floor's Choose_Open_File does: the proposed name, the
// prompt and the mode; an open stream (closed with Replace_File_Close for
// mode "w") or NULL, and a new copy of the chosen name, which the caller
// frees, through the last argument. NULL: no file can be chosen.
struct OpenGLExportHooks {
    FILE *(*choose_file)(const char *proposed, const char *prompt, const char *mode, char **chosen);
};
// NULL: none.
void Set_OpenGL_Export_Hooks(const OpenGLExportHooks *hooks);

// Writes the base's level-0 triangulated wireframe to the named file, or,
// without a name, to a file chosen through the hook (proposing the base's
// name with ".c"). Nothing is written when no file could be opened;
// a failed write shows "Write Failed!".
void Export_OpenGL_Base(BaseObject *base, const char *file_name);

// The whole fragment: a comment header, then per colour group a glColor3f
// line (none for faces without a colour of their own) and its fans. Sorts
// the wireframe's faces by colour in place. 0 after a write error.
int Write_OpenGL(FILE *file, Wireframe *wireframe, const char *name);

// Appends the face to the node of (vertex, normal), making the node when the
// key is new.
void Fan_Tree_Add(FanNode **root, int vertex, int normal, int face);
// Removes the face from the node of (vertex, normal), keeping the order of
// the rest. Returns 0 when the node or the face is not there.
int Fan_Tree_Remove_Face(FanNode *root, int vertex, int normal, int face);
FanNode *Fan_Tree_Find(FanNode *root, int vertex, int normal);
int Fan_Tree_Count(FanNode *root);
// The nodes in pre-order (node, left, right) into out, which holds
// Fan_Tree_Count entries; returns the next free position.
int Fan_Tree_Collect(FanNode *root, FanNode **out, int at);
void Fan_Tree_Free(FanNode *root);

// Covers the faces first..end-1 of the wireframe with fans.
void Write_Fan_Run(FILE *file, Wireframe *wireframe, int first, int end);
// The fans around the node's corner key, made of the faces it lists.
void Write_Triangle_Fans(FILE *file, Wireframe *wireframe, FanNode *node);

#endif
