// The "Options" dialog of a base's VRML prototype export.
#ifndef KIVO_EXPORT_DIALOGS_VRML_PROTO_H
#define KIVO_EXPORT_DIALOGS_VRML_PROTO_H

// Same type as the toolkit's, so that callers need not include it.
typedef struct _WidgetRec *Widget;

// Shows the dialog and waits for "Do Export"; both answers 0 without a
// display.
void Ask_VRML_Options(unsigned char *solid, unsigned char *normals);
void Create_VRML_Options_Dialog(void);
void VRML_Options_Done(Widget widget, void *client_data, void *call_data);

// Makes the export of a base ask for its file and options through the file
// selector and this dialog.
void Register_VRML_Proto_Hooks(void);

#endif
