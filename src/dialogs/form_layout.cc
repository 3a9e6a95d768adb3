/*
 * Builds the buttons down the side of a window's form and the one-bit picture its menu buttons
 * show. Create_Button_Column starts each button's argument list with Chain_Form_Args, passing the
 * previous button as the widget above, so the buttons link into a chain from top to bottom. The
 * picture is a single shared pixmap that the column reads but does not make, so Create_Menu_Bitmap
 * has to run before a column with menu buttons is built.
 */
#include "dialogs/form_layout.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/MenuButton.h>

// Rows of three bytes, low bit first: a frame with bars on rows 2-3, 5-6
// and 8-9 from column 2 to column 17.
const unsigned char menu_bitmap_bits[] = {
    0xff, 0xff, 0x0f, 0x01, 0x00, 0x08, 0xfd, 0xff, 0x0b, 0xfd, 0xff, 0x0b,
    0x01, 0x00, 0x08, 0xfd, 0xff, 0x0b, 0xfd, 0xff, 0x0b, 0x01, 0x00, 0x08,
    0xfd, 0xff, 0x0b, 0xfd, 0xff, 0x0b, 0x01, 0x00, 0x08, 0xff, 0xff, 0x0f,
};

Pixmap menu_bitmap = 0;
// Kept because XFreePixmap needs the connection on which the pixmap was made.
static Display *menu_bitmap_display = NULL;

Pixmap Create_Menu_Bitmap(Widget widget) {
    if (menu_bitmap) return menu_bitmap;
    Display *display = XtDisplay(widget);
    menu_bitmap = XCreateBitmapFromData(display, RootWindowOfScreen(XtScreen(widget)),
                                        (const char *)menu_bitmap_bits, MENU_BITMAP_WIDTH,
                                        MENU_BITMAP_HEIGHT);
    menu_bitmap_display = display;
    return menu_bitmap;
}

void Free_Menu_Bitmap(void) {
    if (menu_bitmap && menu_bitmap_display) XFreePixmap(menu_bitmap_display, menu_bitmap);
    // Clearing both lets the next Create_Menu_Bitmap make a new pixmap and turns a second free
    // into a no-op.
    menu_bitmap = 0;
    menu_bitmap_display = NULL;
}

// The array needs room for up to seven entries from index n on.
int Chain_Form_Args(Arg *args, int n, Widget left, Widget above) {
    XtSetArg(args[n], XtNtop, XawChainTop);
    n++;
    XtSetArg(args[n], XtNbottom, XawChainTop);
    n++;
    XtSetArg(args[n], XtNleft, XawChainLeft);
    n++;
    XtSetArg(args[n], XtNright, XawChainLeft);
    n++;
    XtSetArg(args[n], XtNresizable, True);
    n++;
    if (left) {
        XtSetArg(args[n], XtNfromHoriz, left);
        n++;
    }
    if (above) {
        XtSetArg(args[n], XtNfromVert, above);
        n++;
    }
    return n;
}

Widget Create_Button_Column(Widget form, const ColumnButton *column, int count, int distance,
                            Widget *made) {
    Widget above = NULL;
    for (int i = 0; i < count; i++) {
        const ColumnButton *b = &column[i];
        // At most 11 entries are used: five chain settings, above, label, gap, menu name, bitmap
        // and sensitivity.
        Arg args[12];
        Cardinal n = Chain_Form_Args(args, 0, NULL, above);
        XtSetArg(args[n], XtNlabel, b->label);
        n++;
        if (b->wide_gap) {
            // With a distance of 4 the gap is 20 pixels.
            XtSetArg(args[n], XtNvertDistance, 5 * distance);
            n++;
        }
        Widget button;
        if (b->menu) {
            XtSetArg(args[n], XtNmenuName, b->menu);
            n++;
            XtSetArg(args[n], XtNleftBitmap, menu_bitmap);
            n++;
            if (i == count - 1) {
                XtSetArg(args[n], XtNsensitive, False);
                n++;
            }
            button = XtCreateManagedWidget(b->name, menuButtonWidgetClass, form, args, n);
        } else {
            button = XtCreateManagedWidget(b->name, commandWidgetClass, form, args, n);
            XtAddCallback(button, XtNcallback, b->callback, b->client_data);
        }
        if (made) made[i] = button;
        above = button;
    }
    // NULL when count is 0.
    return above;
}
