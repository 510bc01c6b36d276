/*
 * Parses and builds the resource fork layout: a 16-byte header gives the offsets and lengths of
 * the data area and the map. The data area holds length-prefixed resource data, and the map holds
 * a type list, reference lists and a name list. parse walks types and then references, checking
 * every read against the buffer and against its area, and collects Resource values. serialize
 * groups resources by type, lays out data, references and names, and fails when a value would
 * overflow its field. add, find and findNamed search the list in order.
 */
#include "files/metadata/ResourceFork.h"

#include <map>

namespace platform {

namespace {

constexpr UInt32 kHeaderSize = 16;
constexpr UInt32 kDataStart = 256;
constexpr UInt32 kMapHeaderSize = 28; // header copy, next map, file reference, attributes, two offsets
constexpr UInt32 kTypeEntrySize = 8;
constexpr UInt32 kReferenceSize = 12;
constexpr size_t kLargestDataArea = 0xFFFFFF; // data offsets have 3 bytes

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    // The check compares length with size minus at, so it cannot overflow. For example, at 10 with
    // length 6 in 12 bytes is refused.
    bool has(size_t at, size_t length) const { return at <= bytes_.size() && length <= bytes_.size() - at; }
    // Reads big-endian values; the caller must check has() first.
    UInt32 read(size_t at, int width) const
    {
        UInt32 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | UInt8(bytes_[at + size_t(i)]);
        return value;
    }
    std::string slice(size_t at, size_t length) const { return bytes_.substr(at, length); }

private:
    // The Reader holds only a reference, so the bytes must outlive it.
    const std::string& bytes_;
};

// Writes the low width bytes of value, most significant first. For example, put(out, 0x0102, 2)
// appends 01 02.
void put(std::string& out, UInt32 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xFF));
}

} // namespace

std::optional<ResourceFork> ResourceFork::parse(const std::string& bytes)
{
    Reader in(bytes);
    if (!in.has(0, kHeaderSize))
        return std::nullopt;
    UInt32 dataOffset = in.read(0, 4), mapOffset = in.read(4, 4);
    UInt32 dataLength = in.read(8, 4), mapLength = in.read(12, 4);
    // The map must hold its header and the two-byte type count.
    if (!in.has(dataOffset, dataLength) || !in.has(mapOffset, mapLength) || mapLength < kMapHeaderSize + 2)
        return std::nullopt;
    // The type and name list offsets are stored at bytes 24 and 26 of the map and are relative to
    // its start.
    size_t typeList = mapOffset + in.read(mapOffset + 24, 2);
    size_t nameList = mapOffset + in.read(mapOffset + 26, 2);
    if (!in.has(typeList, 2))
        return std::nullopt;
    // The count is stored minus one. A stored 0 means one type, and 0xFFFF wraps to 0, meaning
    // none.
    UInt32 typeCount = (in.read(typeList, 2) + 1) & 0xFFFF;

    // Each reference has bytes of its own in the map and each resource its
    // own data, so a file whose lists overlap cannot make the reading grow
    // beyond its size.
    size_t referenceBudget = mapLength / kReferenceSize;
    // Every resource uses up its length plus its four-byte prefix from the data area, so the total
    // taken can never exceed dataLength.
    size_t dataBudget = dataLength;
    ResourceFork fork;
    for (UInt32 t = 0; t < typeCount; ++t) {
        size_t entry = typeList + 2 + t * kTypeEntrySize;
        if (!in.has(entry, kTypeEntrySize))
            return std::nullopt;
        ResType type = in.read(entry, 4);
        // The reference count is also stored minus one, but it is not wrapped: a stored 0xFFFF
        // means 65536, which the reference budget limits.
        UInt32 count = in.read(entry + 4, 2) + 1;
        // A reference list's offset is relative to the type list.
        size_t references = typeList + in.read(entry + 6, 2);
        for (UInt32 r = 0; r < count; ++r) {
            size_t reference = references + r * kReferenceSize;
            if (!in.has(reference, kReferenceSize) || referenceBudget == 0)
                return std::nullopt;
            --referenceBudget;
            Resource resource;
            resource.type = type;
            resource.id = SInt16(in.read(reference, 2));
            UInt32 nameOffset = in.read(reference + 2, 2);
            resource.attributes = UInt8(in.read(reference + 4, 1));
            // The three-byte data offset is relative to the start of the data area.
            size_t data = size_t(dataOffset) + in.read(reference + 5, 3);
            if (!in.has(data, 4) || data + 4 > size_t(dataOffset) + dataLength)
                return std::nullopt;
            UInt32 length = in.read(data, 4);
            // The resource must lie inside the data area and inside what is left of the data
            // budget.
            if (!in.has(data + 4, length) || data + 4 + length > size_t(dataOffset) + dataLength ||
                length + 4 > dataBudget)
                return std::nullopt;
            dataBudget -= length + 4;
            resource.data = in.slice(data + 4, length);
            // 0xFFFF marks a resource without a name. Otherwise the offset points into the name
            // list at a length byte followed by that many bytes.
            if (nameOffset != 0xFFFF) {
                size_t name = nameList + nameOffset;
                if (!in.has(name, 1) || !in.has(name + 1, in.read(name, 1)))
                    return std::nullopt;
                resource.name = in.slice(name + 1, in.read(name, 1));
                resource.hasName = true;
            }
            fork.resources_.push_back(std::move(resource));
        }
    }
    return fork;
}

