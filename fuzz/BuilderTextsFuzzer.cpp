// The bundle builder's readers of a vendor's text files: the input is one of
// them (its first byte chooses Installer.ini, Strings.ini or the licence; the
// others are the example's), read and checked as the builder reads and
// checks a source folder. Every message is about one of the files, at a line
// that file has; and the same bytes after a UTF-8 byte-order mark give the
// same messages, after the one warning that the mark is there.

#include <algorithm>
#include <fstream>
#include <iterator>

#include "FuzzTarget.h"
#include "builder/ConfigurationCheck.h"
#include "builder/TextEncoding.h"

namespace {

const char* const names[] = {"Installer.ini", "Strings.ini", "license.txt"};

// A payload of both system generations in which every folder the checks
// look for is there, empty.
class EmptyPayload : public PayloadView {
public:
    bool isFolder(const std::string&) const override { return true; }
    std::vector<std::string> itemsIn(const std::string&) const override { return {}; }
};

std::string example(const char* name)
{
    std::ifstream in(std::string(DSL_SOURCE_DIR) + "/bundle/example/InstallerFiles/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string files[3];

std::vector<std::string> messagesOf(const std::string (&bytes)[3])
{
    BuildMessages messages;
    std::optional<std::string> read[3];
    for (int i = 0; i < 3; ++i)
        read[i] = textFileAsRead(bytes[i], std::string("src/InstallerFiles/") + names[i], messages);
    if (read[0] && read[1])
        checkConfiguration(*read[0], *read[1], EmptyPayload(), "src", messages);
    if (read[2])
        checkLicenceEncoding(*read[2], "src/InstallerFiles/license.txt", messages);
    return messages.lines();
}

long lineCount(const std::string& bytes)
{
    return std::count(bytes.begin(), bytes.end(), '\n') + std::count(bytes.begin(), bytes.end(), '\r') + 1;
}

// Each message is "src/InstallerFiles/<file>[:<line>]: <kind>: <text>" or
// about the source folder, "src[/...]: ...", at a line the file has.
void checkPlaces(const std::vector<std::string>& lines, const std::string (&bytes)[3])
{
    for (const std::string& line : lines) {
        if (line.rfind("src", 0) != 0)
            fuzz::fail("a message about no file of the source folder: " + line);
        for (int i = 0; i < 3; ++i) {
            std::string file = std::string("src/InstallerFiles/") + names[i] + ":";
            if (line.rfind(file, 0) != 0 || !std::isdigit(static_cast<unsigned char>(line[file.size()])))
                continue;
            long number = std::atol(line.c_str() + file.size());
            if (number < 1 || number > lineCount(bytes[i]))
                fuzz::fail("a message at a line the file does not have: " + line);
        }
    }
}

} // namespace

void prepareFuzzTarget()
{
    for (int i = 0; i < 3; ++i)
        files[i] = example(names[i]);
}

void fuzzOneInput(const std::string& input)
{
    if (input.empty())
        return;
    int chosen = static_cast<unsigned char>(input[0]) % 3;
    std::string bytes[3] = {files[0], files[1], files[2]};
    bytes[chosen] = input.substr(1);
    std::vector<std::string> plain = messagesOf(bytes);
    checkPlaces(plain, bytes);

    const std::string mark = "\xEF\xBB\xBF";
    if (bytes[chosen].rfind(mark, 0) == 0 || bytes[chosen].rfind("\xFF\xFE", 0) == 0 ||
        bytes[chosen].rfind("\xFE\xFF", 0) == 0)
        return;
    bytes[chosen] = mark + bytes[chosen];
    std::vector<std::string> marked = messagesOf(bytes);
    std::string told = std::string("src/InstallerFiles/") + names[chosen] + ":1: warning: the file begins with a UTF-8 byte-order mark";
    if (marked.empty() || marked.front().rfind(told, 0) != 0)
        fuzz::fail("a byte-order mark was not told");
    marked.erase(marked.begin());
    if (marked != plain)
        fuzz::fail("a byte-order mark changed what the builder says about the file");
}
