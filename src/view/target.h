// Three small dialogs: the size of a window's view ("Image Size" / "View
// Size"), the choice of target renderer, and the version notice.
#ifndef KIVO_VIEW_TARGET_H
#define KIVO_VIEW_TARGET_H

#include <X11/Intrinsic.h>

struct WindowInfo;

// The image-size fields' buffers (16 bytes; the fields take 10 characters).
#define IMAGE_SIZE_BUFFER 16
#define IMAGE_SIZE_FIELD_LENGTH 10

// Client data: the WindowInfo whose view is resized.
void Image_Size_Callback(Widget widget, XtPointer window, XtPointer call_data);
// Modal: returns once a target has been chosen.
void Target_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Version_Notice_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// The image-size dialog's buttons.
void Image_Size_Done(Widget widget, XtPointer client_data, XtPointer call_data);
void Image_Size_Fit(Widget widget, XtPointer client_data, XtPointer call_data);
void Image_Size_Cancel(Widget widget, XtPointer client_data, XtPointer call_data);
// A target toggle (client data: its target number).
void Target_Toggle_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// A view dimension typed into a field: 1 with the value in 1..65535, else 0.
int Parse_View_Dimension(const char *text, unsigned short *value);

// The first line of the version notice.
extern const char version_notice_text[];

// The dialogs' shells ("imageSize", "Target", "copyrightShell"), NULL until
// built (the notice also after it is closed).
Widget Image_Size_Shell(void);
Widget Target_Shell(void);
Widget Version_Notice_Shell(void);
// The image-size fields' buffers, for tests.
char *Image_Size_Width_Buffer(void);
char *Image_Size_Height_Buffer(void);
// Forgets the dialogs (for tests that rebuild the toolkit between cases).
void Target_Reset(void);

#endif
