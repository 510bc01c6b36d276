#pragma once
// The terminal the wizard is drawn in, through ncurses: the terminal of the
// program's standard input, output or error (a relaunched process has only
// its output there). While held, the terminal is in raw mode with the
// keypad's keys and without echo, the cursor hidden, standard error caught
// (CaughtStderr) and an ending of the process gives it back
// (TerminalRestorer). Given back, its modes are those it had before, and
// nothing reads from it.

#include <cwchar>
#include <optional>
#include <string>

#include <termios.h>

struct screen;

namespace textui {

// A key as ncurses reads it: a character, or one of its KEY_ codes.
struct TerminalKey {
    bool isCode = false;
    wint_t value = 0;
};

class Terminal {
public:
    static constexpr int kLeastColumns = 80;
    static constexpr int kLeastRows = 24;

    Terminal() = default;
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Opens the terminal and holds it. Empty when done, else what keeps the
    // wizard from being drawn (no terminal, an unknown kind, too small).
    std::string open();

    bool isHeld() const { return held; }
    // The terminal has hung up: nobody sees it or types on it any more.
    bool isGone() const { return gone; }
    void take();
    void giveBack();

    int rows() const;
    int columns() const;
    bool isLargeEnough() const { return rows() >= kLeastRows && columns() >= kLeastColumns; }
    // Follows a change of the terminal's size; true when it changed.
    bool followSize();

    // The next key, waiting at most milliseconds for one; nothing when none
    // came or the terminal is not held.
    std::optional<TerminalKey> nextKey(int milliseconds);

    // Drops what was typed and not read yet.
    void discardTypedAhead();

private:
    std::string resetSequence() const;

    int descriptor = -1;
    screen* session = nullptr;
    termios shellModes{};
    bool held = false;
    bool gone = false;
};

} // namespace textui
