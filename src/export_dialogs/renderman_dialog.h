// The RenderMan back end's "Image Filename" dialog: the name of the picture
// the renderer is to write, asked before anything goes into the RIB file.
#ifndef KIVO_EXPORT_DIALOGS_RENDERMAN_DIALOG_H
#define KIVO_EXPORT_DIALOGS_RENDERMAN_DIALOG_H

// Same types as the toolkit's, so that callers need not include it.
typedef struct _WidgetRec *Widget;
typedef union _XEvent XEvent;

// The name the user confirmed (owned by the dialog's widget; use it at once),
// or NULL after Cancel or when there is no display to ask on.
const char *Ask_RenderMan_Image_Name(const char *rib_name);
// "Done" (client data 1) and "Cancel" (0).
void RenderMan_File_Button(Widget widget, void *client_data, void *call_data);
// Return in the text field: "Done".
void Renderman_File_Action(Widget widget, XEvent *event, char **params, unsigned int *num_params);
// The dialog's shell, NULL until it is first shown (for tests).
Widget RenderMan_File_Shell_Widget(void);

// Makes the RenderMan export ask through this dialog.
void Register_RenderMan_Dialog_Hooks(void);

#endif
