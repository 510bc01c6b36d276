/*
 * Shows a printf-style message in a note alert, with the other three alert parameters left empty.
 */
#include "log/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ui/Dialogs.h"

void messageBox(const char* fmt, ...)
{
    char workArea[1024];
    va_list arguments;
    va_start(arguments, fmt);
    if (fmt)
        std::vsnprintf(workArea, sizeof workArea, fmt, arguments);
    else
        workArea[0] = '\0';
    va_end(arguments);
    // A Pascal string holds at most 255 bytes: a 300-byte message is cut here to 255, and its
    // length byte is then 255.
    workArea[255] = '\0';

    Str255 text;
    size_t length = std::strlen(workArea);
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, workArea, length);
    const unsigned char empty[1] = {0};
    ParamText(text, empty, empty, empty);
    NoteAlert(130, nullptr);
}
