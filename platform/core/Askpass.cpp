/*
 * Holds the dialog flag in a function-local static and manages the prompt file. A Prompting makes
 * that file with mkstemp, passes its path to the helper through the environment, and deletes it
 * when destroyed. The helper appends each prompt, null-terminated, after matching it against the
 * entries already there.
 */
#include "core/Askpass.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/PlatformTexts.h"

namespace platform {

namespace {

constexpr const char* askedVariable = "MACPLATFORM_ASKPASS_ASKED";

bool& hasDialog()
{
    static bool known = false;
    return known;
}

std::string temporaryFolder()
{
    // Only absolute values count: an empty or relative one falls through to the next name, then to
    // /tmp.
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* folder = std::getenv(name);
        if (folder && *folder == '/')
            return folder;
    }
    return "/tmp";
}

std::string readAll(int file)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(got));
    return text;
}

} // namespace

bool Askpass::available()
{
    return hasDialog();
}

void Askpass::makeAvailable()
{
    hasDialog() = true;
}

bool Askpass::startedAsHelper(int argc)
{
    const char* marker = std::getenv(markerVariable);
    return argc == 2 && marker && std::strcmp(marker, "1") == 0;
}

Askpass::Prompting::Prompting()
{
    std::string path = temporaryFolder() + "/dsl-installer-askpass-XXXXXX";
    int file = ::mkstemp(path.data());
    // On failure asked stays empty, so environment() leaves out the variable and the helper never
    // recognises a repeat.
    if (file < 0)
        return;
    ::close(file);
    asked = path;
}

Askpass::Prompting::~Prompting()
{
    if (!asked.empty())
        ::unlink(asked.c_str());
}

std::vector<std::string> Askpass::Prompting::environment(const std::string& program) const
{
    std::vector<std::string> entries = PlatformTexts::forHelper();
    entries.push_back("SUDO_ASKPASS=" + program);
    entries.push_back(std::string(markerVariable) + "=1");
    if (!asked.empty())
        entries.push_back(std::string(askedVariable) + "=" + asked);
    return entries;
}

bool Askpass::askedBefore(const std::string& prompt)
{
    const char* path = std::getenv(askedVariable);
    if (!path || !*path)
        return false;
    int file = ::open(path, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return false;
    std::string entry = prompt + '\0';
    std::string shown = readAll(file);
    // Matches only a whole entry, either after an earlier null or at the very start. With
    // "a\0ab\0" shown, prompt "b" is not found, because its "b\0" only follows 'a'.
    bool before = shown.find(std::string(1, '\0') + entry) != std::string::npos || shown.rfind(entry, 0) == 0;
    // Appended after the read, so this call's own entry never counts as shown before.
    ssize_t written = ::write(file, entry.data(), entry.size());
    (void)written; // a prompt that cannot be noted is only not recognised next time
    ::close(file);
    return before;
}

} // namespace platform
