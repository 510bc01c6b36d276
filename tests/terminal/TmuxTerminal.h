#pragma once
// A terminal of a given size (a tmux window, detached) in which a program
// is started as from a person's shell: the shell records the terminal's
// modes (`stty -g`) before the program and, once the test says the run is
// over (a relaunched program may still draw after the first has ended),
// after it, waiting meanwhile without reading the terminal. What the
// terminal shows is read as text, as a person sees it.

#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

class TmuxTerminal {
public:
    TmuxTerminal(int columns, int rows);
    ~TmuxTerminal();
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // Runs the shell command in the terminal.
    void start(const std::string& command);

    // The rows shown, each ended by a line feed, without trailing blanks.
    std::string screen() const;
    // Waits, for at most about half a minute, until the screen shows text;
    // false if it never did.
    bool waitFor(const std::string& text) const;
    // Waits until the screen no longer shows text.
    bool waitForNo(const std::string& text) const;
    // Waits until what the screen shows passes the test.
    bool waitUntil(const std::function<bool(const std::string& screen)>& test) const;
    // Presses keys by tmux's names: "Enter", "Tab", "Escape", "Space",
    // "Up", "NPage", "F10", "C-c".
    void press(const std::vector<std::string>& keys) const;
    // Types the text as it is.
    void type(const std::string& text) const;
    void resize(int columns, int rows) const;

    // "<alternate screen> <cursor shown> <cursor keys mode> <keypad mode>",
    // each 0 or 1: "0 1 0 0" for a terminal left as a shell expects it.
    std::string modes() const;
    // The program's exit status, once it has ended.
    int status() const;
    // Ends the shell and tells whether the terminal's modes afterwards are
    // those it had before the program started.
    bool modesKeptAfterTheRun();
    // The terminal's device, as the program sees it.
    std::string device() const;

    static constexpr const char* modesOfAShell = "0 1 0 0";

private:
    std::string tmux(const std::string& arguments) const;

    TempFolder folder;
    std::string socket;
    int columns;
    int rows;
    bool ended = false;
};
