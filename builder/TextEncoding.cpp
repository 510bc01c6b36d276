/*
 * Takes the bytes of the vendor's text files as the installer would and warns where that differs
 * from what a vendor may expect. textFileAsRead runs first on a file's raw bytes. It rejects
 * UTF-16 and strips a UTF-8 byte-order mark. The two checks then run on the parsed Strings.ini and
 * on the licence. Each finds the first byte that is not UTF-8. When readAsUtf8 rejects the text,
 * the warning quotes the text just before that byte and the text as Mac OS Roman shows it.
 */
#include "builder/TextEncoding.h"

#include <cstdio>

#include "text/MacRoman.h"
#include "text/TextPieces.h"

namespace {

// At most this many bytes of the line before a bad byte are quoted.
constexpr std::size_t contextLength = 24;

std::string hexByte(char byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(static_cast<unsigned char>(byte)));
    return text;
}

// "byte 0xE9 after "...demand"": the byte at `at` of text, which is not
// UTF-8, and the text before it on its line, which is.
std::string badByteAt(const std::string& text, std::size_t lineStart, std::size_t at)
{
    // Example: with lineStart 0 and the bad byte at 40, start is 16, so 24 bytes are quoted behind
    // an ellipsis. With the bad byte at 10, start is 0 and all 10 bytes show.
    std::size_t start = at - lineStart > contextLength ? at - contextLength : lineStart;
    // Stepping past continuation bytes keeps the cut from splitting a multi-byte UTF-8 character.
    while (start < at && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        ++start; // begin on a whole character
    std::string before = text.substr(start, at - start);
    if (before.empty())
        return "byte " + hexByte(text[at]) + " at its start";
    return "byte " + hexByte(text[at]) + " after \"" + (start > lineStart ? "..." : "") + before + "\"";
}

bool isUtf16Mark(const std::string& bytes)
{
    // The mark is accepted in either byte order.
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

// The line (from 1) of the byte at `at`, and where that line starts. Lines
// end at LF, CR or CR LF.
std::pair<int, std::size_t> lineOf(const std::string& text, std::size_t at)
{
    int line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < at; ++i) {
        bool ends = text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
        if (ends) {
            ++line;
            start = i + 1;
        }
    }
    return {line, start};
}

const char* const saveAsUtf8 = "; save the file as UTF-8 unless that is meant";

} // namespace

std::optional<std::string> textFileAsRead(const std::string& bytes, const std::string& file, BuildMessages& messages)
{
    if (isUtf16Mark(bytes)) {
        messages.error(file, 1, "the file is saved as UTF-16, which the installer cannot read: save it as UTF-8");
        return std::nullopt;
    }
    // The result is the length of a UTF-8 mark, or 0 when there is none; with 0 the bytes pass
    // unchanged.
    int mark = byteOrderMarkLength(bytes.data(), long(bytes.size()));
    if (mark == 0)
        return bytes;
    messages.warning(file, 1, "the file begins with a UTF-8 byte-order mark, which the installer reads as nothing; "
                              "the bundle gets the file without it");
    // The mark only draws a warning; the read still succeeds, with the mark's bytes dropped.
    return bytes.substr(std::size_t(mark));
}

void checkTextEncodings(const IniDocument& texts, const std::string& file, BuildMessages& messages)
{
    for (const IniSection& section : texts.sections) {
        // Only the first section of a name is read, so only it is checked.
        if (texts.section(section.name) != &section)
            continue; // a second section of a name is never read
        for (const IniEntry& entry : section.entries) {
            std::optional<std::size_t> bad = platform::firstNonUtf8Byte(entry.value);
            // No warning is given when there is no bad byte, or when readAsUtf8 still accepts the
            // value.
            if (!bad || platform::readAsUtf8(entry.value))
                continue;
            // Each value is quoted as a line of its own that starts at offset 0.
            messages.warning(file, entry.line, entry.key + " is not UTF-8 (" + badByteAt(entry.value, 0, *bad) +
                                                   "), so the installer shows it in Mac OS Roman: \"" +
                                                   platform::utf8FromMacRoman(entry.value) + "\"" + saveAsUtf8);
        }
    }
}

void checkLicenceEncoding(const std::string& licence, const std::string& file, BuildMessages& messages)
{
    std::optional<std::size_t> bad = platform::firstNonUtf8Byte(licence);
    if (!bad || platform::readAsUtf8(licence))
        return;
    // The licence is read as one text, so it gets one warning, at the line of its first bad byte.
    auto [line, start] = lineOf(licence, *bad);
    std::size_t end = licence.find_first_of("\r\n", start);
    // On the last line no line end is found, and npos as the length takes the rest of the text.
    std::string shown = platform::utf8FromMacRoman(licence.substr(start, end == std::string::npos ? end : end - start));
    messages.warning(file, line, "the licence is not UTF-8 (" + badByteAt(licence, start, *bad) +
                                     "), so the installer shows all of it in Mac OS Roman; this line shows as \"" +
                                     shown + "\"" + saveAsUtf8);
}
