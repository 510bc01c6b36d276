// The Info.plist value rewriter: the bytes as the uninstaller's Info.plist,
// its three entries rewritten as the uninstaller is built. A rewrite changes
// the line after the key line and nothing else; a failed one changes nothing.

#include "FuzzTarget.h"
#include "install/ReplaceXmlValue.h"

namespace {

SInt16 vRefNum = 0;
long dirID = 0;

// Where "<key>key</key>" stands as a line of its own, trimmed as the
// rewriter trims lines: the offset just past that line, or npos.
size_t keyLineEnd(const std::string& text, const std::string& key)
{
    const std::string wanted = "<key>" + key + "</key>";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            return std::string::npos; // a last line without an end is never read
        std::string line = text.substr(start, end - start);
        line = line.substr(0, line.find('\0')); // the rewriter reads a line as a C string
        size_t first = line.find_first_not_of(" \t");
        line = first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(" \t") - first + 1);
        size_t next = end + 1;
        if (next < text.size() && text[next] != text[end] && (text[next] == '\r' || text[next] == '\n'))
            ++next;
        if (line == wanted)
            return next;
        start = next;
    }
    return std::string::npos;
}

} // namespace

void prepareFuzzTarget()
{
    fuzz::locate("plist", &vRefNum, &dirID);
}

void fuzzOneInput(const std::string& bytes)
{
    fuzz::writeFile("plist/Info.plist", bytes);
    const std::pair<const char*, const char*> entries[] = {
        {"CFBundleName", "Uninstall DSL Modem"}, {"CFBundleExecutable", "A & B <c>"}, {"CFBundleIconFile", ""}};
    for (const auto& [key, value] : entries) {
        std::string before = fuzz::readFile("plist/Info.plist");
        bool failed = replaceXmlValue(vRefNum, dirID, "Info.plist", key, value);
        std::string after = fuzz::readFile("plist/Info.plist");
        if (failed) {
            if (after != before)
                fuzz::fail(std::string("a failed rewrite of ") + key + " changed the file");
            continue;
        }
        size_t kept = keyLineEnd(before, key);
        if (kept == std::string::npos || after.compare(0, kept, before, 0, kept) != 0)
            fuzz::fail(std::string("the rewrite of ") + key + " changed what stands before its value");
        if (after.size() < kept || after.find("</string>\n", kept) == std::string::npos)
            fuzz::fail(std::string("the rewrite of ") + key + " wrote no value line");
    }
}
