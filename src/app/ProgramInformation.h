#pragma once
// What the program answers without starting: --help (its command lines, the
// settings of the emulated machine and its exit statuses) and --version.
// Only the first argument of a command line that is not a relaunch's asks,
// so a relaunch's state number and marker keep their meaning whatever
// stands between them.

#include <optional>

// Nothing when the command line asks for neither. Otherwise the answer is on
// standard output, no window was opened, no setting read and no log written,
// and the result is the exit status: kExitSuccess, or kExitFailure when
// standard output could not take the answer.
std::optional<int> answerInformationRequest(int argc, const char* const* argv);
