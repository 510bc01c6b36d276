#include "core/VolumeRoot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/BeneathPaths.h"
#include "core/Environment.h"
#include "core/HandedFiles.h"
#include "core/Pieces.h"

namespace platform {

namespace {

struct Held {
    std::string setting; // PLATFORM_ROOT as it was when the folder was opened
    bool opened = false;
    int handle = -1;
    int error = 0;
    std::string path;
};

Held& held()
{
    static Held root;
    return root;
}

// Opens the folder the setting names, once for each setting (tests and
// callers may change it while the process runs). A started process works on
// the folder handed over, whatever the setting says afterwards.
const Held& current()
{
    Held& root = held();
    const char* raw = std::getenv("PLATFORM_ROOT");
    std::string setting = raw ? raw : "";
    if (root.opened && setting == root.setting)
        return root;
    int handed = HandedFiles::descriptor("volume");
    if (root.opened && handed >= 0)
        return root;
    if (root.handle >= 0 && root.handle != handed)
        ::close(root.handle);
    root.setting = setting;
    root.opened = true;
    if (handed >= 0) {
        // PLATFORM_ROOT was set from this very folder when it was taken over.
        std::string named = Environment::root();
        root.handle = handed;
        root.error = 0;
        root.path = named.empty() ? "/" : named;
        return root;
    }
    std::string named = Environment::root();
    root.handle = ::open(named.empty() ? "/" : named.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    root.error = root.handle < 0 ? errno : 0;
    root.path = root.handle >= 0 ? pathOfDescriptor(root.handle) : "";
    if (root.handle >= 0 && root.path.empty()) {
        ::close(root.handle);
        root.handle = -1;
        root.error = ENOENT;
    }
    return root;
}

} // namespace

int VolumeRoot::handle()
{
    const Held& root = current();
    errno = root.error;
    return root.handle;
}

std::string VolumeRoot::path()
{
    return current().path;
}

// The names below the root, with "." left out and ".." taking back the name
// before it: no link is followed below the root, so the names say where an
// item lies. Nothing for a path that climbs above the root or lies outside.
std::optional<std::string> VolumeRoot::relativePath(const std::string& hostPath)
{
    std::string root = path();
    if (root.empty() || hostPath.empty() || hostPath.front() != '/')
        return std::nullopt;
    std::vector<std::string> names;
    for (const std::string& name : piecesOf(hostPath, '/')) {
        if (name == "..") {
            if (names.empty())
                return std::nullopt;
            names.pop_back();
        } else if (name != ".") {
            names.push_back(name);
        }
    }
    std::vector<std::string> rootNames = piecesOf(root, '/');
    if (names.size() < rootNames.size() || !std::equal(rootNames.begin(), rootNames.end(), names.begin()))
        return std::nullopt;
    std::string relative;
    for (size_t i = rootNames.size(); i < names.size(); ++i)
        relative += (relative.empty() ? "" : "/") + names[i];
    return relative;
}

int VolumeRoot::open(const std::string& hostPath, int flags, mode_t mode)
{
    int root = handle();
    if (root < 0)
        return -1;
    std::optional<std::string> relative = relativePath(hostPath);
    if (!relative) {
        errno = EXDEV;
        return -1;
    }
    return openBeneath(root, *relative, flags, mode);
}

std::string VolumeRoot::pathNamed(const std::string& kernelPath)
{
    int root = handle();
    std::string now = root < 0 ? "" : pathOfDescriptor(root);
    if (now.empty() || kernelPath.empty())
        return "";
    std::string rest;
    if (now == "/")
        rest = kernelPath == "/" ? "" : kernelPath.substr(1);
    else if (kernelPath == now)
        rest = "";
    else if (kernelPath.size() > now.size() && kernelPath.compare(0, now.size(), now) == 0 && kernelPath[now.size()] == '/')
        rest = kernelPath.substr(now.size() + 1);
    else
        return "";
    std::string base = path();
    if (rest.empty())
        return base;
    return base == "/" ? "/" + rest : base + "/" + rest;
}

std::string VolumeRoot::pathNow(const std::string& hostPath)
{
    std::optional<std::string> relative = relativePath(hostPath);
    int root = handle();
    std::string now = relative && root >= 0 ? pathOfDescriptor(root) : "";
    if (now.empty())
        return hostPath;
    if (relative->empty())
        return now;
    return now == "/" ? "/" + *relative : now + "/" + *relative;
}

} // namespace platform
