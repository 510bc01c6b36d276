// The INI editor on a large file, beside sed doing the same edit.
//   ini_bench <folder> [lines]
// Writes an Installer.ini of the given number of key lines (default 100000)
// into the folder, then times CIniFile's load, and its change of NextState
// with the write back (writeIniInt and unload), and `sed -i` making the same
// change on a copy. Prints the times and the process's peak resident memory;
// the files are removed.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/Files.h"
#include "text/IniFile.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [lines]\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    long lines = argc > 2 ? std::atol(argv[2]) : 100000;
    std::string ours = folder + "/bench.ini";
    std::string theirs = folder + "/bench-sed.ini";
    {
        std::ofstream out(ours, std::ios::binary);
        out << "[SystemInfo]\n";
        for (long i = 0; i < lines; ++i)
            out << "Key" << i << " = value " << i << "\n";
        out << "NextState = 0\n";
    }
    std::string copy = "cp '" + ours + "' '" + theirs + "'";
    if (std::system(copy.c_str()) != 0)
        return 1;

    SInt16 vRefNum = 0;
    long dirID = 0;
    if (platform::locateFolder(folder, &vRefNum, &dirID))
        return 1;
    double loadSeconds = 0, writeSeconds = 0;
    bool failed = false;
    {
        CIniFile file;
        auto start = std::chrono::steady_clock::now();
        failed = file.load(vRefNum, dirID, "bench.ini");
        loadSeconds = secondsSince(start);
        start = std::chrono::steady_clock::now();
        failed = failed || file.writeIniInt("NextState", "SystemInfo", 7) || file.unload();
        writeSeconds = secondsSince(start);
    }
    std::string sed = "sed -i 's/^NextState = .*/NextState = 7/' '" + theirs + "'";
    auto start = std::chrono::steady_clock::now();
    failed = failed || std::system(sed.c_str()) != 0;
    double sedSeconds = secondsSince(start);

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld lines: load %.3f s, change and write back %.3f s; sed -i %.3f s; peak resident memory %ld KiB\n",
                lines, loadSeconds, writeSeconds, sedSeconds, usage.ru_maxrss);
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    return failed ? 1 : 0;
}
