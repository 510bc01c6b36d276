// The resource file and fork reader: the bytes as a resource file, parsed and
// looked up; what parses writes out and reads back to the same resources.
// The same bytes opened through the Resource Manager as a file's data fork.

#include <algorithm>
#include <tuple>

#include "FuzzTarget.h"
#include "files/metadata/ResourceFork.h"
#include "files/Resources.h"

namespace {

SInt16 vRefNum = 0;
long dirID = 0;

bool sameResources(std::vector<platform::Resource> left, std::vector<platform::Resource> right)
{
    // Writing groups the resources by type; within a type their order stays.
    auto byType = [](const platform::Resource& a, const platform::Resource& b) { return a.type < b.type; };
    std::stable_sort(left.begin(), left.end(), byType);
    std::stable_sort(right.begin(), right.end(), byType);
    auto fields = [](const platform::Resource& r) {
        return std::tie(r.type, r.id, r.hasName, r.name, r.attributes, r.data);
    };
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [&](const auto& a, const auto& b) { return fields(a) == fields(b); });
}

void openThroughResourceManager(const std::vector<platform::Resource>& resources)
{
    FSSpec spec{};
    FSRef ref{};
    if (FSMakeFSSpec(vRefNum, dirID, reinterpret_cast<const unsigned char*>("\x0Cresource.bin"), &spec) != noErr ||
        FSpMakeFSRef(&spec, &ref) != noErr)
        fuzz::fail("the resource file cannot be found");
    ResFileRefNum refNum = 0;
    if (FSOpenResourceFile(&ref, 0, nullptr, fsRdPerm, &refNum) != noErr)
        return;
    for (const platform::Resource& resource : resources) {
        if (Handle handle = Get1Resource(resource.type, resource.id))
            ReleaseResource(handle);
        Str255 name;
        name[0] = UInt8(std::min<size_t>(resource.name.size(), 255));
        std::copy_n(resource.name.begin(), name[0], name + 1);
        Get1NamedResource(resource.type, name);
    }
    CloseResFile(refNum);
}

} // namespace

void prepareFuzzTarget()
{
    fuzz::locate("resources", &vRefNum, &dirID);
}

void fuzzOneInput(const std::string& bytes)
{
    std::optional<platform::ResourceFork> fork = platform::ResourceFork::parse(bytes);
    fuzz::writeFile("resources/resource.bin", bytes);
    if (!fork) {
        openThroughResourceManager({});
        return;
    }
    for (const platform::Resource& resource : fork->resources()) {
        fork->find(resource.type, resource.id);
        fork->findNamed(resource.type, resource.name);
    }
    if (std::optional<std::string> written = fork->serialize()) {
        std::optional<platform::ResourceFork> again = platform::ResourceFork::parse(*written);
        if (!again || !sameResources(fork->resources(), again->resources()))
            fuzz::fail("a resource file read back differs from what was written");
    }
    openThroughResourceManager(fork->resources());
}
