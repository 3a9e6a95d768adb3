// Messages for the user. The model reports an error through Popup_Error; the
// floor above registers the presenter that shows it in a dialog. Until one is
// registered (and whenever popups are suppressed, see utils.h) the message
// goes to standard error as "<title>: <message>".
#ifndef KIVO_OBJECTS_MESSAGES_H
#define KIVO_OBJECTS_MESSAGES_H

// Same type as the toolkit's, so the model need not include it.
typedef struct _WidgetRec *Widget;

// Shows the message; returns once the user has acknowledged it.
typedef void (*ErrorPresenter)(const char *message, const char *title);
// NULL: back to standard error.
void Set_Error_Presenter(ErrorPresenter presenter);

// Shows the message under the title (NULL: "Error"); a NULL message is empty.
// The widget argument is not used.
void Popup_Error(const char *message, Widget widget, const char *title);

// The system's message for an errno value ("" for a negative one).
const char *Error_String(int error_number);

#endif
