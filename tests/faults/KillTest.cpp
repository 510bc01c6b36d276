/*
 * Kills a real installation at each of several named moments and checks what the next one makes of
 * it. Each Moment is a predicate over the FaultMac's volume that installKilledWhen polls while the
 * installation runs, sending SIGKILL once it is true. Up to three fresh machines are tried until a
 * run is in fact ended by that signal. The killed run must leave something incomplete and nothing
 * partial, and a second install on the same volume must end on page 4 with exit status 0 and
 * nothing incomplete.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "FaultMac.h"

namespace fs = std::filesystem;

namespace {

struct Moment {
    const char* name;
    std::function<bool(const FaultMac&)> holds;
};

void PrintTo(const Moment& moment, std::ostream* out)
{
    *out << moment.name;
}

bool exists(const FaultMac& mac, const std::string& relative)
{
    // symlink_status does not follow links, so a link counts as present even when its target is
    // missing; the error_code form keeps the polled predicate from throwing.
    std::error_code error;
    return fs::symlink_status(mac.path(relative), error).type() != fs::file_type::not_found;
}

int filesUnder(const std::string& folder)
{
    // Counts regular files only, folders excluded; any error, such as the folder not made yet,
    // ends the walk early with the count so far.
    int count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        count += it->is_regular_file() ? 1 : 0;
    return count;
}

// The trailing slash lets item names be appended directly.
const std::string programFolder = "Applications/DSL Modem/";
const std::string uninstallerContents = programFolder + "Uninstall DSL Modem.app/Contents/";

class KilledInstallation : public ::testing::TestWithParam<Moment> {};

} // namespace

// Whenever the installation is killed, what it leaves under the names it
// gives is whole, and the next one removes what it left and ends complete,
// on its restart panel.
TEST_P(KilledInstallation, IsFollowedByOneThatEndsComplete)
{
    // On a busy machine a late moment may be seen only after the program
    // has ended: then the run is made again, on a fresh machine.
    std::unique_ptr<FaultMac> fresh;
    // Starts with signal 0, so the loop below runs at least once.
    FaultMac::Ending killed;
    for (int attempt = 0; attempt < 3 && killed.signal != SIGKILL; ++attempt) {
        // Replacing the pointer destroys the previous machine, which undoes its mounts and
        // immutable flags before the next attempt starts.
        fresh = std::make_unique<FaultMac>();
        fresh->makeSystemFolders();
        // The lambda captures fresh by reference, so it always reads the machine of this attempt.
        killed = fresh->installKilledWhen([&] { return GetParam().holds(*fresh); });
    }
    FaultMac& mac = *fresh;
    ASSERT_EQ(killed.signal, SIGKILL) << "the installation ended before the moment came, three times";
    // If nothing were incomplete the kill came too late to prove anything, so the checks below
    // would be empty.
    ASSERT_NE(mac.incompleteItems(), std::vector<std::string>{}) << "the kill came after the installation";
    EXPECT_EQ(mac.partialItems(), std::vector<std::string>{});

    // The same volume, left exactly as the kill left it.
    FaultMac::Ending ending = mac.install();
    EXPECT_EQ(ending.lastPage(), "page 4");
    EXPECT_EQ(ending.exitStatus, 0);
    EXPECT_EQ(mac.incompleteItems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KilledInstallation,
    ::testing::Values(
        Moment{"WhenTheProgramFolderIsMade", [](const FaultMac& mac) { return exists(mac, programFolder); }},
        Moment{"WhileTheBigFileIsCopied",
               [](const FaultMac& mac) {
                   return exists(mac, programFolder + "DSL Modem Control.app/Contents/MacOS/DSL Modem Control");
               }},
        Moment{"WhenTheBigFilesMetadataIsInPlace",
               [](const FaultMac& mac) { return exists(mac, programFolder + "._Help Movie.mov"); }},
        Moment{"WhenTheBigFileIsCopied",
               [](const FaultMac& mac) { return exists(mac, programFolder + "Help Movie.mov"); }},
        Moment{"WhenHalfTheSmallFilesAreCopied",
               [](const FaultMac& mac) {
                   // With 240 small files the moment holds at 120 regular files under Manuals.
                   return filesUnder(mac.path(programFolder + "Manuals")) >= FaultMac::smallFileCount() / 2;
               }},
        Moment{"WhenTheUninstallerIsStarted",
               [](const FaultMac& mac) { return exists(mac, uninstallerContents); }},
        Moment{"WhileTheUninstallersProgramIsCopied",
               [](const FaultMac& mac) { return exists(mac, uninstallerContents + "InstallerFiles/Strings.ini"); }},
        Moment{"WhenTheDriverIsStarted",
               [](const FaultMac& mac) { return exists(mac, "System/Library/Extensions/DSLModem.kext"); }}),
    [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });
