#pragma once
// Texts as a terminal shows them: wide characters, each one or two cells
// wide, wrapped at blanks to a width and cut with an ellipsis where a box
// is too small for them.

#include <string>
#include <vector>

namespace textui {

// UTF-8 (as ui/MacText.h gives it) as wide characters. A control character
// other than the line feed shows as a blank.
std::wstring wide(const std::string& utf8);
// Wide characters as UTF-8.
std::string utf8(const std::wstring& text);

// The cells the text takes on one line.
int cellWidth(const std::wstring& text);

// The text in lines of at most width cells: each line feed starts a line,
// lines break at blanks, a word longer than a line is broken where it must.
std::vector<std::wstring> wrap(const std::wstring& text, int width);
// The text wrapped to width in at most height lines; when it needs more, the
// last line shown ends in an ellipsis.
std::vector<std::wstring> fit(const std::wstring& text, int width, int height);
// The text on one line of at most width cells, cut at its end with an ellipsis.
std::wstring cutEnd(const std::wstring& text, int width);
// The text on one line of at most width cells, cut in its middle with an
// ellipsis (a path keeps its beginning and its name).
std::wstring cutMiddle(const std::wstring& text, int width);

} // namespace textui
