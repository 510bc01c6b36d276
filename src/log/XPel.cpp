/*
 * Formats the exception's message like printf, cut to fit message; a null fmt leaves it empty.
 */
#include "log/XPel.h"

#include <cstdarg>
#include <cstdio>

XPel::XPel(const char* fmt, ...)
{
    va_list arguments;
    va_start(arguments, fmt);
    if (fmt)
        std::vsnprintf(message, sizeof message, fmt, arguments);
    else
        message[0] = '\0';
    va_end(arguments);
}
