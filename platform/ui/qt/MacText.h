#pragma once
// Texts of the emulated machine as Qt shows them: the bytes read as
// ui/MacText.h says (UTF-8 when valid, else Mac OS Roman; CR and CR LF end
// lines).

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
