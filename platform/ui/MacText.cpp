/*
 * Converts the emulated machine's text bytes to UTF-8 with LF line ends. It reads the bytes as
 * UTF-8 when they decode as UTF-8 and as Mac OS Roman otherwise, and it also maps a character back
 * to its Mac OS Roman byte.
 */
#include "ui/MacText.h"

#include "text/MacRoman.h"

namespace macText {

namespace {

// CR and CR LF as the one line end LF.
std::string withLineFeeds(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r') {
            result += text[at];
            continue;
        }
        result += '\n';
        // A CR followed by LF yields one LF: for "a\r\nb" the CR emits '\n' and the index skips
        // the LF, giving "a\nb".
        if (at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
    }
    return result;
}

} // namespace

std::string toUtf8(const std::string& bytes)
{
    std::optional<std::string> utf8 = platform::readAsUtf8(bytes);
    if (!utf8)
        return macRomanToUtf8(bytes);
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (utf8->starts_with(byteOrderMark))
        utf8->erase(0, byteOrderMark.size());
    return withLineFeeds(*utf8);
}

std::string macRomanToUtf8(const std::string& bytes)
{
    return withLineFeeds(platform::utf8FromMacRoman(bytes));
}

std::optional<UInt8> toMacRoman(char32_t character)
{
    if (character < 0x80)
        return UInt8(character);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (platform::macRomanCharacter(UInt8(byte)) == character)
            return UInt8(byte);
    }
    return std::nullopt;
}

} // namespace macText
