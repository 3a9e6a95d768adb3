// What every window and dialog of the program shares from the start-up: the
// application resources, the application context, the icon and the
// client-message translation every top-level shell gets, and the directory
// the program started in.
#ifndef KIVO_DIALOGS_RESOURCES_H
#define KIVO_DIALOGS_RESOURCES_H

#include <X11/Intrinsic.h>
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

extern AppResources app_resources;
// The resource table, in the order the resources are requested.
extern XtResource app_resource_table[NUM_APP_RESOURCES];
// Geometry defaults used when no resource file for the class exists.
extern String fallback_resources[];

// Program-wide values.
extern XtAppContext app_context;
extern Pixmap icon_bitmap;  // 43 x 44, the icon of every top-level shell
#define STARTUP_DIRECTORY_SIZE 4096
extern char startup_directory[STARTUP_DIRECTORY_SIZE];

#define ICON_WIDTH 43
#define ICON_HEIGHT 44
extern const unsigned char icon_bits[];

// Reads the application resources of the shell into app_resources (also for
// tests that build windows without running the start-up).
void Read_App_Resources(Widget shell);
// Registers the String-to-Orientation converter with the context.
void Register_Converters(XtAppContext app);
// Makes icon_bitmap on the shell's root window and gives it to the shell.
void Set_Icon(Widget shell);
// The translation every top-level shell of the program is augmented with.
extern const char client_message_translation[];

#endif
