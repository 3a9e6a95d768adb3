// The program's start-up: toolkit, icon, application resources, command
// line, model defaults, actions, the X error and signal handlers and the
// window-manager protocols; and the program-wide values set up here.
#ifndef KIVO_APP_STARTUP_H
#define KIVO_APP_STARTUP_H

#include <X11/Intrinsic.h>
#include "dialogs/resources.h"
#include "objects/scene.h"
#include <stdint.h>

#define NUM_ACTIONS 23

// The program's actions, in registration order.
extern XtActionsRec kivo_actions[NUM_ACTIONS];

extern char *defaults_file_name;  // from option D, or NULL

// What the command line asked for, apart from the scene and defaults names
// (which go to scene_file_name and defaults_file_name).
struct CommandLineImage {
    unsigned char given;  // 1 when a valid image size was read
    uint16_t width, height;
};
extern CommandLineImage command_line_image;

// The whole start-up up to the main loop: returns with the main window up and
// a named scene loaded. main() then runs the toolkit's loop.
void Start_Up(int *argc, char **argv);

// Reads the options the toolkit left (F scene file, D defaults file, I image
// size, one plain scene name); complaints go to standard output. Then sets
// the model defaults (Set_Model_Defaults).
void Parse_Arguments(int argc, char **argv);
// The argument scan alone, without the model defaults.
void Read_Arguments(int argc, char **argv);
// Preferences, built-in bases, constraint popups, layers, start-up directory.
void Set_Model_Defaults(void);

// Registers the action table and the Athena menu actions.
void Register_Actions(XtAppContext app);

// Opens the scene named on the command line (searching the scene directory),
// makes its name absolute and loads it under a watch cursor.
void Load_Command_Line_Scene(void);

// The action bound to "<Message>" on the top-level shells.
void Handle_Client_Message(Widget widget, XEvent *event, String *params, Cardinal *num_params);

int X_Error_Handler(Display *display, XErrorEvent *error);
void Signal_Handler(int signal_number);
// 1 once SIGHUP or SIGTERM has been recorded.
int Signal_Pending(void);

// Saves the scene to kivo.save in the working directory for the window
// manager and sets the restart command. Returns 1 when the scene was written.
int Save_Yourself(void);
// Signal handlers and the main shell's WM_PROTOCOLS.
void Install_Protocols(void);

#endif
