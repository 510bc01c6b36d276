#pragma once
// Texts of the emulated machine are bytes with lines ended by CR, shown as
// UTF-8 or Mac OS Roman as text/MacRoman.h decides.

#include <QString>

#include <optional>
#include <string>

#include "core/MacTypes.h"

namespace qtui {

// The bytes as Unicode, read as UTF-8 when they are valid UTF-8, else as
// Mac OS Roman; CR and CR LF end lines.
QString fromMacText(const std::string& bytes);
// The bytes as Mac OS Roman; CR and CR LF end lines.
QString fromMacRoman(const std::string& bytes);
// The Mac OS Roman byte of a character, or nothing when it has none.
std::optional<UInt8> toMacRoman(QChar character);

} // namespace qtui
