#pragma once
// Texts of the emulated machine are bytes with lines ended by CR. Files
// written on a Mac hold Mac OS Roman; files written elsewhere today hold
// UTF-8. A text that is valid UTF-8 is shown as UTF-8, any other as Mac OS
// Roman: a Mac OS Roman text with letters beyond ASCII is almost never valid
// UTF-8, so the two are told apart by the bytes alone. Every backend that
// shows a text shows it through these.

#include <optional>
#include <string>

#include "core/MacTypes.h"

namespace macText {

// The bytes as UTF-8 with lines ended by LF: read as UTF-8 when they are
// valid UTF-8 (without the byte-order mark some editors put first), else as
// Mac OS Roman; CR and CR LF end lines.
std::string toUtf8(const std::string& bytes);
// The bytes read as Mac OS Roman, as UTF-8; CR and CR LF end lines.
std::string macRomanToUtf8(const std::string& bytes);
// The Mac OS Roman byte of a character, or nothing when it has none.
std::optional<UInt8> toMacRoman(char32_t character);

} // namespace macText
