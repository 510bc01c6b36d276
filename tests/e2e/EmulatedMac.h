#pragma once
// An emulated Macintosh in a temporary folder: a startup volume with the
// system folders of one system generation and a copy of an installer bundle
// on it (the example bundle unless another is given), as Installer.app. Programs of the volume run as real processes,
// headless, driven by an action script; the run is over when no process of
// the volume is left, whichever process relaunched which.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

class EmulatedMac {
public:
    // The volume is the folder volumeName in a temporary folder; bundle is
    // copied onto it as Installer.app.
    explicit EmulatedMac(const std::string& systemVersion, const std::string& volumeName = "volume",
                         const std::string& bundle = std::string(DSL_BINARY_DIR) + "/Installer.app");

    // Starts program (a path inside the volume) with the arguments and the
    // action script, and waits until every process it led to has ended.
    // Gives the exit status of the program started (not of those it
    // relaunched); what it wrote to standard error is in errors(), without
    // the sanitizers' warnings about the fibers.
    int run(const std::string& program, const std::vector<std::string>& arguments, const std::string& script,
            const std::string& auth = "grant");
    std::string errors() const;
    // Starts program the same way, without a time limit, and returns at
    // once with its process id.
    pid_t start(const std::string& program, const std::vector<std::string>& arguments, const std::string& script,
                const std::string& auth = "grant");
    // Waits until no process of the volume is left.
    void waitForTheRun() const;
    // The shell command that starts program on the volume as a person at a
    // terminal would: without an action script, headless setting or
    // display, its standard streams left as they are.
    std::string commandAtTerminal(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& auth = "grant");

    std::string volume() const { return folder / volumeName; }
    std::string installer() const { return volume() + "/Installer.app/Contents/MacOS/Installer"; }
    std::string uninstaller() const;
    std::string stagedBundle() const;
    bool exists(const std::string& relative) const;

    // The transcript's events without process ids, and the number of
    // processes that wrote to it.
    std::vector<std::string> events() const;
    size_t processCount() const;
    std::vector<std::string> lines(const std::string& prefix) const;
    std::string log() const { return folder.read(volumeName + "/DSL Installer Log File"); }
    bool restarted() const;

    TempFolder folder;
    // Further NAME=value settings of the programs' environment, after (and
    // so over) the ones above: "PLATFORM_UI=qt".
    std::vector<std::string> settings;
    // The user the programs are started as, when not this process's.
    std::string user;

private:
    // The shell command that runs program on the volume, its script
    // written; limit goes before the program ("timeout ... " or nothing).
    std::string commandLine(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& script, const std::string& auth, const std::string& limit);
    // The settings' exports, then the program with its arguments after prefix.
    std::string startCommand(std::vector<std::string> environment, const std::string& prefix,
                             const std::string& program, const std::vector<std::string>& arguments) const;
    bool volumeProcessesRunning() const;
    std::string systemVersion;
    std::string volumeName;
};
