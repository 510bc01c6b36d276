#pragma once
// Texts of the emulated machine are bytes. Files written on a Mac hold Mac
// OS Roman; files written elsewhere today hold UTF-8. A text that is valid
// UTF-8 (and not plain ASCII, which both read alike) is read as UTF-8, any
// other as Mac OS Roman: a Mac OS Roman text with letters beyond ASCII is
// almost never valid UTF-8, so the two are told apart by the bytes alone.
// The windows and the bundle builder decide with these same functions.

#include <cstddef>
#include <optional>
#include <string>

#include "core/MacTypes.h"

namespace platform {

// The Unicode character of a Mac OS Roman byte.
char16_t macRomanCharacter(UInt8 byte);
// The bytes read as Mac OS Roman, written as UTF-8.
std::string utf8FromMacRoman(const std::string& bytes);

// The offset of the first byte that does not belong to a well-formed UTF-8
// character (overlong forms, surrogates and characters past U+10FFFF are
// not), or nothing when every byte does.
std::optional<std::size_t> firstNonUtf8Byte(const std::string& bytes);

// The UTF-8 bytes a text is read as, or nothing when it is read as Mac OS
// Roman. A text set as a length-prefixed string is cut at 255 bytes, which
// may fall inside a character: such a cut character at the end of a text of
// 255 bytes is left out instead of making the whole text Mac OS Roman.
std::optional<std::string> readAsUtf8(const std::string& bytes);

} // namespace platform
