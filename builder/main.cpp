// dsl-installer-bundle: makes an installer bundle from a vendor's source
// folder, after checking it whole. Exit status 0 when the bundle is made (or,
// with --check, when the sources are sound), 1 when a check or the build
// fails, 2 for a wrong command line.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/BundleAssembler.h"
#include "builder/SourceFolder.h"

namespace fs = std::filesystem;

namespace {

// Printed to stdout for --help, and to stderr after each command-line error.
const char* const usage =
    "usage: dsl-installer-bundle [--check] [--strict] [--program FILE] [--resources FOLDER] SOURCE-FOLDER [BUNDLE]\n"
    "Checks SOURCE-FOLDER and makes the installer bundle BUNDLE from it (a new folder, such as\n"
    "\"My Modem Installer.app\"). --check only checks. --strict makes every warning an error.\n"
    "--program and --resources give the installer program and the folder with its Installer.rsrc\n"
    "and Uninstall.icns; by default, those of the example bundle installed with this command (or\n"
    "built beside it).\n";

// The example bundle beside the builder: installed, two levels up from it
// (<prefix>/bin/dsl-installer-bundle and <prefix>/lib/dsl-installer/Installer.app);
// in the project's build folder, one level up (build/builder/dsl-installer-bundle
// and build/Installer.app).
fs::path exampleBesideBuilder()
{
    // readlink does not end the path with a terminator, so one byte is kept free for the one added
    // below.
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // When readlink fails, the path is empty, and the default program and resources become the
    // relative paths MacOS/Installer and Resources.
    if (length <= 0)
        return {};
    path[length] = '\0';
    // The two parent_path calls drop the executable's name and its folder, so
    // build/builder/dsl-installer-bundle gives build.
    fs::path prefix = fs::path(path).parent_path().parent_path();
    fs::path installed = prefix / "lib" / "dsl-installer" / "Installer.app" / "Contents";
    fs::path built = prefix / "Installer.app" / "Contents";
    std::error_code error;
    // The installed layout wins when it exists, and also when neither exists, so later messages
    // then name the installed path.
    return fs::exists(installed, error) || !fs::exists(built, error) ? installed : built;
}

int usageError(const char* problem)
{
    std::fprintf(stderr, "dsl-installer-bundle: %s\n%s", problem, usage);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    bool checkOnly = false;
    bool strict = false;
    fs::path example = exampleBesideBuilder();
    ProgramParts parts{example / "MacOS" / "Installer", example / "Resources"};
    std::vector<std::string> operands;
    // Options and operands may come in any order. A later --program or --resources replaces the
    // default and any earlier value.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argument == "--check") {
            checkOnly = true;
        } else if (argument == "--strict") {
            strict = true;
        } else if ((argument == "--program" || argument == "--resources") && i + 1 < argc) {
            (argument == "--program" ? parts.program : parts.resources) = argv[++i];
        } else if (argument.rfind("-", 0) == 0) {
            // Anything else starting with '-' is refused, including --program or --resources given
            // last with no value.
            return usageError(("unknown option " + argument).c_str());
        } else {
            operands.push_back(argument);
        }
    }
    // --check takes one operand and a build takes two. Example: "--check src out" exits with 2.
    if (operands.size() != (checkOnly ? 1u : 2u))
        return usageError(checkOnly ? "--check takes the source folder alone" : "give a source folder and a bundle");

    // In strict mode the messages count every warning as an error.
    BuildMessages messages(strict);
    // Installer.rsrc is taken from the resources folder, so --resources also chooses the windows
    // the texts are laid out in.
    std::optional<CheckedSources> sources =
        readSourceFolder(operands[0], (fs::path(parts.resources) / "Installer.rsrc").string(), messages);
    // All messages print before the verdict, so warnings show even when the sources pass.
    for (const std::string& line : messages.lines())
        std::fprintf(stderr, "%s\n", line.c_str());
    if (!sources) {
        std::fprintf(stderr, "dsl-installer-bundle: %s has errors; no bundle was made\n", operands[0].c_str());
        return 1;
    }
    if (checkOnly) {
        std::printf("%s: ready to build\n", operands[0].c_str());
        return 0;
    }
    // assembleBundle reports a failure as a non-empty string.
    std::string failure = assembleBundle(*sources, parts, operands[1]);
    if (!failure.empty()) {
        std::fprintf(stderr, "dsl-installer-bundle: %s\n", failure.c_str());
        // The hint is added only when the program or the resources folder does not exist.
        if (!fs::exists(parts.program) || !fs::exists(parts.resources))
            std::fprintf(stderr, "dsl-installer-bundle: give the installer program and its resources with "
                                 "--program and --resources\n");
        return 1;
    }
    std::printf("made %s\n", operands[1].c_str());
    return 0;
}
