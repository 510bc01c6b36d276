#include "FuzzTarget.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "files/Files.h"
#include "process/Processes.h"

namespace fs = std::filesystem;

namespace {

std::string& folderPath()
{
    static std::string path;
    return path;
}

// The input being tried, while it is.
const std::string*& currentInput()
{
    static const std::string* input = nullptr;
    return input;
}

// Saves an input where FUZZ_FAILURES says, as <kind>-<process id>; the
// path, or nothing where it is not set.
std::optional<std::string> saveInput(const char* kind, const std::string& input)
{
    const char* failures = std::getenv("FUZZ_FAILURES");
    if (!failures)
        return std::nullopt;
    std::string path = std::string(failures) + "/" + kind + "-" + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary).write(input.data(), std::streamsize(input.size()));
    return path;
}

// The slowest input of the run, reported when the process ends so that
// tools/fuzz.sh can show it beside libFuzzer's own figures, and saved, so
// that one too slow can be tried again.
struct Slowest {
    double milliseconds = 0;
    std::string input;
} slowest;

void report()
{
    std::printf("slowest input: %.1f ms (%zu bytes)\n", slowest.milliseconds, slowest.input.size());
    if (std::optional<std::string> path = saveInput("slowest", slowest.input))
        std::printf("slowest input saved in %s\n", path->c_str());
    std::fflush(stdout);
}

void removeFolder()
{
    std::error_code ignored;
    if (!folderPath().empty())
        fs::remove_all(folderPath(), ignored);
}

void copySource(const std::string& from, const std::string& to)
{
    std::ifstream in(std::string(DSL_SOURCE_DIR) + "/bundle/" + from, std::ios::binary);
    fuzz::writeFile(to, std::string(std::istreambuf_iterator<char>(in), {}));
}

} // namespace

namespace fuzz {

const std::string& folder()
{
    return folderPath();
}

void writeFile(const std::string& relative, const std::string& bytes)
{
    fs::path path = fs::path(folder()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        fail("cannot write " + path.string());
}

std::string readFile(const std::string& relative)
{
    std::ifstream in(fs::path(folder()) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void locate(const std::string& relative, SInt16* vRefNum, long* dirID)
{
    fs::path path = fs::path(folder()) / relative;
    fs::create_directories(path);
    if (platform::locateFolder(path.string(), vRefNum, dirID) != noErr)
        fail("cannot locate " + path.string());
}

std::string bundleContents()
{
    return folder() + "/volume/Installer.app/Contents";
}

void makeBundle()
{
    const std::string contents = "volume/Installer.app/Contents/";
    writeFile(contents + "MacOS/Installer", "");
    copySource("Resources/Installer.rsrc", contents + "Resources/Installer.rsrc");
    for (const char* file : {"Installer.ini", "Strings.ini", "license.txt", "logo.pct"})
        copySource(std::string("InstallerFiles/") + file, contents + "InstallerFiles/" + file);
    platform::setCurrentExecutableForTesting(bundleContents() + "/MacOS/Installer");
}

void fail(const std::string& reason)
{
    std::fprintf(stderr, "fuzz target failed: %s\n", reason.c_str());
    // The picture decoder catches SIGABRT before libFuzzer can save the
    // input that failed, so it is saved here, where FUZZ_FAILURES says.
    if (currentInput()) {
        if (std::optional<std::string> path = saveInput("failed", *currentInput()))
            std::fprintf(stderr, "fuzz target failed on the input saved in %s\n", path->c_str());
    }
    std::abort();
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory where the machine has it: each input is written to a file,
    // and ext4 flushes a file rewritten after truncation to disk.
    std::string pattern = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/dsl-fuzz-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        fuzz::fail("cannot make a temporary folder");
    folderPath() = pattern;
    std::atexit(removeFolder);
    std::atexit(report);
    fs::create_directories(folderPath() + "/volume");
    // The emulated machine lies inside the temporary folder, runs without
    // windows and writes no transcript of its own.
    ::setenv("PLATFORM_ROOT", (folderPath() + "/volume").c_str(), 1);
    ::setenv("PLATFORM_UI", "headless", 1);
    ::setenv("PLATFORM_AUTH", "deny", 1);
    // The picture decoder's temporary files too.
    ::setenv("MAGICK_TMPDIR", folderPath().c_str(), 1);
    ::setenv("TMPDIR", folderPath().c_str(), 1);
    for (const char* name : {"PLATFORM_TRANSCRIPT", "PLATFORM_RESTART_COMMAND", "PLATFORM_SCREENSHOTS"})
        ::unsetenv(name);
    // A window without a display is driven by a script; the targets that
    // build windows never run their event loop, so an empty one does.
    std::string script = folderPath() + "/script";
    std::fclose(std::fopen(script.c_str(), "w"));
    ::setenv("PLATFORM_SCRIPT", script.c_str(), 1);
    prepareFuzzTarget();
    // One empty input first, untimed, so that what happens once per process
    // (starting the picture decoder, making the application object) is not
    // counted as the time of the first input.
    fuzzOneInput(std::string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto start = std::chrono::steady_clock::now();
    std::string input(reinterpret_cast<const char*>(data), size);
    currentInput() = &input;
    fuzzOneInput(input);
    currentInput() = nullptr;
    std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - start;
    if (taken.count() > slowest.milliseconds)
        slowest = {taken.count(), input};
    return 0;
}
