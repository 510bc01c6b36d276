#pragma once
// A string capability of the terminal ncurses has set up (terminfo's name:
// "cup", "cnorm", "rmcup"), without its padding ("$<5>"); "" when the
// terminal has none. Apart from the rest, as terminfo's header defines a
// macro for every capability's name.

#include <string>

namespace textui {

std::string terminalCapability(const char* name);

} // namespace textui
