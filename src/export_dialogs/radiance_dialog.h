// The Radiance options popup: it mirrors the options record of the export
// (export/radiance.h) and is asked before every Radiance export.
#ifndef KIVO_EXPORT_DIALOGS_RADIANCE_DIALOG_H
#define KIVO_EXPORT_DIALOGS_RADIANCE_DIALOG_H

// Same type as the toolkit's, so that callers need not include it.
typedef struct _WidgetRec *Widget;

// Builds the popup once (not shown); nothing without a display.
void Create_Radiance_Dialog(void);
void Radiance_Export_Callback(Widget widget, void *client_data, void *call_data);
void Radiance_Cancel_Callback(Widget widget, void *client_data, void *call_data);
// Fills the popup from the record, shows it and waits for a button; on
// "Export" the record takes the popup's values. 1 for "Export", 0 for
// "Cancel". Without a display the record is used as it stands (1).
int Ask_Radiance_Options(void);
// The popup's shell, NULL until built (for tests).
Widget Radiance_Dialog_Shell(void);

// Makes the Radiance export ask through this popup.
void Register_Radiance_Dialog_Hooks(void);

#endif
