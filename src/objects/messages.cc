#include "objects/messages.h"

#include <stdio.h>
#include <string.h>

#include "objects/program_exit.h"

static ErrorPresenter error_presenter = NULL;

void Set_Error_Presenter(ErrorPresenter presenter) { error_presenter = presenter; }

void Popup_Error(const char *message, Widget, const char *title) {
    if (!message) message = "";
    if (!title) title = "Error";
    if (!error_presenter || Popups_Suppressed()) {
        fprintf(stderr, "%s: %s\n", title, message);
        return;
    }
    error_presenter(message, title);
}

const char *Error_String(int error_number) {
    if (error_number < 0) return "";
    return strerror(error_number);  // "Unknown error N" for numbers the table lacks
}
