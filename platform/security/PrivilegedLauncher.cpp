#include "security/PrivilegedLauncher.h"

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/Askpass.h"
#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "core/TerminalOwner.h"
#include "core/VolumeRoot.h"
#include "security/HeldItem.h"

namespace platform {

namespace {

// The Mac's Unix tools, which act on the item named by their last argument.
constexpr const char* itemTools[] = {"/bin/chmod", "/usr/sbin/chown", "/usr/bin/touch"};

// Variables a graphical program needs besides the emulated machine's own
// (the display's key is handed over as a file).
constexpr const char* displayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"};

std::function<void()>& beforeCommand()
{
    static std::function<void()> hook;
    return hook;
}

bool isExecutable(const std::string& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

std::string baseName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool actsOnItem(const std::string& program)
{
    for (const char* tool : itemTools) {
        if (program == tool)
            return true;
    }
    return false;
}

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// The program as found in the absolute folders of PATH, or "".
std::string findInPath(const std::string& name)
{
    std::string path = isSet("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find(':', at);
        if (end == std::string::npos)
            end = path.size();
        std::string candidate = path.substr(at, end - at) + "/" + name;
        if (end > at && candidate.front() == '/' && isExecutable(candidate))
            return candidate;
        at = end + 1;
    }
    return "";
}

// The path with every symbolic link on the way resolved (a host keeps
// /bin as a link to /usr/bin), or the path itself when it cannot be.
std::string canonical(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    std::string result = resolved ? resolved : path;
    std::free(resolved);
    return result;
}

// A relative path names a file from the current folder, as for exec; the
// privileged side may start in another folder.
std::string absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char* folder = ::getcwd(nullptr, 0);
    std::string result = folder ? std::string(folder) + "/" + path : path;
    std::free(folder);
    return result;
}

std::vector<std::string> carriedEnvironment()
{
    std::vector<std::string> settings = Environment::settingsToCarry();
    for (const char* name : displayVariables) {
        if (const char* value = std::getenv(name))
            settings.push_back(std::string(name) + "=" + value);
    }
    return settings;
}

std::unique_ptr<PrivilegedBroker> startThrough(const std::string& name, std::vector<std::string> options,
                                               const std::vector<std::string>& environment)
{
    std::string program = findInPath(name);
    if (program.empty()) {
        std::fprintf(stderr, "No %s in PATH: the administrator right cannot be asked for\n", name.c_str());
        return nullptr;
    }
    options.insert(options.begin(), program);
    return PrivilegedBroker::start(options, environment);
}

// Whether sudo or pkexec may ask this process's user on the terminal; root
// is never asked.
bool mayBeAsked()
{
    return ::geteuid() != 0;
}

// sudo asks through the helper the user chose, else through this program's
// password dialog when there is a display and the wizard is not drawn in the
// terminal, else on the terminal.
std::unique_ptr<PrivilegedBroker> startThroughSudo()
{
    bool display = (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) && Environment::ui() != "text";
    if (isSet("SUDO_ASKPASS"))
        return startThrough("sudo", {"-A", "--"}, {});
    if (display && Askpass::available()) {
        // The dialog says whose password sudo wants, and that one was wrong.
        Askpass::Prompting prompting;
        return startThrough("sudo", {"-A", "-p", Askpass::userPrompt, "--"},
                            prompting.environment(PrivilegedBroker::ownExecutable()));
    }
    std::optional<TerminalOwner::Loan> onTheTerminal;
    if (mayBeAsked())
        onTheTerminal.emplace();
    return startThrough("sudo", {"--"}, {});
}

// pkexec asks through the desktop's polkit agent, else on the terminal.
std::unique_ptr<PrivilegedBroker> startThroughPkexec()
{
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return startThrough("pkexec", {}, {});
    std::optional<TerminalOwner::Loan> onTheTerminal;
    if (mayBeAsked())
        onTheTerminal.emplace();
    return startThrough("pkexec", {}, {});
}

} // namespace

PrivilegedLauncher::PrivilegedLauncher(std::string mode) : mode(std::move(mode)) {}

std::unique_ptr<PrivilegedBroker> PrivilegedLauncher::obtainRight() const
{
    if (mode == "grant")
        return PrivilegedBroker::start({}, {});
    if (mode == "sudo")
        return startThroughSudo();
    if (mode == "pkexec")
        return startThroughPkexec();
    return nullptr;
}

bool PrivilegedLauncher::start(PrivilegedBroker& broker, const std::string& program,
                               const std::vector<std::string>& arguments, bool reportEnd)
{
    bool tool = actsOnItem(program) && !arguments.empty();
    std::string path = tool ? resolveTool(program) : absolute(program);
    // The program is handed over open, as the item a tool acts on is: what
    // is started is what was checked here, whatever its path names by then.
    // A program on the volume is the one this run's volume holds (HeldItem
    // reaches it from there); the links of a path elsewhere are the host's
    // own (/bin to /usr/bin).
    HeldItem executable(!tool && VolumeRoot::relativePath(path) ? path : canonical(path));
    if (!executable.isHeld() || executable.isFolder()) {
        std::fprintf(stderr, "Not starting %s: %s\n", path.c_str(),
                     executable.isHeld() ? "it is a folder" : executable.refusal().c_str());
        return false;
    }
    PrivilegedBroker::Request request;
    request.settings = carriedEnvironment();
    request.program = executable.descriptor();
    request.output = STDERR_FILENO;
    if (!tool) {
        request.argv = {path};
        request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
        request.files = HandedFiles::forHandover();
        request.reportEnd = reportEnd;
        bool started = broker.run(request);
        for (const HandedFiles::Handover& file : request.files)
            ::close(file.descriptor);
        return started;
    }

    std::vector<std::string> hostArgs = hostArguments(program, arguments);
    HeldItem item(hostArgs.back());
    if (!item.isHeld()) {
        std::fprintf(stderr, "Not starting %s on %s: %s\n", program.c_str(), hostArgs.back().c_str(),
                     item.refusal().c_str());
        return false;
    }
    // The tool reaches the item as its descriptor 3. A file has no tree to
    // walk: without -R the tools follow that descriptor's link to it.
    if (item.isFolder()) {
        hostArgs.back() = "/proc/self/fd/3/.";
    } else {
        hostArgs.back() = "/proc/self/fd/3";
        std::erase(hostArgs, std::string("-R"));
    }
    request.heldItem = item.descriptor();
    request.argv = {path};
    request.argv.insert(request.argv.end(), hostArgs.begin(), hostArgs.end());
    if (beforeCommand())
        beforeCommand()();
    return broker.run(request);
}

std::string PrivilegedLauncher::resolveTool(const std::string& path)
{
    if (isExecutable(path))
        return path;
    std::string name = baseName(path);
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
        std::string candidate = folder + name;
        if (isExecutable(candidate))
            return candidate;
    }
    return path;
}

std::vector<std::string> PrivilegedLauncher::hostArguments(const std::string& tool, std::vector<std::string> arguments)
{
    if (baseName(tool) != "chown" || ::getgrnam("wheel"))
        return arguments;
    const std::string wheel = ":wheel";
    for (std::string& argument : arguments) {
        if (argument.size() > wheel.size() && argument.compare(argument.size() - wheel.size(), wheel.size(), wheel) == 0)
            argument.replace(argument.size() - wheel.size(), wheel.size(), ":0");
    }
    return arguments;
}

void PrivilegedLauncher::setBeforeCommandForTesting(std::function<void()> hook)
{
    beforeCommand() = std::move(hook);
}

} // namespace platform
