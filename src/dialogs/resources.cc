// The application resources, the icon and the program-wide values every
// window and dialog shares.
#include "dialogs/resources.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>

// ---- program-wide values ----

AppResources app_resources;
XtAppContext app_context = NULL;
// Stays 0 until Set_Icon runs, then holds the server's handle for the pixmap of the latest call.
// The shell refers to this same pixmap, so it must not be freed while a shell still uses it as its
// icon.
Pixmap icon_bitmap = 0;
// Static storage starts zeroed, so this reads as an empty string until something is stored. A path
// of up to 4095 characters fits together with its terminating zero.
char startup_directory[STARTUP_DIRECTORY_SIZE];
// Text in Xt's translation syntax: a ClientMessage event runs the action Handle_Client_Message
// without parameters. It has to be parsed with XtParseTranslationTable before a widget can take
// it, and the action name must match one registered with the application context, or the event
// finds no procedure to run.
const char client_message_translation[] = "<Message>:Handle_Client_Message()\n";

// ---- application resources ----

#define RESOURCE(name, cls, type, ctype, field, default_type, default_value)               \
    {                                                                                      \
        (String) name, (String)cls, (String)type, sizeof(ctype),                           \
            (Cardinal)XtOffsetOf(AppResources, field), (String)default_type, default_value \
    }

// Xt stores each value at the offset of the named field, so rows may stand in another order than
// the struct's fields. It writes sizeof(ctype) bytes there, so a field whose type changes needs
// its row changed too. An XtRImmediate default is the value itself: axisWidth becomes 2 with no
// conversion. An XtRString default goes through a converter: "red" becomes a Pixel. The class is
// shared, so one resource line for class Color can set every colour at once. The row count must
// equal NUM_APP_RESOURCES; a missing row would leave a zeroed entry that is still passed to Xt.
XtResource app_resource_table[NUM_APP_RESOURCES] = {
    RESOURCE("xAxisColor", "Color", XtRPixel, Pixel, xAxisColor, XtRString, (XtPointer) "red"),
    RESOURCE("yAxisColor", "Color", XtRPixel, Pixel, yAxisColor, XtRString, (XtPointer) "green"),
    RESOURCE("zAxisColor", "Color", XtRPixel, Pixel, zAxisColor, XtRString, (XtPointer) "blue"),
    RESOURCE("axisWidth", "Width", XtRInt, int, axisWidth, XtRImmediate, (XtPointer)2),
    RESOURCE("xAxisLength", "Length", XtRInt, int, xAxisLength, XtRImmediate, (XtPointer)2),
    RESOURCE("yAxisLength", "Length", XtRInt, int, yAxisLength, XtRImmediate, (XtPointer)2),
    RESOURCE("zAxisLength", "Length", XtRInt, int, zAxisLength, XtRImmediate, (XtPointer)2),
    RESOURCE("axisDenom", "Length", XtRInt, int, axisDenom, XtRImmediate, (XtPointer)1),
    RESOURCE("axisFont", "Font", XtRFontStruct, XFontStruct *, axisFont, XtRString,
             (XtPointer) "XtDefaultFont"),
    RESOURCE("majorAxisColor", "Color", XtRPixel, Pixel, majorAxisColor, XtRString,
             (XtPointer) "red"),
    RESOURCE("minorAxisColor", "Color", XtRPixel, Pixel, minorAxisColor, XtRString,
             (XtPointer) "green"),
    RESOURCE("otherAxisColor", "Color", XtRPixel, Pixel, otherAxisColor, XtRString,
             (XtPointer) "blue"),
    RESOURCE("editAxisWidth", "Width", XtRInt, int, editAxisWidth, XtRImmediate, (XtPointer)2),
    RESOURCE("majorAxisLength", "Length", XtRInt, int, majorAxisLength, XtRImmediate, (XtPointer)4),
    RESOURCE("minorAxisLength", "Length", XtRInt, int, minorAxisLength, XtRImmediate, (XtPointer)3),
    RESOURCE("otherAxisLength", "Length", XtRInt, int, otherAxisLength, XtRImmediate, (XtPointer)2),
    RESOURCE("editAxisDenom", "Length", XtRInt, int, editAxisDenom, XtRImmediate, (XtPointer)2),
    RESOURCE("editPointRadius", "Width", XtRInt, int, editPointRadius, XtRImmediate, (XtPointer)10),
    RESOURCE("controlPointRadius", "Width", XtRInt, int, controlPointRadius, XtRImmediate,
             (XtPointer)4),
    RESOURCE("scalingColor", "Color", XtRPixel, Pixel, scalingColor, XtRString, (XtPointer) "red"),
    RESOURCE("originColor", "Color", XtRPixel, Pixel, originColor, XtRString, (XtPointer) "green"),
    RESOURCE("torusRadColor", "Color", XtRPixel, Pixel, torusRadColor, XtRString,
             (XtPointer) "purple"),
    RESOURCE("controlColor", "Color", XtRPixel, Pixel, controlColor, XtRString,
             (XtPointer) "green"),
    RESOURCE("controlTextColor", "Color", XtRPixel, Pixel, controlTextColor, XtRString,
             (XtPointer) "DarkGreen"),
    RESOURCE("controlFont", "Font", XtRFontStruct, XFontStruct *, controlFont, XtRString,
             (XtPointer) "XtDefaultFont"),
    RESOURCE("objectColor", "Color", XtRPixel, Pixel, objectColor, XtRString, (XtPointer) "blue"),
    RESOURCE("selectColor", "Color", XtRPixel, Pixel, selectColor, XtRString, (XtPointer) "red"),
    RESOURCE("selectWidth", "Width", XtRInt, int, selectWidth, XtRImmediate, (XtPointer)0),
    RESOURCE("lightColor", "Color", XtRPixel, Pixel, lightColor, XtRString, (XtPointer) "yellow"),
    RESOURCE("lightPointRadius", "Width", XtRInt, int, lightPointRadius, XtRImmediate,
             (XtPointer)12),
    RESOURCE("cameraColor", "Color", XtRPixel, Pixel, cameraColor, XtRString,
             (XtPointer) "midnightblue"),
    RESOURCE("constraintColor", "Color", XtRPixel, Pixel, constraintColor, XtRString,
             (XtPointer) "grey"),
    RESOURCE("planeConLength", "Length", XtRInt, int, planeConLength, XtRImmediate, (XtPointer)6),
    RESOURCE("lineConLength", "Length", XtRInt, int, lineConLength, XtRImmediate, (XtPointer)6),
    RESOURCE("pointConWidth", "Width", XtRInt, int, pointConWidth, XtRImmediate, (XtPointer)15),
    RESOURCE("inconConLength", "Length", XtRInt, int, inconConLength, XtRImmediate, (XtPointer)15),
    RESOURCE("originConWidth", "Length", XtRInt, int, originConWidth, XtRImmediate, (XtPointer)7),
    RESOURCE("scaleConWidth", "Length", XtRInt, int, scaleConWidth, XtRImmediate, (XtPointer)5),
    RESOURCE("torusRadConWidth", "Length", XtRInt, int, torusRadConWidth, XtRImmediate,
             (XtPointer)9),
    RESOURCE("controlConWidth", "Length", XtRInt, int, controlConWidth, XtRImmediate,
             (XtPointer)11),
    RESOURCE("rotateConWidth", "Length", XtRInt, int, rotateConWidth, XtRImmediate, (XtPointer)3),
    RESOURCE("referencedColor", "Color", XtRPixel, Pixel, referencedColor, XtRString,
             (XtPointer) "red"),
    RESOURCE("activeColor", "Color", XtRPixel, Pixel, activeColor, XtRString, (XtPointer) "red"),
    RESOURCE("selectPointColor", "Color", XtRPixel, Pixel, selectPointColor, XtRString,
             (XtPointer) "blue"),
    RESOURCE("selectPointWidth", "Width", XtRInt, int, selectPointWidth, XtRImmediate,
             (XtPointer)8),
    RESOURCE("selectPointLineWidth", "Width", XtRInt, int, selectPointLineWidth, XtRImmediate,
             (XtPointer)2),
    RESOURCE("absoluteColor", "Color", XtRPixel, Pixel, absoluteColor, XtRString,
             (XtPointer) "green"),
    RESOURCE("offsetColor", "Color", XtRPixel, Pixel, offsetColor, XtRString, (XtPointer) "blue"),
    RESOURCE("referenceColor", "Color", XtRPixel, Pixel, referenceColor, XtRString,
             (XtPointer) "red"),
    RESOURCE("vertexColor", "Color", XtRPixel, Pixel, vertexColor, XtRString, (XtPointer) "red"),
    RESOURCE("arcballColor", "Color", XtRPixel, Pixel, arcballColor, XtRString, (XtPointer) "grey"),
    RESOURCE("constructColor", "Color", XtRPixel, Pixel, constructColor, XtRString,
             (XtPointer) "green4"),
    RESOURCE("aliasColor", "Color", XtRPixel, Pixel, aliasColor, XtRString, (XtPointer) "maroon"),
    RESOURCE("editOrientation", "Orientation", XtROrientation, XtOrientation, editOrientation,
             XtRString, (XtPointer) "horizontal"),
    RESOURCE("editRows", "Width", XtRInt, int, editRows, XtRImmediate, (XtPointer)5),
    RESOURCE("editColumns", "Width", XtRInt, int, editColumns, XtRImmediate, (XtPointer)5),
};

