/*
 * Converts Mac OS Roman bytes to UTF-8, and decides whether a text's bytes are to be read as UTF-8
 * instead. readAsUtf8 turns away plain ASCII, drops a character cut at the length-prefixed limit,
 * then checks the rest with firstNonUtf8Byte, which steps one character at a time through
 * characterLength. utf8FromMacRoman maps each byte through macRomanCharacter and writes it as one
 * to three UTF-8 bytes. No state is shared between calls.
 */
#include "text/MacRoman.h"

namespace platform {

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

constexpr std::size_t lengthPrefixedLimit = 255;

bool isAscii(const std::string& bytes)
{
    for (char byte : bytes) {
        if (UInt8(byte) >= 0x80)
            return false;
    }
    return true;
}

bool isContinuation(UInt8 byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed character at the start of bytes[at...], or
// 0 when there is none there.
std::size_t characterLength(const std::string& bytes, std::size_t at)
{
    // Bytes past the end read as 0, which fails every range check, so a character running off the
    // end gives 0 instead of a read out of bounds.
    auto byte = [&](std::size_t offset) { return at + offset < bytes.size() ? UInt8(bytes[at + offset]) : UInt8(0); };
    UInt8 lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The second byte's range rules out overlong forms, surrogates and
    // characters past U+10FFFF.
    UInt8 low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Example: after lead 0xE0 the second byte must be at least 0xA0, so the overlong E0 80 80
        // gives 0; after lead 0xED it may be at most 0x9F, which excludes surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t offset = 2; offset < length; ++offset) {
        if (!isContinuation(byte(offset)))
            return 0;
    }
    return length;
}

// The bytes without a character cut short at the end of a text of the
// length-prefixed limit.
std::string withoutCutCharacter(const std::string& bytes)
{
    if (bytes.size() != lengthPrefixedLimit)
        return bytes;
    // Walks back over up to three continuation bytes to a lead. Example: a text ending in F0 9F
    // finds the lead at back 2, estimates length 4 > 2, and drops both bytes. A complete last
    // character has length equal to back and is kept. The lead is only estimated here; validation
    // comes later.
    for (std::size_t back = 1; back <= 3; ++back) {
        auto byte = UInt8(bytes[bytes.size() - back]);
        if (isContinuation(byte))
            continue; // look further back for the lead byte
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
    }
    return bytes;
}

} // namespace

char16_t macRomanCharacter(UInt8 byte)
{
    // Bytes below 0x80 map to themselves; the rest index the table from 0.
    return byte < 0x80 ? char16_t(byte) : upperHalf[byte - 0x80];
}

std::string utf8FromMacRoman(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        char16_t c = macRomanCharacter(UInt8(byte));
        // A char16_t never exceeds 0xFFFF, so three bytes always suffice. Example: 0xE9 gives
        // 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xE0 | (c >> 12));
            text += char(0x80 | ((c >> 6) & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::optional<std::size_t> firstNonUtf8Byte(const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = characterLength(bytes, at);
        // A malformed character reports the offset of its lead byte.
        if (length == 0)
            return at;
        at += length;
    }
    return std::nullopt;
}

std::optional<std::string> readAsUtf8(const std::string& bytes)
{
    if (isAscii(bytes))
        return std::nullopt;
    // The cut tail is dropped before validation, so the bytes returned are the shortened ones.
    std::string whole = withoutCutCharacter(bytes);
    if (firstNonUtf8Byte(whole))
        return std::nullopt;
    return whole;
}

} // namespace platform
