/*
 * Sends error text to the presenter held in model_hooks, or to standard error when none is
 * registered or popups are suppressed, and bounds names quoted in messages. Popup_Error picks one
 * destination, while Report_File_Error writes to standard error first and may show a popup too.
 */
#include "objects/messages.h"

#include <stdio.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/program_exit.h"

void Set_Error_Presenter(ErrorPresenter presenter) { model_hooks.error_presenter = presenter; }

void Popup_Error(const char *message, Widget, const char *title) {
    if (!message) message = "";
    if (!title) title = "Error";
    if (!model_hooks.error_presenter || Popups_Suppressed()) {
        fprintf(stderr, "%s: %s\n", title, message);
        return;
    }
    model_hooks.error_presenter(message, title);
}

const char *Error_String(int error_number) {
    if (error_number < 0) return "";
    return strerror(error_number);  // "Unknown error N" for numbers the table lacks
}

void Report_File_Error(const char *message) {
    if (!message) message = "";
    fprintf(stderr, "%s\n", message);
    if (model_hooks.error_presenter && !Popups_Suppressed())
        model_hooks.error_presenter(message, "Error");
}

MessageName Message_Name(const char *name) {
    MessageName shown;
    if (!name) name = "";
    // Looking at no more than 301 bytes is enough to tell a name that fits from a longer one.
    size_t length = strnlen(name, MESSAGE_NAME_LIMIT + 1);
    if (length <= MESSAGE_NAME_LIMIT) {
        memcpy(shown.text, name, length + 1);
        return shown;
    }
    // Cut at a character's start, so a cut UTF-8 name shows no broken byte.
    length = MESSAGE_NAME_LIMIT;
    while (length > 0 && ((unsigned char)name[length] & 0xC0) == 0x80) length--;
    memcpy(shown.text, name, length);
    // The four bytes include the terminator, so a cut at 300 fills text exactly.
    memcpy(shown.text + length, "...", 4);
    return shown;
}
