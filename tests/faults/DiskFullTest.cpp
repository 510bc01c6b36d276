#include <gtest/gtest.h>

#include <algorithm>

#include "FaultMac.h"

// The startup volume is a tmpfs with room for a part of what the installation
// writes, from nothing to all of it: an installation that ends on its
// restart panel has put everything in place; every other one ends on the
// error panel with exit status 1.
TEST(FullDisk, NoInstallationThatEndsOnItsSuccessPanelLacksAnything)
{
    size_t needed = 0;
    {
        FaultMac mac;
        if (!mac.mountVolume(size_t(1) << 30))
            GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
        mac.makeSystemFolders();
        size_t before = mac.bytesUsed();
        ASSERT_EQ(mac.install().lastPage(), "page 4");
        ASSERT_EQ(mac.incompleteItems(), std::vector<std::string>{});
        needed = mac.bytesUsed() - before;
    }

    int completed = 0;
    for (int tenths = 0; tenths <= 11; ++tenths) {
        size_t room = needed * size_t(tenths) / 10;
        FaultMac mac;
        ASSERT_TRUE(mac.mountVolume(std::max<size_t>(room, 4096)));
        mac.makeSystemFolders();
        FaultMac::Ending ending = mac.install();
        if (ending.lastPage() == "page 4") {
            ++completed;
            EXPECT_EQ(mac.incompleteItems(), std::vector<std::string>{}) << room << " of " << needed << " bytes";
            EXPECT_EQ(ending.exitStatus, 0);
        } else {
            EXPECT_EQ(ending.lastPage(), "page 5") << room << " of " << needed << " bytes";
            EXPECT_EQ(ending.exitStatus, 1) << room << " of " << needed << " bytes";
        }
    }
    EXPECT_GE(completed, 1) << "no installation ended complete, even with room to spare";
}
