#pragma once
// The settings of the emulated machine, read from PLATFORM_* variables.
// Only the platform reads them; the installer itself has no environment.
//
// A setting that is set but cannot be read (PLATFORM_UI=gtk,
// PLATFORM_SYSTEM_VERSION=9) is never taken for another value: on the first
// read of any setting the process writes what is wrong to standard error and
// ends with exit status 2, before any window opens.

#include <functional>
#include <string>
#include <vector>

#include "core/MacTypes.h"

namespace platform {

class Environment {
public:
    // The exit status of a process refused for its settings.
    static constexpr int kExitBadSetting = 2;

    // Host folder that is the root of the startup volume, without a trailing "/"
    // (empty text for the host root "/"). Without PLATFORM_ROOT it is the
    // default volume (defaultRoot).
    static std::string root();
    // A host path inside the startup volume's root: rootPath("Applications").
    static std::string rootPath(const std::string& relative);
    // The user's own volume, "${XDG_DATA_HOME:-$HOME/.local/share}/dsl-installer/
    // Macintosh HD", made on first use with the system folders of the running
    // system version.
    static std::string defaultRoot();

    // What Gestalt 'sysv' answers: "10.2.8", "9.2.2" or hex "0x1028"; default 10.2.8.
    static UInt16 systemVersion();
    // Parses a version text as above; 0 when it cannot be read.
    static UInt16 parseSystemVersion(const std::string& text);

    // "qt", "text" or "headless". Unset, it is qt with a display, headless
    // with an action script, text when standard input and output are a
    // terminal; with none of these there is nothing to show the installer on
    // and nobody to drive it: the process says what to set and ends with
    // exit status 2.
    static std::string ui();
    static std::string script();           // action script path or ""
    // Whether this process has an action script: named, or handed over.
    static bool hasScript();
    static std::string transcript();       // transcript path or ""
    static std::string auth();             // "grant", "deny", "sudo" or "pkexec"
    static std::string restartCommand();   // "" when unset
    static std::string screenshots();      // "" when unset
    static std::string record();           // recorded actions' path or ""
    // PLATFORM_LOCK_WAIT: how many seconds a headless run waits for another
    // installation or removal on its volume to end; default 600.
    static long lockWait();
    static int copyWorkers();              // 0 to 2; -1 when unset
    static bool copyWithIoUring();         // true only for PLATFORM_COPY_URING=1

    // NAME=value for every PLATFORM_* variable that is set, to hand on to a
    // relaunched process (sudo and pkexec scrub the environment). Settings
    // that name files or folders, PLATFORM_ROOT among them, are left out: the
    // files and the volume's folder themselves are handed over (HandedFiles),
    // so a relaunched process with another home works on the same volume.
    static std::vector<std::string> settingsToCarry();
    // Whether the variable names a file that is handed over open.
    static bool namesAFile(const std::string& variable);

    // What is wrong with the settings that lookup (a getenv) gives, naming the
    // variable and what it may hold; "" when every setting can be read.
    using Lookup = std::function<const char*(const char* name)>;
    static std::string unreadableSetting(const Lookup& lookup);

private:
    static std::string variable(const char* name);
};

} // namespace platform
