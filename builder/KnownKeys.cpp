#include "builder/KnownKeys.h"

#include "builder/IniDocument.h"

#include <algorithm>
#include <cctype>

namespace {

char folded(char c)
{
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// Letters to insert, delete or change to turn one name into the other,
// ignoring case.
std::size_t distance(const std::string& left, const std::string& right)
{
    std::vector<std::size_t> row(right.size() + 1);
    for (std::size_t j = 0; j <= right.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= left.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= right.size(); ++j) {
            std::size_t above = row[j];
            std::size_t change = diagonal + (folded(left[i - 1]) == folded(right[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[right.size()];
}

// "; did you mean <the known key closest to key>?" when one is at most two
// letters away, a word on comments for a key that looks like one, else nothing.
std::string unknownKeyHint(const std::string& key, const std::vector<std::string>& known)
{
    if (key.starts_with('#') || key.starts_with("//"))
        return "; the installer reads no comment of this kind: begin a comment with \";\"";
    const std::string* nearest = nullptr;
    std::size_t best = 3;
    for (const std::string& candidate : known) {
        std::size_t apart = distance(key, candidate);
        if (apart < best) {
            best = apart;
            nearest = &candidate;
        }
    }
    if (nearest)
        return "; did you mean " + *nearest + "?";
    return "";
}

} // namespace

std::optional<std::string> unknownKeyError(const std::string& key, const std::vector<std::string>& known,
                                           const std::string& what)
{
    for (const std::string& candidate : known)
        if (sameIniName(key, candidate))
            return std::nullopt;
    return key + " is not " + what + unknownKeyHint(key, known);
}
