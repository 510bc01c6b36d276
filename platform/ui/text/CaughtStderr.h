#pragma once
// What the program and the tools it starts write to standard error while
// the wizard is drawn in the same terminal would land in the middle of the
// screen. While the wizard holds the terminal, standard error goes to a file
// of its own instead; when the terminal is given back, standard error is put
// back and what was written meanwhile is written to it, in order.

namespace textui {

class CaughtStderr {
public:
    // Catches standard error when it is the terminal `terminal` is open on.
    static void start(int terminal);
    // Puts standard error back and writes out what was caught. Safe in a
    // signal handler.
    static void stop();
};

} // namespace textui
