#pragma once
// The pieces of a text between its separators, empty ones left out:
// the names of a path ("/a//b" gives a, b), the entries of a list.

#include <string>
#include <vector>

namespace platform {

inline std::vector<std::string> piecesOf(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

} // namespace platform
