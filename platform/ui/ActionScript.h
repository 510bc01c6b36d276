#pragma once
// The action script: one action a line; blank lines and lines starting with
// "#" are skipped. An action is taken out of the file as it is taken, so
// that a relaunched process goes on with the rest: its line is left empty,
// and once the taken lines outweigh the rest, the rest is moved to the head
// of the file, which is empty once every action has been taken. Taking the
// actions of a script costs time in proportion to its size, and memory for
// one line at most (a longer line is no action).

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/Events.h"

class ActionScript {
public:
    // A script read by its path at each take.
    explicit ActionScript(std::string path) : path(std::move(path)) {}
    // A script read through an open file, which the caller keeps open.
    explicit ActionScript(int descriptor) : descriptor(descriptor) {}

    // The script this process takes its actions from: the one handed over
    // by the process that started it, else the file PLATFORM_SCRIPT names;
    // null when there is none.
    static ActionScript* current();

    // The next action line, taken out of the file; nothing when the file is
    // missing, is no regular file, or holds no more actions.
    std::optional<std::string> takeNext();
    // The input of the next action line, taken out of the file; a line that
    // is no action is taken out and reported on stderr. Nothing when the
    // script has run out.
    std::optional<InputEvent> takeNextInput();

    // The input an action line stands for ("quit" is the Quit command);
    // nothing when the line is not an action.
    static std::optional<InputEvent> parse(const std::string& action);
    // The action line that stands for the input; nothing for input that no
    // action stands for (a key other than Return, Enter, Tab and Escape, a
    // repeated key).
    static std::optional<std::string> format(const InputEvent& input);

    // Appends the action line of the input to the record of actions: the one
    // handed over, else the file PLATFORM_RECORD names, if any, so that the
    // file replays the run as a script.
    static void record(const InputEvent& input);

private:
    // Where the actions not yet taken begin, in the file as this reader
    // last left it.
    struct Position {
        struct stat status;
        off_t offset;
    };

    // Whether a line that is neither blank nor a comment is taken as the
    // action; one that is not is taken out all the same.
    using Acceptance = std::function<bool(const std::string& line)>;
    std::optional<std::string> take(const Acceptance& accept);
    std::optional<std::string> takeFrom(int file, const struct stat& status, const Acceptance& accept);

    std::string path;
    int descriptor = -1;
    std::optional<Position> left;
};
