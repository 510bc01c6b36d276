#include "core/Environment.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/HandedFiles.h"
#include "core/HostFolders.h"

extern char** environ;

namespace platform {

namespace {

const char* hostVariable(const char* name)
{
    return std::getenv(name);
}

bool isSet(const char* value)
{
    return value && *value;
}

bool isOneOf(const std::string& value, std::initializer_list<const char*> allowed)
{
    for (const char* word : allowed) {
        if (value == word)
            return true;
    }
    return false;
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The machine cannot be emulated as set: say why and end.
[[noreturn]] void refuse(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(Environment::kExitBadSetting);
}

// What keeps the file a setting names from serving ("" when nothing does):
// the action script must be there; none may be anything but a regular file
// (a named pipe would block the run, a device would take no end of input or
// swallow everything), and none a symbolic link, which is never followed.
std::string unfitFile(const char* variable, const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT && std::strcmp(variable, "PLATFORM_SCRIPT") != 0)
            return "";
        return std::strerror(errno);
    }
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link";
    return S_ISREG(status.st_mode) ? "" : "it is not a regular file";
}

// A process started with the right takes over the files handed to it
// before anything else runs. Items are made with a mode the program sets
// afterwards; until then nobody else may write them.
__attribute__((constructor(101))) void startProcess()
{
    ::umask(022);
    if (std::string why = HandedFiles::takeOver(); !why.empty())
        refuse(why);
}

void checkSettingsOnce()
{
    static const bool checked = [] {
        if (std::string why = Environment::unreadableSetting(&hostVariable); !why.empty())
            refuse(why);
        return true;
    }();
    (void)checked;
}

// The user's folder for application data, or "" when there is none.
std::string dataHome()
{
    const char* xdg = hostVariable("XDG_DATA_HOME");
    if (isSet(xdg) && xdg[0] == '/')
        return xdg;
    const char* home = hostVariable("HOME");
    if (isSet(home) && home[0] == '/')
        return std::string(home) + "/.local/share";
    if (const passwd* user = getpwuid(geteuid()); user && isSet(user->pw_dir))
        return std::string(user->pw_dir) + "/.local/share";
    return "";
}

constexpr long kDefaultLockWait = 600;
constexpr long kLongestLockWait = 86400;

// A number of seconds in decimal digits, up to a day; -1 for anything else.
long parseSeconds(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    long seconds = std::stol(text);
    return seconds <= kLongestLockWait ? seconds : -1;
}

std::vector<const char*> systemFolders(UInt16 version)
{
    if (version >= 0x1000)
        return {"Applications", "System/Library/Extensions", "Library/Modem Scripts", "Library/Preferences"};
    return {"Applications", "System Folder/Extensions/Modem Scripts", "System Folder/Preferences",
            version < 0x0900 ? "System Folder/Control Panels" : "System Folder/System Control Panels"};
}

// The user interface there is to show the installer on when PLATFORM_UI is
// not set: real windows with a display, none with an action script, the
// wizard drawn in the terminal for a person at one (a console, ssh); "" when
// there is none of these.
std::string defaultUi()
{
    if (isSet(hostVariable("DISPLAY")) || isSet(hostVariable("WAYLAND_DISPLAY")))
        return "qt";
    if (Environment::hasScript())
        return "headless";
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO))
        return "text";
    return "";
}

} // namespace

std::string Environment::variable(const char* name)
{
    checkSettingsOnce();
    const char* value = hostVariable(name);
    return value ? value : "";
}

std::string Environment::unreadableSetting(const Lookup& lookup)
{
    auto read = [&](const char* name) {
        const char* value = lookup(name);
        return std::string(value ? value : "");
    };
    std::string ui = read("PLATFORM_UI");
    if (!ui.empty() && !isOneOf(ui, {"qt", "text", "headless"}))
        return "PLATFORM_UI=" + ui + " cannot be read: set qt, text or headless";
    std::string version = read("PLATFORM_SYSTEM_VERSION");
    if (!version.empty() && !parseSystemVersion(version))
        return "PLATFORM_SYSTEM_VERSION=" + version + " cannot be read: set a version such as 10.2.8 or 9.2.2, or hex "
               "such as 0x1028";
    std::string auth = read("PLATFORM_AUTH");
    if (!auth.empty() && !isOneOf(auth, {"grant", "deny", "sudo", "pkexec"}))
        return "PLATFORM_AUTH=" + auth + " cannot be read: set grant, deny, sudo or pkexec";
    std::string lockWait = read("PLATFORM_LOCK_WAIT");
    if (!lockWait.empty() && parseSeconds(lockWait) < 0)
        return "PLATFORM_LOCK_WAIT=" + lockWait + " cannot be read: set a number of seconds from 0 to 86400";
    std::string workers = read("PLATFORM_COPY_WORKERS");
    if (!workers.empty() && !isOneOf(workers, {"0", "1", "2"}))
        return "PLATFORM_COPY_WORKERS=" + workers + " cannot be read: set 0, 1 or 2";
    std::string uring = read("PLATFORM_COPY_URING");
    if (!uring.empty() && !isOneOf(uring, {"0", "1"}))
        return "PLATFORM_COPY_URING=" + uring + " cannot be read: set 0 or 1";
    for (const char* variable : {"PLATFORM_SCRIPT", "PLATFORM_TRANSCRIPT", "PLATFORM_RECORD"}) {
        std::string path = read(variable);
        if (std::string why = path.empty() ? "" : unfitFile(variable, path); !why.empty())
            return std::string(variable) + "=" + path + " cannot be read: " + why;
    }
    // A started process's volume is the folder handed over, not its path.
    std::string root = HandedFiles::descriptor("volume") >= 0 ? "" : read("PLATFORM_ROOT");
    if (!root.empty() && (root[0] != '/' || !isFolder(root)))
        return "PLATFORM_ROOT=" + root + " cannot be read: set the absolute path of an existing folder";
    return "";
}

