// The preview: the scene (or a selection, or a CSG subtree) written as a
// temporary export and handed to an outside renderer, run detached through
// the shell. The dialog lives in preview_dialog.cc; the rest needs no
// display apart from reading a view widget's size.
#ifndef KIVO_EXPORT_DIALOGS_PREVIEW_H
#define KIVO_EXPORT_DIALOGS_PREVIEW_H

#include <stddef.h>

#include "export/back_ends.h"
#include "objects/containers.h"
#include "objects/objects.h"

// Same types as the toolkit's, so that headless callers need not include them.
typedef struct _WidgetRec *Widget;

struct WindowInfo;

#define PREVIEW_SIZE_STRING 16
#define PREVIEW_SIZE_CHARS 10

// ---- the dialog (preview_dialog.cc) ----
extern Widget Preview_Shell;
extern Widget Preview_Target_Group;
extern Widget Preview_All_Toggle;
extern Widget Preview_Camera_Toggle;
extern char Preview_Width_String[PREVIEW_SIZE_STRING];
extern char Preview_Height_String[PREVIEW_SIZE_STRING];
extern WindowInfo *Preview_Window;
extern int Preview_Target;

void Create_Preview_Dialog(void);
void Preview_Go_Callback(Widget widget, void *client_data, void *call_data);
void Preview_Cancel_Callback(Widget widget, void *client_data, void *call_data);
// Forgets the dialog (its widgets went with their shell), for tests.
void Preview_Reset(void);

// ---- running it (preview.cc) ----

// A window's "Preview" button (client data: the window record to preview
// from): builds the dialog when needed, makes "Preview All" and "Camera"
// sensitive and pops it up.
void Preview_Callback(Widget widget, void *client_data, void *call_data);
// Builds the dialog when needed and sets the sensitivity of "Preview All"
// and "Camera" (the CSG window's preview of a subtree makes them insensitive).
void Set_Preview_Options_Sensitive(char sensitive);
// Whether the renderer (a TargetRenderer) has a command; tells the user when not.
int Check_Renderer(int target, WindowInfo *window);
// Writes the temporary export of the list and starts the renderer on it. It
// takes over the list and frees it before returning.
void Run_Preview(WindowInfo *window, int target, InstanceList list, int width, int height,
                 char use_camera);

// Shell_Quote and Preview_Command_Line come from the target table
// (export/back_ends.h).
// "Previewing using:\n" and the command, broken at the first white space
// after 40 characters of a line (new string).
char *Preview_Message(const char *command_line);
// Runs "sh -c command" through the shell program in a grandchild that the
// program never waits for. 0 when it runs; -1 when a fork failed; -2 when
// the shell could not be started (the grandchild tells through a pipe that
// closes on a successful exec).
int Start_Detached(const char *shell, const char *command_line);
// The shell Run_Preview starts ("/bin/sh"); tests may point it elsewhere.
extern const char *preview_shell_program;

#endif
