#pragma once
// An emulated Mac OS X machine for fault runs. The example bundle lies beside
// the startup volume, not on it, so that the volume can be a small file system
// of its own; its payload of applications is one big file among many small
// ones. The installation runs as the relaunched process runs it (from the
// licence, with administrator rights), as a real process that can be killed.
//
// Mounts and immutable flags made through this class are undone when it is
// destroyed, whatever the test did meanwhile.

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

class FaultMac {
public:
    FaultMac();
    ~FaultMac();
    FaultMac(const FaultMac&) = delete;
    FaultMac& operator=(const FaultMac&) = delete;

    std::string contents() const { return folder / "Installer.app/Contents"; }
    std::string payload() const { return contents() + "/OSX/Apps"; }
    std::string volume() const { return folder / "volume"; }
    std::string path(const std::string& relative) const { return volume() + "/" + relative; }
    static int smallFileCount() { return 240; }

    // Makes the startup volume a tmpfs of that many bytes, or the volume's
    // folder `relative` a read-only view of itself, or an item immutable.
    // False (and nothing changed) when this machine does not allow it.
    bool mountVolume(size_t bytes);
    bool mountReadOnly(const std::string& relative);
    bool makeImmutable(const std::string& relative);
    // Makes the system folders of Mac OS X on the volume.
    void makeSystemFolders() const;
    // Bytes in use on the volume's file system.
    size_t bytesUsed() const;

    struct Ending {
        int exitStatus = -1; // -1 when ended by a signal
        int signal = 0;
        std::vector<std::string> pages; // "page 3", ...
        std::vector<std::string> alerts;
        std::string lastPage() const { return pages.empty() ? "" : pages.back(); }
    };
    // Runs the installation to its end: the licence accepted, the restart
    // left for later.
    Ending install();
    // The same, killed with SIGKILL as soon as `moment` holds.
    Ending installKilledWhen(const std::function<bool()>& moment);

    // What differs between the installed items and what the bundle installs
    // (applications, uninstaller, driver, modem script), one line each;
    // empty when the installation is complete.
    std::vector<std::string> incompleteItems() const;
    // The items of an installation that was stopped halfway that lie under
    // the names the installation gives them but are not whole copies of
    // their sources (data and metadata), and any item that should not be
    // there at all; one line each. Missing items, folders whose metadata is
    // yet to be copied, the metadata files of copies yet to be named and
    // the uninstaller's configuration and Info.plist (copied, then rewritten
    // in place) are no such items.
    std::vector<std::string> partialItems() const;

    TempFolder folder;

private:
    pid_t start();
    Ending wait(pid_t pid);

    std::vector<std::string> mounts;
    std::vector<std::string> immutables;
};

// An item as the Mac shows it: a file's bytes, "<folder>" or "<link> target",
// and its metadata (from the "._" file beside it and its dates).
struct TreeItem {
    std::string content;
    std::string metadata;
    bool operator==(const TreeItem&) const = default;
};
using Tree = std::map<std::string, TreeItem>;
// The items under root by relative path. A "._" file is its item's metadata;
// one whose item is not there is an item of its own.
Tree treeOf(const std::string& root);
