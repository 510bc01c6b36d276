#pragma once
// The terminal shared between a user interface drawn in it and a program
// that asks the person there (sudo's or pkexec's password prompt). While
// such a program asks, the terminal is lent to it: the interface gives it up
// with its modes restored and takes it back, redrawn, afterwards.

#include <functional>
#include <optional>

#include "core/KeyboardSignalsIgnored.h"

namespace platform {

class TerminalOwner {
public:
    // The user interface that draws in the terminal: how it lends the
    // terminal and takes it back. Empty functions: nothing draws there.
    static void set(std::function<void()> lend, std::function<void()> takeBack);

    // While it lives, the terminal is free for a program that asks on it,
    // and the keyboard's signals (Ctrl-C, Ctrl-\) are that program's alone.
    class Loan {
    public:
        Loan();
        ~Loan();
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

    private:
        // Set while lent; its end follows the terminal's taking back.
        std::optional<KeyboardSignalsIgnored> keyboardLent;
    };
};

} // namespace platform
