#include "files/host/MacNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "files/host/Descriptor.h"

namespace platform {

namespace {

constexpr std::string_view kMetadataPrefix = "._";

} // namespace

std::string pascalText(ConstStr255Param text)
{
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void setPascalText(StringPtr out, const std::string& text, size_t capacity)
{
    if (!out || capacity == 0)
        return;
    size_t length = std::min(text.size(), std::min<size_t>(capacity - 1, 255));
    out[0] = UInt8(length);
    std::memcpy(out + 1, text.data(), length);
}

bool isValidMacName(const std::string& macName)
{
    return !macName.empty() && macName != "." && macName != ".." && macName.size() <= 255 &&
           macName.find('\0') == std::string::npos && macName.compare(0, 2, "._") != 0;
}

std::string diskNameOf(const std::string& macName)
{
    std::string name = macName;
    std::replace(name.begin(), name.end(), '/', ':');
    return name;
}

std::string macNameOf(const std::string& diskName)
{
    std::string name = diskName;
    std::replace(name.begin(), name.end(), ':', '/');
    return name;
}

bool isMetadataName(const std::string& diskName)
{
    return diskName.compare(0, kMetadataPrefix.size(), kMetadataPrefix) == 0;
}

std::string metadataNameOf(const std::string& diskName)
{
    return std::string(kMetadataPrefix) + diskName;
}

bool isMetadataFile(int folder, const std::string& diskName)
{
    if (!isMetadataName(diskName))
        return false;
    Descriptor file(openat(folder, diskName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    unsigned char start[kAppleDoubleHeaderSize];
    if (!file.valid() || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        pread(file.get(), start, sizeof start, 0) != ssize_t(sizeof start))
        return false;
    auto bigEndian = [&](size_t at) {
        return UInt32(start[at]) << 24 | UInt32(start[at + 1]) << 16 | UInt32(start[at + 2]) << 8 | start[at + 3];
    };
    return bigEndian(0) == kAppleDoubleMagic && bigEndian(4) == kAppleDoubleVersion;
}

} // namespace platform
