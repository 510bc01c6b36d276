#pragma once
// The keyboard's signals (SIGINT from Ctrl-C, SIGQUIT from Ctrl-\) ignored
// by this process for as long as the object lives, and set back as they
// were after: while another program has the terminal's keyboard (sudo's
// password prompt), what is typed there is for that program to answer.
// Nested ones set back what the one before them set.

#include <signal.h>

#include <array>

namespace platform {

class KeyboardSignalsIgnored {
public:
    KeyboardSignalsIgnored();
    ~KeyboardSignalsIgnored();
    KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
    KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

private:
    std::array<struct sigaction, 2> previous{};
};

} // namespace platform
