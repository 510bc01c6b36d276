/*
 * Measures, converts, wraps and cuts wide-character text by terminal cells. Widths come from
 * wcwidth, and a character it cannot measure counts as one cell. wrap splits the text at line
 * feeds and packs each paragraph's words into lines. fit, cutEnd and cutMiddle use head and tail
 * to keep a part of the text and add an ellipsis.
 */
#include "ui/text/CellText.h"

#include <cwchar>

namespace textui {

namespace {

constexpr wchar_t ellipsis = L'\u2026';

int widthOf(wchar_t character)
{
    // Zero-width characters stay at 0; only the unmeasurable -1 becomes 1.
    int width = ::wcwidth(character);
    return width < 0 ? 1 : width;
}

// The longest start of text that takes at most width cells.
std::wstring head(const std::wstring& text, int width)
{
    std::wstring result;
    int used = 0;
    for (wchar_t character : text) {
        // The start stops at the first character that overflows. For example, "ab" followed by a
        // two-cell character in width 3 gives "ab".
        used += widthOf(character);
        if (used > width)
            break;
        result += character;
    }
    return result;
}

// The longest end of text that takes at most width cells.
std::wstring tail(const std::wstring& text, int width)
{
    std::wstring result;
    int used = 0;
    for (auto character = text.rbegin(); character != text.rend(); ++character) {
        used += widthOf(*character);
        if (used > width)
            break;
        // Built from the end, each character is inserted in front of those already kept.
        result.insert(result.begin(), *character);
    }
    return result;
}

std::wstring withoutTrailingBlanks(std::wstring line)
{
    while (!line.empty() && line.back() == L' ')
        line.pop_back();
    return line;
}

void wrapParagraph(const std::wstring& paragraph, int width, std::vector<std::wstring>& lines)
{
    std::wstring line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // Words split at single blanks, so a run of blanks yields empty words and stays inside a
        // line. Only blanks at a line's end are dropped.
        std::size_t end = paragraph.find(L' ', at);
        if (end == std::wstring::npos)
            end = paragraph.size();
        std::wstring word = paragraph.substr(at, end - at);
        std::wstring candidate = line.empty() ? word : line + L' ' + word;
        if (cellWidth(candidate) <= width) {
            line = candidate;
        } else {
            if (!line.empty())
                lines.push_back(withoutTrailingBlanks(line));
            // A word longer than a whole line is broken where the line ends.
            while (cellWidth(word) > width) {
                std::wstring piece = head(word, width);
                // A character wider than the whole width gives an empty head; taking one character
                // anyway keeps the loop moving.
                if (piece.empty())
                    piece = word.substr(0, 1);
                lines.push_back(piece);
                word.erase(0, piece.size());
            }
            line = word;
        }
        at = end + 1;
    }
    // The last line is added even when empty, so an empty paragraph, a blank line, still takes a
    // row.
    lines.push_back(withoutTrailingBlanks(line));
}

} // namespace

std::wstring wide(const std::string& utf8)
{
    std::wstring text;
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[at]);
        // The sequence length comes from the lead byte alone: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, else four. The lead byte's payload bits are masked, and six bits come
        // from each following byte.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t i = 1; i < length && at + i < utf8.size(); ++i)
            code = (code << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        at += length;
        // C0 controls, DEL and C1 controls become a blank; the line feed is kept because wrap
        // splits paragraphs at it.
        bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
        text += control && code != L'\n' ? L' ' : wchar_t(code);
    }
    return text;
}

// Each character is encoded in one to four bytes, chosen by its code range.
std::string utf8(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t character : text) {
        auto code = char32_t(character);
        if (code < 0x80) {
            bytes += char(code);
        } else if (code < 0x800) {
            bytes += char(0xC0 | (code >> 6));
            bytes += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += char(0xE0 | (code >> 12));
            bytes += char(0x80 | ((code >> 6) & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        } else {
            bytes += char(0xF0 | (code >> 18));
            bytes += char(0x80 | ((code >> 12) & 0x3F));
            bytes += char(0x80 | ((code >> 6) & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

int cellWidth(const std::wstring& text)
{
    int width = 0;
    for (wchar_t character : text)
        width += widthOf(character);
    return width;
}

std::vector<std::wstring> wrap(const std::wstring& text, int width)
{
    std::vector<std::wstring> lines;
    // A width of zero or less gives no lines at all, not even for an empty text.
    if (width <= 0)
        return lines;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find(L'\n', at);
        wrapParagraph(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at), width, lines);
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    return lines;
}

std::vector<std::wstring> fit(const std::wstring& text, int width, int height)
{
    std::vector<std::wstring> lines = wrap(text, width);
    if (height <= 0)
        return {};
    if (int(lines.size()) <= height)
        return lines;
    // The last line that shows takes the rest of the text, cut to its width,
    // and ends in an ellipsis: something is left out.
    std::wstring rest = lines[std::size_t(height - 1)];
    for (std::size_t more = std::size_t(height); more < lines.size(); ++more)
        rest += L' ' + lines[more];
    lines.resize(std::size_t(height));
    // The rest is shown whole with an ellipsis added when it takes fewer than width cells;
    // otherwise it is cut to width - 1. For example, width 10 and height 2 with the lines "aaaa
    // bbbb", "cccc", "dd" give "cccc dd…".
    lines.back() = (cellWidth(rest) < width ? rest : head(rest, width - 1)) + ellipsis;
    return lines;
}

std::wstring cutEnd(const std::wstring& text, int width)
{
    if (cellWidth(text) <= width)
        return text;
    if (width <= 0)
        return {};
    // One cell is kept for the ellipsis.
    return head(text, width - 1) + ellipsis;
}

std::wstring cutMiddle(const std::wstring& text, int width)
{
    if (cellWidth(text) <= width)
        return text;
    if (width <= 0)
        return {};
    // The start gets the smaller half of the cells left after the ellipsis. For example, width 10
    // keeps 4 cells of the start and 5 of the end.
    int left = (width - 1) / 2;
    return head(text, left) + ellipsis + tail(text, width - 1 - left);
}

} // namespace textui
