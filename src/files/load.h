// Loading and merging scene files: the File menu's "Load" and "Merge", the
// "Changed Files" question before a load replaces a changed scene, opening a
// scene file (plain, or compressed and read through zcat), and choosing the
// reader by the file's first token. Also the header-less statement reader.
#ifndef KIVO_FILES_LOAD_H
#define KIVO_FILES_LOAD_H

#include <stdio.h>
#include "objects/scene.h"

#include "csg/csg_types.h"
#include "objects/objects.h"

// Declared as the toolkit declares them, so this header stays headless.
typedef struct _WidgetRec *Widget;
struct WindowInfo;

// Set while the open scene stream is a pipe from zcat.
extern unsigned char load_through_pipe;

// File menu "Load" (client data NULL), the "Changed Files" dialog's "Load"
// button (client data its shell) and the post-save action.
void Load_Callback(Widget widget, void *client_data, void *call_data);
// File menu "Merge".
void Merge_Callback(Widget widget, void *client_data, void *call_data);

// Opens the scene file *name for reading: names ending ".gz", ".z" or ".Z"
// through zcat (run without a shell, the name as its one argument), whose
// whole output is read first; a plain name that cannot be read is tried
// again with ".Z" added, and *name is then replaced by that longer heap
// string. NULL when nothing could be opened or zcat failed or gave nothing.
FILE *Open_Scene_File(char **name);
// Starts the scanner on the stream, reads the whole file with the reader its
// first token asks for, and closes the stream.
void Load_Scene_File(FILE *file, int merge);
// The same, clearing the scene first when asked, but only once the first
// token shows a scene file; false (nothing cleared, nothing read) otherwise.
bool Load_Scene_Stream(FILE *file, int merge, bool clear_first);
// Closes a stream of Open_Scene_File.
void Close_Scene_File(FILE *file);

// The "Changed Files" dialog and its buttons.
void Create_Changed_Dialog(void);
void Changed_Save_Callback(Widget widget, void *client_data, void *call_data);
void Changed_Cancel_Callback(Widget widget, void *client_data, void *call_data);
// The dialog's shell once built (NULL before), for tests.
Widget Changed_Dialog_Shell(void);

// Sets a window's View widget to the size read from a file (width, height,
// desiredWidth and desiredHeight at once); nothing without a widget.
void Set_View_Widget_Size(WindowInfo *window, int width, int height);

// ---- header-less statement files ----
// Reads statements from the scanner; first_token has been read already.
void Read_Headerless_Scene(FILE *stream, bool merge, int first_token);

// Forgets the dialog and the merge file name, for tests.
void Load_Reset(void);

#endif
