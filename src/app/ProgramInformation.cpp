/*
 * Answers --help and --version before anything else starts. answerInformationRequest looks only at
 * the first argument, and only when the command line is not a relaunch's. The help text is built
 * from the usage lines, the description, the emulated machine's settings help and the exit
 * statuses. The version line uses the program's name as it was typed. Output errors are checked
 * once, after everything is written, and turn the answer into kExitFailure.
 */
#include "app/ProgramInformation.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/InstApp.h"
#include "app/StartState.h"
#include "core/SettingsHelp.h"
#include "system/Version.h"

namespace {

const char* const kAbout =
    "The DSL modem installer, and the uninstaller an installation leaves behind,\n"
    "on an emulated Mac. Without arguments the wizard opens where NextState in its\n"
    "bundle's Contents/InstallerFiles/Installer.ini says: at the welcome panel of an\n"
    "installer, at the removal confirmation of an uninstaller. A command line whose\n"
    "last argument is INSTALL or REMOVE is a relaunch's: the wizard goes on at the\n"
    "state STATE (2 INSTALL: the licence; 9 REMOVE: the removal).\n";

const char* const kExitStatuses =
    "Exit status:\n"
    "  0  The run ended where the user chose: finished or cancelled. A process\n"
    "     that relaunched itself with administrator rights ends with the status\n"
    "     of the process it relaunched.\n"
    "  1  It ended on an error panel, with the administrator right refused, or on\n"
    "     an alert that stopped it (a start-up that failed also says why on\n"
    "     standard error).\n"
    "  2  A PLATFORM_* setting cannot be read, there is neither a display nor an\n"
    "     action script nor a terminal, or the terminal cannot show the wizard.\n";

// The name the program was started by, as a person typed it.
std::string programName(int argc, const char* const* argv)
{
    // With argc 0, or a null or empty argv[0], the name falls back to "Installer".
    if (argc < 1 || !argv[0] || !*argv[0])
        return "Installer";
    // For example, "/usr/local/bin/inst" gives "inst", and a name with no slash stays whole.
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

void printHelp(const std::string& name)
{
    std::printf("usage: %s\n       %s STATE INSTALL|REMOVE\n       %s --help | --version\n\n", name.c_str(),
                name.c_str(), name.c_str());
    std::fputs(kAbout, stdout);
    std::printf("\nSettings of the emulated machine (environment variables; a setting that\n"
                "cannot be read is refused with exit status 2):\n%s\n",
                platform::settingsHelp().c_str());
    std::fputs(kExitStatuses, stdout);
    std::fputs("\nSee dsl-installer(1) and the documentation in /usr/share/doc/dsl-installer.\n", stdout);
}

} // namespace

std::optional<int> answerInformationRequest(int argc, const char* const* argv)
{
    // A relaunch's command line is never answered here, even when its first argument reads --help.
    if (argc < 2 || isRelaunchCommandLine(argc, argv))
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printHelp(programName(argc, argv));
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (dsl-installer) %s\n", programName(argc, argv).c_str(), INSTALLER_VERSION);
    } else {
        // Any other first argument, such as an unknown option, is left for the normal start.
        return std::nullopt;
    }
    // Write errors from printf and fputs show up only after the flush, for example when standard
    // output is closed or the disk is full.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", programName(argc, argv).c_str());
        return kExitFailure;
    }
    return kExitSuccess;
}
