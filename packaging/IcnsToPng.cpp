// Build tool: writes the widest PNG picture of a Mac icon file as a PNG file,
// the desktop's icon for the program.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "builder/IconFile.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICNS-FILE PNG-FILE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::optional<std::string> png = largestPngIcon(bytes);
    if (!png) {
        std::fprintf(stderr, "%s: no PNG picture in this icon file\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(png->data(), std::streamsize(png->size()));
    out.close();
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
