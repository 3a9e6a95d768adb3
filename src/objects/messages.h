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

// A message to the user about a file: on standard error (the message and a
// line end) and, while a presenter is registered and popups are not
// suppressed, also in a popup under the title "Error".
void Report_File_Error(const char *message);

// A name or token from a file or the user, as a message shows it: at most
// MESSAGE_NAME_LIMIT characters of it, and "..." after a longer one, so
// that no input makes a message longer than a bounded amount. Used as
// Message_Name(name).text inside the call that prints it.
#define MESSAGE_NAME_LIMIT 300
struct MessageName {
    char text[MESSAGE_NAME_LIMIT + 4];
};
// NULL gives "".
MessageName Message_Name(const char *name);

#endif
