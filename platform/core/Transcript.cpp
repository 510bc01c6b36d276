/*
 * Writes event lines prefixed with the process ID, and quotes texts inside events so that a line
 * end or control byte in a text cannot split or garble a line.
 */
#include "core/Transcript.h"

#include <unistd.h>

#include <cstdio>

#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "core/LockedAppend.h"

namespace platform {

std::string Transcript::quote(const std::string& text)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            // Other control bytes become \x and two hex digits, so byte 1 gives \x01; byte 127 and
            // above pass unchanged.
            if (c < 32) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                quoted += escape;
            } else {
                quoted += char(c);
            }
        }
    }
    return quoted + "\"";
}

void Transcript::write(const std::string& event)
{
    std::string line = std::to_string(::getpid()) + " " + event;
    int handed = HandedFiles::descriptor("transcript");
    std::string path = Environment::transcript();
    // A handed descriptor is used before the path; with neither, the event is dropped and nothing
    // is reported.
    int error = handed >= 0 ? appendLocked(handed, line) : path.empty() ? 0 : appendLocked(path, line);
    if (error != 0)
        reportUnwritable("transcript", error);
}

} // namespace platform
