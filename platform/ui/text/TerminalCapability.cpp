/*
 * Copies a terminfo string without its "$<...>" delays, skipping each one up to its '>'. A "$<"
 * without a closing '>' stays as it is, and absent or non-string capabilities give "".
 */
#include "ui/text/TerminalCapability.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace textui {

std::string terminalCapability(const char* name)
{
    const char* value = tigetstr(name);
    if (!value || value == reinterpret_cast<char*>(-1))
        return "";
    std::string text;
    for (const char* at = value; *at; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            if (const char* end = std::strchr(at, '>')) {
                at = end;
                continue;
            }
        }
        text += *at;
    }
    return text;
}

} // namespace textui
