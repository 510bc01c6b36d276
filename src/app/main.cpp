#include <cstdlib>

#include "app/InstApp.h"
#include "app/ProgramInformation.h"

// --help and --version are answered before the modules' static objects are
// made: their loggers read Installer.ini, which reads the emulated machine's
// settings (refusing one that cannot be read) and may make the default
// volume, and an answer must do neither. glibc hands argc and argv to the
// functions of .init_array, and priority 101 runs this one before every
// static object of the program.
__attribute__((constructor(101))) static void answerBeforeTheStart(int argc, char** argv, char**)
{
    if (std::optional<int> status = answerInformationRequest(argc, argv))
        std::exit(*status);
}

int main(int argc, char* argv[])
{
    return runInstaller(argc, argv);
}
