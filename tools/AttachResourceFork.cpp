// Build tool: gives a file a resource fork holding the bytes of a resource
// file, kept as the emulated Mac keeps forks on a host file system: in an
// AppleDouble file named "._" followed by the file's name, beside it. The
// example bundle's Mac OS 9 program keeps its layouts there.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/AppleDouble.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RESOURCE-FILE TARGET\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (!in.good() && !in.eof()) {
        std::perror(argv[1]);
        return 1;
    }
    platform::AppleDouble metadata;
    metadata.set(platform::AppleDouble::kResourceFork, bytes);
    std::optional<std::string> file = metadata.serialize();
    std::filesystem::path target(argv[2]);
    std::filesystem::path companion = target.parent_path() / ("._" + target.filename().string());
    std::ofstream out(companion, std::ios::binary | std::ios::trunc);
    if (!file || !(out << *file) || !out.flush()) {
        std::perror(companion.c_str());
        return 1;
    }
    return 0;
}
