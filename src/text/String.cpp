/*
 * Implements String on one heap buffer per object. init allocates it at 256 bytes, so buffer is
 * never null. assign and operator+= grow it to the next multiple of 256 above the size needed,
 * copying before the old buffer is freed. The length-prefixed form lives in a second buffer, made
 * on the first getPascalStr call and freed with the string. The free functions at the end cut
 * texts into tokens and lines for the INI reader.
 */
#include "text/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "log/XPel.h"
#include "text/TextUtils.h"
#include "text/TextPieces.h"

namespace {

constexpr int kBlock = 256;
constexpr int kFormatArea = 1024;
constexpr int kMaxPrefixedLength = 255;

// The platform's case mapping takes a 16-bit count: long texts go in pieces.
template <typename Mapping>
void mapInPieces(char* text, int length, Mapping mapping)
{
    // 0x7FFF is the largest count an SInt16 holds: 70000 bytes are mapped as 32767, 32767 and
    // 2466.
    constexpr int kPiece = 0x7FFF;
    for (int done = 0; done < length; done += kPiece) {
        int piece = length - done < kPiece ? length - done : kPiece;
        mapping(text + done, SInt16(piece), SInt16(-1));
    }
}

} // namespace

int String::grownCapacity(int needed)
{
    // The result is always above needed: 300 gives 512, and 256 also gives 512.
    return (needed / kBlock + 1) * kBlock;
}

void String::init()
{
    prefixedBuffer = nullptr;
    buffer = new char[kBlock];
    buffer[0] = '\0';
    capacity = kBlock;
}

String::String()
{
    init();
}

String::String(const char* text)
{
    init();
    assign(text);
}

String::String(const unsigned char (&text)[256])
{
    init();
    assignPrefixed(text);
}

String::String(const unsigned char* text)
{
    // A null pointer leaves the string empty.
    init();
    if (text)
        assignPrefixed(text);
}

String::String(const String& other)
{
    // Only the characters are copied: the copy gets its own 256-byte buffer and no prefixed form
    // until asked.
    init();
    assign(other.buffer);
}

String::~String()
{
    delete[] buffer;
    delete[] prefixedBuffer;
}

void String::assignPrefixed(const unsigned char* text)
{
    char workArea[256];
    // The length byte is at most 255, so the characters and the zero byte fit the 256-byte work
    // area.
    std::memcpy(workArea, text + 1, text[0]);
    workArea[text[0]] = '\0';
    assign(workArea);
}

void String::assign(const char* text)
{
    // Null empties the string but keeps its capacity.
    if (!text) {
        buffer[0] = '\0';
        return;
    }
    int needed = int(std::strlen(text)) + 1;
    if (needed > capacity) {
        // The text may lie inside the old buffer: copy before releasing it.
        char* grown = new char[grownCapacity(needed)];
        std::memcpy(grown, text, needed);
        delete[] buffer;
        buffer = grown;
        capacity = grownCapacity(needed);
        return;
    }
    // memmove, since text may point inside this buffer, as when a string is assigned a tail of
    // itself.
    std::memmove(buffer, text, needed);
}

String& String::operator=(const char* text)
{
    assign(text);
    return *this;
}

String& String::operator=(const String& other)
{
    assign(other.buffer);
    return *this;
}

String& String::operator+=(const char* text)
{
    if (!text)
        return *this;
    int length = getLength();
    int added = int(std::strlen(text));
    int needed = length + added + 1;
    if (needed > capacity) {
        char* grown = new char[grownCapacity(needed)];
        // Both the old characters and the added text are copied before the old buffer goes, so
        // appending a string to itself still works when it grows.
        std::memcpy(grown, buffer, length);
        std::memcpy(grown + length, text, added + 1);
        delete[] buffer;
        buffer = grown;
        capacity = grownCapacity(needed);
        return *this;
    }
    // memmove covers a text that overlaps the buffer, as in s += s.
    std::memmove(buffer + length, text, added + 1);
    return *this;
}

String String::operator+(const char* text) const
{
    String result(*this);
    result += text;
    return result;
}

void String::format(const char* fmt, ...)
{
    char workArea[kFormatArea];
    va_list arguments;
    va_start(arguments, fmt);
    // A null format gives an empty string; a longer result is cut by vsnprintf at 1023 characters.
    if (fmt)
        std::vsnprintf(workArea, sizeof workArea, fmt, arguments);
    else
        workArea[0] = '\0';
    va_end(arguments);
    assign(workArea);
}

void String::makeUpper()
{
    mapInPieces(buffer, getLength(), UppercaseText);
}

void String::makeLower()
{
    mapInPieces(buffer, getLength(), LowercaseText);
}

void String::trim()
{
    int leading = 0;
    // Leading white space is dropped by moving the rest, its zero byte included, to the front.
    // Trailing white space is then overwritten with zeros from the end: "  ab \n" becomes "ab".
    while (isWhiteSpace(buffer[leading]))
        ++leading;
    std::memmove(buffer, buffer + leading, std::strlen(buffer + leading) + 1);
    for (int last = getLength() - 1; last >= 0 && isWhiteSpace(buffer[last]); --last)
        buffer[last] = '\0';
}

int String::getLength() const
{
    return int(std::strlen(buffer));
}

char String::operator[](int index) const
{
    // An index out of range throws instead of reading past the text; on an empty string every
    // index throws.
    if (index < 0 || index >= getLength())
        throw XPel("Invalid string index");
    return buffer[index];
}

bool String::operator==(const char* text) const
{
    // A null text compares like an empty one.
    return std::strcmp(buffer, text ? text : "") == 0;
}

unsigned char* String::getPascalStr()
{
    // The buffer is made once and reused, which keeps the returned pointer the same for the
    // string's life.
    if (!prefixedBuffer)
        prefixedBuffer = new unsigned char[256];
    int length = getLength();
    // A 300-character string gives a length byte of 255 and its first 255 characters, with no zero
    // byte after them.
    if (length > kMaxPrefixedLength)
        length = kMaxPrefixedLength;
    prefixedBuffer[0] = static_cast<unsigned char>(length);
    std::memcpy(prefixedBuffer + 1, buffer, length);
    // The zero byte after the characters fits while the text is shorter than 255.
    if (length < kMaxPrefixedLength)
        prefixedBuffer[length + 1] = '\0';
    return prefixedBuffer;
}

bool String::isWhiteSpace(char c)
{
    // Only tab, LF, CR and space count, so trim keeps vertical tabs and form feeds.
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

void getStrTokens(std::vector<String>& tokens, const char* text)
{
    for (const std::string& piece : splitAtRuns(text, ','))
        tokens.emplace_back(piece.c_str());
}

bool readLineFromBuf(String* line, const char* data, int length, int* position)
{
    int start = *position;
    if (start >= length)
        return true;
    int end = start;
    // The line runs to its first CR or LF. Text with neither left is no complete line, and the
    // caller takes that remainder itself.
    while (end < length && data[end] != '\n' && data[end] != '\r')
        ++end;
    if (end >= length)
        return true;

    // The two checks, in this order, take at most two more bytes of the line end. "\n\r\n" goes as
    // one end, while "\r\n\r" leaves its last CR to end an empty line. Example: "a\r\nb\n" gives
    // "a" with position 3, then "b" with position 5.
    int last = end;
    if (last < length - 1 && data[last] == '\n' && data[last + 1] == '\r')
        ++last;
    if (last < length - 1 && data[last] == '\r' && data[last + 1] == '\n')
        ++last;

    String text;
    text.assign(std::string(data + start, end - start).c_str());
    text.trim();
    *line = text;
    *position = last + 1;
    return false;
}
