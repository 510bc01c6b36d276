/*
 * Checks that an installation meeting a destination that refuses change ends on page 5 with exit
 * status 1. Each Refusal makes one folder or item refuse, through FaultMac's read-only mount or
 * immutable flag, after a complete first installation where it is marked so, since the items it
 * targets only exist then. Where the host does not allow the refusal the case is skipped, not
 * failed; the FaultMac destructor undoes whatever was made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FaultMac.h"

namespace {

struct Refusal {
    const char* name;
    bool earlierInstallation; // installed once before the refusal is made
    // Returns false, with nothing changed, when the host cannot make this refusal.
    std::function<bool(FaultMac&)> make;
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RefusedInstallation : public ::testing::TestWithParam<Refusal> {};

} // namespace

// A destination that refuses to change ends the installation on the error
// panel with exit status 1, never on a panel of success.
TEST_P(RefusedInstallation, EndsOnTheErrorPanel)
{
    const Refusal& refusal = GetParam();
    FaultMac mac;
    mac.makeSystemFolders();
    // A complete first run puts in place the earlier driver, modem script and application that
    // some refusals act on.
    if (refusal.earlierInstallation) {
        ASSERT_EQ(mac.install().lastPage(), "page 4");
        ASSERT_EQ(mac.incompleteItems(), std::vector<std::string>{});
    }
    // Skipping rather than failing keeps hosts without mount or flag rights from reporting a false
    // failure.
    if (!refusal.make(mac))
        GTEST_SKIP() << "this machine does not let the test make " << refusal.name;

    FaultMac::Ending ending = mac.install();
    EXPECT_EQ(ending.lastPage(), "page 5");
    EXPECT_EQ(ending.exitStatus, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedInstallation,
    ::testing::Values(
        Refusal{"ReadOnlyApplicationsFolder", false, [](FaultMac& mac) { return mac.mountReadOnly("Applications"); }},
        Refusal{"ImmutableApplicationsFolder", false, [](FaultMac& mac) { return mac.makeImmutable("Applications"); }},
        Refusal{"ReadOnlyKernelExtensionsFolder", false,
                [](FaultMac& mac) { return mac.mountReadOnly("System/Library/Extensions"); }},
        Refusal{"ImmutableKernelExtensionsFolder", false,
                [](FaultMac& mac) { return mac.makeImmutable("System/Library/Extensions"); }},
        Refusal{"ReadOnlyModemScriptsFolder", false,
                [](FaultMac& mac) { return mac.mountReadOnly("Library/Modem Scripts"); }},
        Refusal{"ImmutableModemScriptsFolder", false,
                [](FaultMac& mac) { return mac.makeImmutable("Library/Modem Scripts"); }},
        Refusal{"ImmutableEarlierDriver", true,
                [](FaultMac& mac) {
                    // Only one file inside the earlier driver is locked, so the refusal comes when
                    // the installation replaces it, not when it makes a folder.
                    return mac.makeImmutable("System/Library/Extensions/DSLModem.kext/Contents/Info.plist");
                }},
        Refusal{"ReadOnlyEarlierModemScript", true,
                [](FaultMac& mac) { return mac.mountReadOnly("Library/Modem Scripts/DSL Modem Script"); }},
        Refusal{"ImmutableEarlierApplication", true,
                [](FaultMac& mac) { return mac.makeImmutable("Applications/DSL Modem/Help Movie.mov"); }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });
