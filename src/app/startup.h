// The program's start-up: toolkit, icon, application resources, command
// line, model defaults, actions, the X error and signal handlers and the
// window-manager protocols; and the program-wide values set up here.
#ifndef KIVO_APP_STARTUP_H
#define KIVO_APP_STARTUP_H

#include <X11/Intrinsic.h>
#include "objects/scene.h"
#include <X11/Xmu/Converters.h>
#include <stdint.h>

// The 56 application resources, read from the top-level shell with the class
// "Kivo". Field order follows the resource list, except that inconConLength
// precedes pointConWidth and rotateConWidth precedes controlConWidth.
struct AppResources {
    Pixel xAxisColor;
    Pixel yAxisColor;
    Pixel zAxisColor;
    int axisWidth;
    int xAxisLength;
    int yAxisLength;
    int zAxisLength;
    int axisDenom;
    XFontStruct *axisFont;
    Pixel majorAxisColor;
    Pixel minorAxisColor;
    Pixel otherAxisColor;
    int editAxisWidth;
    int majorAxisLength;
    int minorAxisLength;
    int otherAxisLength;
    int editAxisDenom;
    int editPointRadius;
    int controlPointRadius;
    Pixel scalingColor;
    Pixel originColor;
    Pixel torusRadColor;
    Pixel controlColor;
    Pixel controlTextColor;
    XFontStruct *controlFont;
    Pixel objectColor;
    Pixel selectColor;
    int selectWidth;
    Pixel lightColor;
    int lightPointRadius;
    Pixel cameraColor;
    Pixel constraintColor;
    int planeConLength;
    int lineConLength;
    int inconConLength;
    int pointConWidth;
    int originConWidth;
    int scaleConWidth;
    int torusRadConWidth;
    int rotateConWidth;
    int controlConWidth;
    Pixel referencedColor;
    Pixel activeColor;
    Pixel selectPointColor;
    int selectPointWidth;
    int selectPointLineWidth;
    Pixel absoluteColor;
    Pixel offsetColor;
    Pixel referenceColor;
    Pixel vertexColor;
    Pixel arcballColor;
    Pixel constructColor;
    Pixel aliasColor;
    XtOrientation editOrientation;
    int editRows;
    int editColumns;
};

#define NUM_APP_RESOURCES 56
#define NUM_ACTIONS 23

extern AppResources app_resources;
// The resource table, in the order the resources are requested.
extern XtResource app_resource_table[NUM_APP_RESOURCES];
// Geometry defaults used when no resource file for the class exists.
extern String fallback_resources[];
// The program's actions, in registration order.
extern XtActionsRec kivo_actions[NUM_ACTIONS];

// Program-wide values.
extern XtAppContext app_context;
extern Pixmap icon_bitmap;        // 43 x 44, the icon of every top-level shell
extern char *defaults_file_name;  // from option D, or NULL
#define STARTUP_DIRECTORY_SIZE 4096
extern char startup_directory[STARTUP_DIRECTORY_SIZE];

#define ICON_WIDTH 43
#define ICON_HEIGHT 44
extern const unsigned char icon_bits[];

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

// Reads the application resources of the shell into app_resources (also for
// tests that build windows without running the start-up).
void Read_App_Resources(Widget shell);
// Registers the String-to-Orientation converter with the context.
void Register_Converters(XtAppContext app);
// Makes icon_bitmap on the shell's root window and gives it to the shell.
void Set_Icon(Widget shell);
// Registers the action table and the Athena menu actions.
void Register_Actions(XtAppContext app);

// Opens the scene named on the command line (searching the scene directory),
// makes its name absolute and loads it under a watch cursor.
void Load_Command_Line_Scene(void);

// The action bound to "<Message>" on the top-level shells.
void Handle_Client_Message(Widget widget, XEvent *event, String *params, Cardinal *num_params);
// The translation every top-level shell of the program is augmented with.
extern const char client_message_translation[];

int X_Error_Handler(Display *display, XErrorEvent *error);
void Signal_Handler(int signal_number);
// Runs the pending emergency save if a signal has come (called from the
// event loop; also safe to call when none has).
void Check_Signals(void);
// 1 once SIGHUP or SIGTERM has been recorded.
int Signal_Pending(void);

// Saves the scene to kivo.save in the working directory for the window
// manager and sets the restart command. Returns 1 when the scene was written.
int Save_Yourself(void);
// Signal handlers and the main shell's WM_PROTOCOLS.
void Install_Protocols(void);

#endif
