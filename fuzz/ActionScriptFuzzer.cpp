// The action script: the bytes as the script file, taken action by action as
// the event loop takes them. Every line that is an action comes out once, in
// order, and the file ends up holding no action.

#include <vector>

#include "FuzzTarget.h"
#include "ui/ActionScript.h"

namespace {

std::string trimmed(const std::string& line)
{
    size_t first = line.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

// The action lines, as a person reads the file.
std::vector<std::string> actionLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = trimmed(bytes.substr(start, end - start));
        if (!line.empty() && line.front() != '#')
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

void prepareFuzzTarget()
{
}

void fuzzOneInput(const std::string& bytes)
{
    fuzz::writeFile("script", bytes);
    ActionScript script(fuzz::folder() + "/script");
    for (const std::string& expected : actionLines(bytes)) {
        std::optional<std::string> action = script.takeNext();
        if (action != expected)
            fuzz::fail("the action script gave \"" + action.value_or("(none)") + "\" for \"" + expected + "\"");
        ActionScript::parse(*action);
    }
    if (script.takeNext() || script.takeNextInput())
        fuzz::fail("the action script gave more actions than it holds");
}
