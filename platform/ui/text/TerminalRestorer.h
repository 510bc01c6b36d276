#pragma once
// Gives the terminal back when the process ends without doing so itself:
// killed by a signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT), ended by a fault
// (SIGSEGV, SIGABRT and their kind, a sanitizer's report) or by exit. The
// terminal's modes as they were before the wizard took it are set again,
// the cursor is shown, the keypad and the alternate screen are left, and
// standard error is put back; then the signal takes its course.

#include <termios.h>

#include <string>

namespace textui {

class TerminalRestorer {
public:
    // Catches the endings; before ncurses starts, which otherwise puts
    // handlers of its own in place that end the process with another status.
    static void watchEndings();
    // From now until disarm, an ending gives the terminal open as
    // `terminal` the modes `shellModes` and writes `resetSequence` to it.
    static void arm(int terminal, const termios& shellModes, const std::string& resetSequence);
    static void disarm();
    // Gives the terminal back now, if armed. Safe in a signal handler.
    static void restore();
};

} // namespace textui
