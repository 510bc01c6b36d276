/*
 * Provides the host-side helpers the File Manager tests share: a uniquely named temporary folder
 * that is removed with everything in it when its owner goes out of scope, conversion between
 * std::string and length-prefixed names, a by-name catalog lookup that hands back the filled
 * parameter block, and raw reads, writes and existence checks on host paths.
 */
#include "FileTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace filetest {

TempFolder::TempFolder()
{
    // mkdtemp replaces the X's in place, so the pattern must be a writable array rather than a
    // literal.
    char pattern[] = "/tmp/files-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload does not throw, so a failed removal cannot escape the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Pascal::Pascal(const std::string& text)
{
    // The length must fit the first byte, so longer texts are cut to 255; bytes after the copied
    // text stay unset.
    size_t length = text.size() > 255 ? 255 : text.size();
    bytes_[0] = static_cast<unsigned char>(length);
    std::memcpy(bytes_ + 1, text.data(), length);
}

std::string text(ConstStr255Param pascal)
{
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

CInfoPBRec catalogInfo(SInt16 vRefNum, long dirID, const std::string& name)
{
    Str255 buffer{};
    std::memcpy(buffer, static_cast<ConstStr255Param>(Pascal(name)), name.size() + 1);
    CInfoPBRec pb{};
    pb.ioNamePtr = buffer;
    pb.ioVRefNum = vRefNum;
    pb.ioDirID = dirID;
    pb.ioResult = PBGetCatInfoSync(&pb);
    // buffer is local to this function, so the name pointer is cleared rather than left dangling
    // in the returned block.
    pb.ioNamePtr = nullptr;
    return pb;
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool exists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link still counts as present.
    return lstat(path.c_str(), &info) == 0;
}

} // namespace filetest
