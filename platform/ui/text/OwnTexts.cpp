/*
 * Fills the markers "^0" to "^9" in the English text with the values at those indices: {"80",
 * "24"} turn "^0 columns, ^1 rows" into "80 columns, 24 rows".
 */
#include "ui/text/OwnTexts.h"

namespace textui {

std::string ownText(const char* /*key*/, const char* english, const std::vector<std::string>& values)
{
    std::string text = english;
    for (std::size_t index = 0; index < values.size() && index < 10; ++index) {
        const std::string marker = "^" + std::to_string(index);
        // The search resumes past the inserted value, so a marker inside a value is left as it is.
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + values[index].size()))
            text.replace(at, marker.size(), values[index]);
    }
    return text;
}

} // namespace textui
