#include "files/metadata/AttributeMetadata.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace platform {

namespace {

constexpr const char* kResourceForkAttribute = "user.com.apple.ResourceFork";
constexpr const char* kFinderInfoAttribute = "user.com.apple.FinderInfo";

// A path to the item for the attribute calls, which take no folder handle:
// through the handle's own entry in /proc, so the item is the one in the
// folder held, wherever that folder has gone since.
std::string pathOf(const Item& item)
{
    if (item.folderHandle < 0)
        return item.path;
    return "/proc/self/fd/" + std::to_string(item.folderHandle) + "/" + item.diskName;
}

// A value whose size is not known beforehand: read(buffer, size) works as
// lgetxattr does. Nothing when it cannot be read.
template <typename Read>
std::optional<std::string> readGrowing(Read read)
{
    std::string value(256, '\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        ssize_t got = read(value.data(), value.size());
        if (got >= 0) {
            value.resize(size_t(got));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
        ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        value.assign(size_t(size) + 1, '\0');
    }
    return std::nullopt;
}

struct Present {
    bool resourceFork = false;
    bool finderInfo = false;
};

// Which of the two the item has, from one listing of its attribute names,
// so that an item without attributes costs one call.
Present presentAt(const std::string& path)
{
    Present present;
    std::optional<std::string> names =
        readGrowing([&](char* buffer, size_t size) { return llistxattr(path.c_str(), buffer, size); });
    if (!names)
        return present;
    for (size_t at = 0; at < names->size();) {
        size_t end = names->find('\0', at);
        if (end == std::string::npos)
            end = names->size();
        std::string_view name(names->data() + at, end - at);
        present.resourceFork |= name == kResourceForkAttribute;
        present.finderInfo |= name == kFinderInfoAttribute;
        at = end + 1;
    }
    return present;
}

// Items seen without either attribute, by their status when seen. Setting or
// removing an attribute changes an item's change time, so a later reading
// with the same status may take the answer again: a folder copy reads every
// item twice, once to count its room and once to copy it, and nearly no item
// has these attributes. Only items whose change time had settled are kept:
// a change within the clock's tick of the last would leave that time as it
// was. Bounded: forgotten whole when full.
class WithoutAttributes {
public:
    bool contains(const struct stat& status)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_.contains(keyOf(status));
    }
    void add(const struct stat& status)
    {
        if (status.st_ctim.tv_sec > std::time(nullptr) - kSettledSeconds)
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (seen_.size() >= kMostItems)
            seen_.clear();
        seen_.insert(keyOf(status));
    }

private:
    struct Key {
        dev_t device;
        ino_t inode;
        time_t changed;
        long changedNanoseconds;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& key) const
        {
            size_t hash = std::hash<ino_t>()(key.inode);
            for (size_t part : {size_t(key.device), size_t(key.changed), size_t(key.changedNanoseconds)})
                hash ^= part + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2);
            return hash;
        }
    };
    static constexpr size_t kMostItems = 65536;
    static constexpr time_t kSettledSeconds = 2;
    static Key keyOf(const struct stat& status)
    {
        return {status.st_dev, status.st_ino, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
    }

    std::mutex mutex_;
    std::unordered_set<Key, Hash> seen_;
};

WithoutAttributes& withoutAttributes()
{
    static WithoutAttributes* seen = new WithoutAttributes();
    return *seen;
}

std::optional<std::string> readAttribute(const std::string& path, const char* name)
{
    return readGrowing([&](char* buffer, size_t size) { return lgetxattr(path.c_str(), name, buffer, size); });
}

} // namespace

std::optional<AppleDouble> attributeMetadataOf(const Item& item, bool withFork, std::optional<SInt64>* forkLength)
{
    if (item.isLink())
        return std::nullopt;
    // Only a status just read (exists, with its inode) stands for the item.
    bool known = item.exists && item.info.st_ino != 0;
    if (known && withoutAttributes().contains(item.info))
        return std::nullopt;
    std::string path = pathOf(item);
    Present present = presentAt(path);
    if (!present.resourceFork && !present.finderInfo) {
        if (known)
            withoutAttributes().add(item.info);
        return std::nullopt;
    }
    AppleDouble metadata;
    if (present.finderInfo) {
        if (std::optional<std::string> info = readAttribute(path, kFinderInfoAttribute)) {
            info->resize(std::max(info->size(), AppleDouble::kFinderInfoSize), '\0');
            metadata.setFinderInfo(*info);
        }
    }
    if (present.resourceFork) {
        if (!withFork) {
            ssize_t length = lgetxattr(path.c_str(), kResourceForkAttribute, nullptr, 0);
            if (length >= 0)
                *forkLength = SInt64(length);
        } else if (std::optional<std::string> fork = readAttribute(path, kResourceForkAttribute)) {
            *forkLength = SInt64(fork->size());
            metadata.set(AppleDouble::kResourceFork, std::move(*fork));
        }
    }
    return metadata;
}

void removeAttributeMetadata(const Item& item)
{
    if (item.isLink())
        return;
    std::string path = pathOf(item);
    Present present = presentAt(path);
    if (present.resourceFork)
        lremovexattr(path.c_str(), kResourceForkAttribute);
    if (present.finderInfo)
        lremovexattr(path.c_str(), kFinderInfoAttribute);
}

} // namespace platform