bool Environment::namesAFile(const std::string& variable)
{
    for (const HandedFiles::Role& role : HandedFiles::roles()) {
        if (variable == role.variable)
            return true;
    }
    return false;
}

std::string Environment::defaultRoot()
{
    static const std::string made = [] {
        std::string base = dataHome();
        if (base.empty())
            refuse("No home folder for the default volume: set PLATFORM_ROOT");
        std::string root = base + "/dsl-installer/Macintosh HD";
        for (const char* folder : systemFolders(systemVersion())) {
            if (int error = makeFolders(root + "/" + folder, 0755); error != 0)
                refuse("Cannot make the default volume " + root + " (" + std::strerror(error) +
                       "): set PLATFORM_ROOT");
        }
        return root;
    }();
    return made;
}

std::string Environment::root()
{
    std::string value = variable("PLATFORM_ROOT");
    if (value.empty())
        return defaultRoot();
    while (!value.empty() && value.back() == '/')
        value.pop_back();
    return value;
}

std::string Environment::rootPath(const std::string& relative)
{
    return root() + "/" + relative;
}

UInt16 Environment::parseSystemVersion(const std::string& text)
{
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        char* end = nullptr;
        unsigned long value = std::strtoul(text.c_str() + 2, &end, 16);
        return (*end == '\0' && value <= 0xFFFF && end != text.c_str() + 2) ? UInt16(value) : 0;
    }
    unsigned major = 0, minor = 0, bugfix = 0;
    char extra = 0;
    int fields = std::sscanf(text.c_str(), "%u.%u.%u%c", &major, &minor, &bugfix, &extra);
    if (fields < 2 || fields > 3 || major > 99 || minor > 9 || bugfix > 9)
        return 0;
    return UInt16(((major / 10) << 12) | ((major % 10) << 8) | (minor << 4) | bugfix);
}

UInt16 Environment::systemVersion()
{
    std::string text = variable("PLATFORM_SYSTEM_VERSION");
    UInt16 version = text.empty() ? 0 : parseSystemVersion(text);
    return version ? version : 0x1028;
}

std::string Environment::ui()
{
    std::string value = variable("PLATFORM_UI");
    if (value == "headless" && !hasScript())
        refuse("PLATFORM_UI=headless needs an action script: set PLATFORM_SCRIPT");
    if (value == "headless" || value == "text")
        return value;
    if (value == "qt") {
        bool display = isSet(hostVariable("DISPLAY")) || isSet(hostVariable("WAYLAND_DISPLAY"));
        if (!display && !isSet(hostVariable("QT_QPA_PLATFORM")) && !hasScript())
            refuse("No display and no action script: set DISPLAY or WAYLAND_DISPLAY to show the installer's windows, "
                   "or PLATFORM_SCRIPT to run it from an action script");
        return value;
    }
    std::string chosen = defaultUi();
    if (chosen.empty())
        refuse("No display, no action script and no terminal: set DISPLAY or WAYLAND_DISPLAY to show the installer's "
               "windows, or PLATFORM_SCRIPT to run it from an action script, or start it at a terminal");
    return chosen;
}

std::string Environment::script() { return variable("PLATFORM_SCRIPT"); }
bool Environment::hasScript() { return !script().empty() || HandedFiles::descriptor("script") >= 0; }
std::string Environment::transcript() { return variable("PLATFORM_TRANSCRIPT"); }
std::string Environment::restartCommand() { return variable("PLATFORM_RESTART_COMMAND"); }
std::string Environment::screenshots() { return variable("PLATFORM_SCREENSHOTS"); }
std::string Environment::record() { return variable("PLATFORM_RECORD"); }

long Environment::lockWait()
{
    std::string text = variable("PLATFORM_LOCK_WAIT");
    return text.empty() ? kDefaultLockWait : parseSeconds(text);
}

std::string Environment::auth()
{
    std::string value = variable("PLATFORM_AUTH");
    if (!value.empty())
        return value;
    if (geteuid() == 0)
        return "grant";
    return access("/usr/bin/pkexec", X_OK) == 0 ? "pkexec" : "sudo";
}

int Environment::copyWorkers()
{
    std::string workers = variable("PLATFORM_COPY_WORKERS");
    return isOneOf(workers, {"0", "1", "2"}) ? workers[0] - '0' : -1;
}

bool Environment::copyWithIoUring()
{
    return variable("PLATFORM_COPY_URING") == "1";
}

std::vector<std::string> Environment::settingsToCarry()
{
    std::vector<std::string> settings;
    for (char** entry = environ; entry && *entry; ++entry) {
        // A setting set empty is unset; the root and the user interface are
        // then handed on resolved.
        std::string setting = *entry;
        std::string name = setting.substr(0, setting.find('='));
        if (name.rfind("PLATFORM_", 0) == 0 && setting != name + "=" && !namesAFile(name))
            settings.push_back(setting);
    }
    // The relaunched process draws in this one's terminal, but has none on
    // its standard input to choose the text wizard by.
    if (variable("PLATFORM_UI").empty() && defaultUi() == "text")
        settings.push_back("PLATFORM_UI=text");
    return settings;
}

} // namespace platform
