/*
 * Parses INI bytes line by line with the installer's own line reader and key parser. Sections and
 * keys are looked up by first occurrence, as the installer does. Every place where the installer
 * would read something other than what the file seems to say is reported. Names are compared after
 * lowering both through String.
 */
#include "builder/IniDocument.h"

#include "text/IniFile.h"
#include "text/String.h"
#include "text/TextPieces.h"

namespace {

std::string lowered(const std::string& name)
{
    String text(name.c_str());
    text.makeLower();
    return std::string(text);
}

bool isSectionHeader(const std::string& line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Reads one key line into the current section, reporting what the installer
// would not see of it.
void readEntry(const std::string& line, int number, IniSection* current, const std::string& file,
               BuildMessages& messages)
{
    IniEntry entry{number, std::string(CIniFile::parseKey(line.c_str())), std::string(CIniFile::parseValue(line.c_str()))};
    if (!current) {
        messages.error(file, number, "the line " + quoted(line) + " stands before the first section header, where "
                                     "the installer never looks");
        return;
    }
    // More than two pieces means a second "=" on the line; the message quotes the value parseValue
    // gave, which is all the installer sees.
    if (splitAtRuns(line.c_str(), '=').size() > 2)
        messages.error(file, number, "the value of " + entry.key + " holds \"=\", which ends it: the installer "
                                     "reads only " + quoted(entry.value));
    // A repeated key, whatever its case, is reported and not stored, so find keeps returning the
    // first, as the installer does.
    if (const IniEntry* first = current->find(entry.key)) {
        messages.error(file, number, entry.key + " is set a second time in [" + current->name +
                                     "]; the installer reads only the first, on line " +
                                     std::to_string(first->line));
        return;
    }
    current->entries.push_back(entry);
}

} // namespace

bool sameIniName(const std::string& left, const std::string& right)
{
    return lowered(left) == lowered(right);
}

const IniEntry* IniSection::find(const std::string& key) const
{
    for (const IniEntry& entry : entries) {
        if (sameIniName(entry.key, key))
            return &entry;
    }
    return nullptr;
}

const IniSection* IniDocument::section(const std::string& name) const
{
    for (const IniSection& candidate : sections) {
        if (sameIniName(candidate.name, name))
            return &candidate;
    }
    return nullptr;
}

IniDocument IniDocument::read(const std::string& bytes, const std::string& file, BuildMessages& messages)
{
    IniDocument document;
    if (bytes.find('\0') != std::string::npos)
        messages.error(file, 0, "the file holds a zero byte, which ends the installer's reading of its line");
    IniSection* current = nullptr;
    int number = 0;
    for (const String& line : CIniFile::readLines(bytes.data(), int(bytes.size()))) {
        ++number;
        std::string content(line);
        // Empty lines and lines starting with ";" are skipped but still count toward the line
        // numbers.
        if (content.empty() || content.front() == ';')
            continue;
        if (content.front() != '[') {
            readEntry(content, number, current, file, messages);
            continue;
        }
        // Any line beginning with "[" closes the current section, even a malformed one, so the
        // keys after it are reported as standing outside any section.
        current = nullptr;
        if (!isSectionHeader(content)) {
            messages.error(file, number, quoted(content) + " is not a section header: nothing may stand after "
                                         "\"]\", yet the line still ends the section before it");
            continue;
        }
        std::string name = content.substr(1, content.size() - 2);
        // A second section of a taken name is still stored, so checks that walk every section see
        // it, while section() keeps returning the first.
        if (const IniSection* first = document.section(name))
            messages.error(file, number, "a second [" + name + "] section, which the installer never reads; "
                                         "the first is on line " + std::to_string(first->line));
        document.sections.push_back(IniSection{number, name, {}});
        // current points into the deque; push_back on a deque never moves existing elements, so
        // the pointer stays valid as later sections are added.
        current = &document.sections.back();
    }
    document.lineCount = number;
    return document;
}
