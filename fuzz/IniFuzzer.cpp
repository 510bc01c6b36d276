// The INI reader, its lookups and its writer: any bytes load, every key and
// section the file names can be looked up, the same bytes after a byte-order
// mark look up the same, and writing NextState into the file and reading it
// again finds the new value while every other lookup gives what it gave
// before.

#include <map>
#include <utility>
#include <vector>

#include "FuzzTarget.h"
#include "text/IniFile.h"
#include "text/TextPieces.h"

namespace {

using Lookup = std::pair<std::string, std::string>; // section, key

SInt16 vRefNum = 0;
long dirID = 0;

// Sections and keys the file itself names, and those the program asks for;
// a few of each keep every input quick.
std::vector<Lookup> lookupsOf(const std::string& bytes)
{
    std::vector<std::string> sections = {"SystemInfo", "English"};
    std::vector<std::string> keys = {"NextState", "Language", "Debug"};
    for (const String& line : CIniFile::readLines(bytes.data(), int(bytes.size()))) {
        if (keys.size() >= 12)
            break;
        std::string text(line);
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
            sections.push_back(text.substr(1, text.size() - 2));
        else
            keys.push_back(std::string(CIniFile::parseKey(text.c_str())));
    }
    if (sections.size() > 4)
        sections.resize(4);
    std::vector<Lookup> lookups;
    for (const std::string& section : sections) {
        for (const std::string& key : keys)
            lookups.emplace_back(section, key);
    }
    return lookups;
}

std::map<Lookup, std::string> lookUp(const std::vector<Lookup>& lookups)
{
    CIniFile file;
    if (file.load(vRefNum, dirID, "test.ini"))
        fuzz::fail("an existing file did not load");
    std::map<Lookup, std::string> values;
    for (const Lookup& lookup : lookups) {
        String value = file.getIniString(lookup.second.c_str(), lookup.first.c_str(), "<none>");
        int number = 0;
        readLeadingInt(value, &number);
        values[lookup] = std::string(value);
    }
    return values;
}

bool sameName(std::string left, std::string right)
{
    String a(left.c_str()), b(right.c_str());
    a.makeLower();
    b.makeLower();
    return a == b;
}

} // namespace

void prepareFuzzTarget()
{
    fuzz::locate("ini", &vRefNum, &dirID);
}

void fuzzOneInput(const std::string& bytes)
{
    fuzz::writeFile("ini/test.ini", bytes);
    std::vector<Lookup> lookups = lookupsOf(bytes);
    std::map<Lookup, std::string> before = lookUp(lookups);

    const std::string mark = "\xEF\xBB\xBF";
    if (bytes.rfind(mark, 0) != 0) {
        fuzz::writeFile("ini/test.ini", mark + bytes);
        if (lookUp(lookups) != before)
            fuzz::fail("a byte-order mark before the file changed a lookup");
        fuzz::writeFile("ini/test.ini", bytes);
    }

    {
        CIniFile file;
        if (file.load(vRefNum, dirID, "test.ini") || file.writeIniInt("NextState", "SystemInfo", 7))
            fuzz::fail("NextState could not be written");
    } // written back as the file is released

    std::map<Lookup, std::string> after = lookUp(lookups);
    for (const auto& [lookup, value] : after) {
        bool written = sameName(lookup.first, "SystemInfo") && sameName(lookup.second, "NextState");
        const std::string& expected = written ? std::string("7") : before[lookup];
        if (value != expected)
            fuzz::fail("after writing NextState, [" + lookup.first + "] " + lookup.second + " is \"" + value +
                       "\" instead of \"" + expected + "\"");
    }
}