// The shell must exist already, because its display supplies the resource database and its name
// and class start the lookup. Register_Converters has to run first on the same application
// context: editOrientation is given as text, and Xt has no converter of its own from String to
// Orientation. Colours are allocated in the shell's colormap, so the resulting Pixel values are
// meaningful only in windows that use that colormap.
void Read_App_Resources(Widget shell) {
    // The empty argument list means nothing in the program overrides the database here: a field
    // gets the user's setting if there is one and the table's default otherwise. A repeated call
    // writes every field again.
    XtGetApplicationResources(shell, &app_resources, app_resource_table, NUM_APP_RESOURCES, NULL,
                              0);
}

// Needed once per application context, since converters are registered by context. It must come
// before the first lookup that wants an XtOrientation, which in this program includes
// Read_App_Resources.
void Register_Converters(XtAppContext app) {
    // The converter turns "horizontal" or "vertical" into the matching XtOrientation value. It
    // needs nothing but the text, neither screen nor colormap, hence the NULL and 0 for its extra
    // conversion arguments.
    XtAppAddConverter(app, XtRString, XtROrientation, XmuCvtStringToOrientation, NULL, 0);
}

// ---- fallback resources and the icon ----

String fallback_resources[] = {
    (String) "Kivo.geometry: 800x600",
    (String) "Kivo.csgShell.geometry: 800x600",
    (String) "Kivo.aggShell.geometry: 800x600",
    (String) "Kivo.editShell.geometry: 800x180",
    (String) "Kivo.elkShell.geometry: 600x400",
    (String) "Kivo.newObject.geometry: 540x300",
    (String) "Kivo.wireSelectShell.geometry: 400x300",
    (String) "Kivo.aggSelectShell.geometry: 400x300",
    (String) "Kivo.csgSelectShell.geometry: 400x300",
    (String) "Kivo.csgReferenceShell.geometry: 400x400",
    (String) "Kivo.specAttributesShell.geometry: 400x300",
    (String) "Kivo.aliasShell.geometry: 300x200",
    (String) "Kivo.fileShell.geometry: 200x400",
    NULL,
};

// A framed wireframe cube, one bit per pixel, rows of six bytes, low bit first.
const unsigned char icon_bits[] = {
    0xff, 0xff, 0xff, 0xff, 0xff, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0xc0, 0xff, 0xff, 0x7f, 0x04, 0x01, 0x60,
    0x00, 0x00, 0x60, 0x04, 0x01, 0x50, 0x00, 0x00, 0x50, 0x04, 0x01, 0x48, 0x00, 0x00, 0x48, 0x04,
    0x01, 0x44, 0x00, 0x00, 0x44, 0x04, 0x01, 0x42, 0x00, 0x00, 0x42, 0x04, 0x01, 0x41, 0x00, 0x00,
    0x41, 0x04, 0x81, 0x40, 0x00, 0x80, 0x40, 0x04, 0x41, 0x40, 0x00, 0x40, 0x40, 0x04, 0x21, 0x40,
    0x00, 0x20, 0x40, 0x04, 0xf1, 0xff, 0xff, 0x1f, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04,
    0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10,
    0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0x40,
    0x00, 0x10, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04,
    0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0x40, 0x00, 0x10,
    0x40, 0x04, 0x11, 0x40, 0x00, 0x10, 0x40, 0x04, 0x11, 0xc0, 0xff, 0xff, 0x7f, 0x04, 0x11, 0x20,
    0x00, 0x10, 0x20, 0x04, 0x11, 0x10, 0x00, 0x10, 0x10, 0x04, 0x11, 0x08, 0x00, 0x10, 0x08, 0x04,
    0x11, 0x04, 0x00, 0x10, 0x04, 0x04, 0x11, 0x02, 0x00, 0x10, 0x02, 0x04, 0x11, 0x01, 0x00, 0x10,
    0x01, 0x04, 0x91, 0x00, 0x00, 0x90, 0x00, 0x04, 0x51, 0x00, 0x00, 0x50, 0x00, 0x04, 0x31, 0x00,
    0x00, 0x30, 0x00, 0x04, 0xf1, 0xff, 0xff, 0x1f, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x04, 0xff, 0xff, 0xff, 0xff, 0xff, 0x07,
};

// Works on a shell that is not realized yet, because only its display and screen are used and not
// its window. The pixmap belongs to that display connection and screen, so it can serve other
// shells only if they are on the same screen.
void Set_Icon(Widget shell) {
    Display *display = XtDisplay(shell);
    // The drawable merely tells the server which screen the pixmap is for, which is why the root
    // window will do. The result has depth 1, as window managers expect of an icon pixmap. Xlib
    // reads whole bytes per row: a width of 43 takes 6 bytes, and 44 rows make 264 bytes, so
    // icon_bits must change together with ICON_WIDTH and ICON_HEIGHT.
    icon_bitmap = XCreateBitmapFromData(display, RootWindowOfScreen(XtScreen(shell)),
                                        (const char *)icon_bits, ICON_WIDTH, ICON_HEIGHT);
    // The shell keeps only the pixmap's id and passes it on in its window manager hints, so the
    // pixmap has to outlive this call.
    XtVaSetValues(shell, XtNiconPixmap, icon_bitmap, NULL);
}
