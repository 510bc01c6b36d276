// Linked in whole into a program, this makes it sudo's askpass helper as
// well: started by sudo with the marker variable and the prompt, the program
// shows the password dialog and ends before anything of its own runs.

#include <unistd.h>

#include "core/Askpass.h"
#include "ui/qt/PasswordDialog.h"

namespace {

// Runs before the program's own static objects are made (glibc hands
// constructors the program's arguments).
__attribute__((constructor(101))) void answerSudoIfAsked(int argc, char** argv, char**)
{
    platform::Askpass::makeAvailable();
    if (platform::Askpass::startedAsHelper(argc))
        ::_exit(qtui::answerPasswordPrompt(argv[1]));
}

} // namespace
