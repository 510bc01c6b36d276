/*
 * placeProgram either runs strip on an ELF program, writing the result straight to target, or
 * copies the file unchanged, and then sets mode 755 on target. Any failure becomes a
 * runtime_error. strip is spawned by name through PATH, waited for, and judged by its wait status.
 */
#include "builder/ProgramCopy.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool isElfFile(const fs::path& program)
{
    char magic[4] = {};
    std::ifstream in(program, std::ios::binary);
    // A file shorter than four bytes, or one that cannot be opened, makes read fail, so such a
    // program is copied instead of stripped.
    return in.read(magic, sizeof magic) && std::memcmp(magic, "\x7f" "ELF", 4) == 0;
}

// strip --strip-all -o target program; an empty text when it worked.
std::string strip(const fs::path& program, const fs::path& target)
{
    std::string output = target.string(), input = program.string();
    char tool[] = "strip", all[] = "--strip-all", to[] = "-o";
    // posix_spawnp takes non-const argument strings, hence the writable arrays and the data() of
    // local strings.
    char* arguments[] = {tool, all, to, output.data(), input.data(), nullptr};
    pid_t child = 0;
    if (int error = ::posix_spawnp(&child, tool, nullptr, nullptr, arguments, environ); error != 0)
        return error == ENOENT ? "strip is not installed (it comes with binutils)" : std::strerror(error);
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure is reported.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::strerror(errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    return WIFEXITED(status) ? "strip ended with status " + std::to_string(WEXITSTATUS(status))
                             : "strip was killed by signal " + std::to_string(WTERMSIG(status));
}

} // namespace

void placeProgram(const fs::path& program, const fs::path& target, bool keepSymbols)
{
    std::error_code error;
    if (!keepSymbols && isElfFile(program)) {
        if (std::string failure = strip(program, target); !failure.empty()) {
            // A failed strip may leave a partial target, which is removed before throwing.
            fs::remove(target, error);
            throw std::runtime_error("cannot strip " + program.string() + ": " + failure);
        }
    } else {
        // copy_file with default options fails rather than overwrite an existing target.
        fs::copy_file(program, target, error);
    }
    if (!error)
        fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec, error);
    if (error)
        throw std::runtime_error("cannot copy " + program.string() + " to " + target.string() + ": " +
                                 error.message());
}
