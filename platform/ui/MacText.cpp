#include "ui/MacText.h"

namespace macText {

namespace {

// Mac OS Roman 0x80 to 0xFF.
constexpr char16_t upperHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7,
    0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5,
    0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9,
    0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248,
    0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7,
    0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD,
    0x02DB, 0x02C7,
};

// The length of the UTF-8 sequence that starts with this byte, or 0 when
// no sequence starts with it.
std::size_t sequenceLength(UInt8 lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the bytes from `at` hold one whole, shortest-form UTF-8 character
// of a Unicode scalar value.
bool wholeCharacterAt(const std::string& bytes, std::size_t at, std::size_t length)
{
    if (at + length > bytes.size())
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((UInt8(bytes[at + i]) & 0xC0) != 0x80)
            return false;
    }
    auto lead = UInt8(bytes[at]);
    auto second = UInt8(length > 1 ? bytes[at + 1] : 0);
    if (lead == 0xE0 && second < 0xA0)
        return false; // overlong
    if (lead == 0xED && second >= 0xA0)
        return false; // a surrogate
    if (lead == 0xF0 && second < 0x90)
        return false; // overlong
    if (lead == 0xF4 && second >= 0x90)
        return false; // beyond U+10FFFF
    return true;
}

bool isValidUtf8(const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = sequenceLength(UInt8(bytes[at]));
        if (length == 0 || !wholeCharacterAt(bytes, at, length))
            return false;
        at += length;
    }
    return true;
}

// The bytes without a UTF-8 sequence cut short at their end: a text set as
// a length-prefixed string is cut at 255 bytes, which may fall inside a
// character. A text of another length is taken as it is.
std::string withoutCutCharacter(const std::string& bytes)
{
    constexpr std::size_t kLengthPrefixedLimit = 255;
    if (bytes.size() != kLengthPrefixedLimit)
        return bytes;
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        auto byte = UInt8(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead byte
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
    }
    return bytes;
}

void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    } else {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
}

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
        if (at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
    }
    return result;
}

} // namespace

std::string toUtf8(const std::string& bytes)
{
    std::string whole = withoutCutCharacter(bytes);
    if (!isValidUtf8(whole))
        return macRomanToUtf8(bytes);
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (whole.starts_with(byteOrderMark))
        whole.erase(0, byteOrderMark.size());
    return withLineFeeds(whole);
}

std::string macRomanToUtf8(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        appendUtf8(text, UInt8(byte) < 0x80 ? char32_t(UInt8(byte)) : char32_t(upperHalf[UInt8(byte) - 0x80]));
    return withLineFeeds(text);
}

std::optional<UInt8> toMacRoman(char32_t character)
{
    if (character < 0x80)
        return UInt8(character);
    for (int index = 0; index < 128; ++index) {
        if (upperHalf[index] == character)
            return UInt8(0x80 + index);
    }
    return std::nullopt;
}

} // namespace macText
