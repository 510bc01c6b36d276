/*
 * Small parsing helpers that walk a zero-terminated or counted text once with a cursor and keep no
 * state between calls.
 */
#include "text/TextPieces.h"

#include <limits>

std::vector<std::string> splitAtRuns(const char* text, char separator)
{
    std::vector<std::string> pieces;
    if (!text)
        return pieces;
    const char* cursor = text;
    // Each pass skips a run of separators, then takes the characters up to the next one. ",a,,b,"
    // gives "a" and "b"; a text of separators only gives no piece.
    while (*cursor) {
        while (*cursor == separator)
            ++cursor;
        const char* start = cursor;
        while (*cursor && *cursor != separator)
            ++cursor;
        if (cursor != start)
            pieces.emplace_back(start, cursor);
    }
    return pieces;
}

bool readLeadingInt(const char* text, int* value)
{
    if (!text)
        return false;
    const char* cursor = text;
    // Skips space and tab through carriage return, the C locale's white space. Only one sign is
    // taken: "-5" and "+5" read, "- 5" and "--5" do not, and value is untouched on false.
    while (*cursor == ' ' || (*cursor >= '\t' && *cursor <= '\r'))
        ++cursor;
    bool negative = *cursor == '-';
    if (*cursor == '-' || *cursor == '+')
        ++cursor;
    if (*cursor < '0' || *cursor > '9')
        return false;
    constexpr long long kLimit = 1LL << 31;
    long long magnitude = 0;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        // Digits past 2^31 are still consumed but no longer added, so magnitude cannot overflow.
        // "-2147483648" gives exactly INT_MIN, and "2147483648" saturates at INT_MAX.
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (*cursor - '0');
    }
    if (negative)
        *value = magnitude >= kLimit ? std::numeric_limits<int>::min() : int(-magnitude);
    else
        *value = magnitude >= kLimit ? std::numeric_limits<int>::max() : int(magnitude);
    return true;
}

int byteOrderMarkLength(const char* data, long length)
{
    // The length is checked first, so a text shorter than three bytes is never read beyond its
    // end.
    return length >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF' ? 3 : 0;
}
