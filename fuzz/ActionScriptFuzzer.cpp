// The action script: the bytes as the script file, taken action by action as
// the event loop takes them. Every line that is an action comes out once, in
// order, and the file ends up holding no action. Every input an action
// stands for is written as an action line, as a recorded run writes it, and
// that line stands for the same input again.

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

bool sameInput(const InputEvent& a, const InputEvent& b)
{
    return a.kind == b.kind && a.paneID == b.paneID && a.command == b.command && a.event.what == b.event.what &&
           a.event.message == b.event.message;
}

// The input written as a recorded run writes it reads back as the same input.
void checkRecorded(const std::string& action, const InputEvent& input)
{
    std::optional<std::string> recorded = ActionScript::format(input);
    if (!recorded)
        fuzz::fail("the input of \"" + action + "\" cannot be recorded");
    std::optional<InputEvent> replayed = ActionScript::parse(*recorded);
    if (!replayed || !sameInput(*replayed, input))
        fuzz::fail("\"" + action + "\" is recorded as \"" + *recorded + "\", which stands for another input");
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
        if (std::optional<InputEvent> input = ActionScript::parse(*action))
            checkRecorded(*action, *input);
    }
    if (script.takeNext() || script.takeNextInput())
        fuzz::fail("the action script gave more actions than it holds");
}