std::optional<std::string> ResourceFork::serialize() const
{
    // The std::map orders types by value, so the output is sorted by type while keeping list order
    // within each type.
    std::map<ResType, std::vector<const Resource*>> byType;
    for (const Resource& resource : resources_)
        byType[resource.type].push_back(&resource);

    std::string data;
    std::string names;
    std::string typeList;
    std::string references;
    // With no resources, 0 minus 1 is written as 0xFFFF, which parse reads back as no types.
    put(typeList, UInt32(byType.size()) - 1, 2);
    // Reference lists start after the count and the type entries, relative to the type list. For
    // example, 2 types give 2 + 16 = 18.
    UInt32 referencesStart = 2 + UInt32(byType.size()) * kTypeEntrySize;
    for (const auto& [type, list] : byType) {
        put(typeList, type, 4);
        put(typeList, UInt32(list.size()) - 1, 2);
        put(typeList, referencesStart + UInt32(references.size()), 2);
        for (const Resource* resource : list) {
            put(references, UInt16(resource->id), 2);
            put(references, resource->hasName ? UInt32(names.size()) : 0xFFFFu, 2);
            put(references, resource->attributes, 1);
            put(references, UInt32(data.size()), 3);
            // Four zero bytes fill the rest of the 12-byte reference.
            put(references, 0, 4);
            put(data, UInt32(resource->data.size()), 4);
            data += resource->data;
            if (resource->hasName) {
                // A name is cut to 255 bytes because its length must fit in one byte.
                std::string name = resource->name.substr(0, 255);
                names.push_back(char(name.size()));
                names += name;
            }
        }
    }

    // These limits match the widths of the fields: data offsets have 3 bytes, and name and list
    // offsets have 2.
    if (data.size() > kLargestDataArea || names.size() > 0xFFFF ||
        kMapHeaderSize + typeList.size() + references.size() > 0xFFFF)
        return std::nullopt;
    UInt32 mapOffset = kDataStart + UInt32(data.size());
    UInt32 mapLength = kMapHeaderSize + UInt32(typeList.size() + references.size() + names.size());
    std::string header;
    put(header, kDataStart, 4);
    put(header, mapOffset, 4);
    put(header, UInt32(data.size()), 4);
    put(header, mapLength, 4);

    std::string out = header;
    // The header is followed by zero padding up to kDataStart, where the data area begins.
    out.resize(kDataStart, '\0');
    out += data;
    // The map begins with a copy of the header, which matches the 28-byte map header that parse
    // expects.
    out += header;
    put(out, 0, 4); // next map
    put(out, 0, 2); // file reference
    put(out, 0, 2); // attributes
    put(out, kMapHeaderSize, 2);
    // The name list follows the type list and the reference lists, measured from the start of the
    // map.
    put(out, kMapHeaderSize + UInt32(typeList.size() + references.size()), 2);
    out += typeList;
    out += references;
    out += names;
    return out;
}

void ResourceFork::add(Resource resource)
{
    // A resource with the same type and ID is replaced where it stands, so each pair stays unique
    // and keeps its position.
    for (Resource& existing : resources_) {
        if (existing.type == resource.type && existing.id == resource.id) {
            existing = std::move(resource);
            return;
        }
    }
    resources_.push_back(std::move(resource));
}

// The pointer returned stays valid only until resources_ next changes.
const Resource* ResourceFork::find(ResType type, SInt16 id) const
{
    for (const Resource& resource : resources_) {
        if (resource.type == type && resource.id == id)
            return &resource;
    }
    return nullptr;
}

// When several resources match, the first one in list order is returned.
const Resource* ResourceFork::findNamed(ResType type, const std::string& name) const
{
    for (const Resource& resource : resources_) {
        if (resource.type == type && resource.hasName && resource.name == name)
            return &resource;
    }
    return nullptr;
}

} // namespace platform
