// A person at the window while another run holds the volume: the progress
// page names that run's process, Cancel is enabled, and Cancel ends the run
// at once without any work done.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "QtWizardRun.h"
#include "VolumeLockHolder.h"
#include "WizardBundle.h"
#include "app/Options.h"
#include "ui/LWindow.h"

TEST(WaitingForTheVolume, APersonCancelsWhileTheInstallationWaits)
{
    WizardBundle bundle;
    VolumeLockHolder other(bundle.volume());
    ASSERT_TRUE(other.held());
    std::string waitingText;
    runWithQt(bundle, {"2", "INSTALL"}, {click(1051)}, [&](qtui::WindowView* wizard) {
        if (!wizard || !waitingText.empty())
            return;
        LWindow& window = wizard->frameworkWindow();
        LPane* text = window.FindPaneByID(1014);
        LPane* cancel = window.FindPaneByID(1050);
        if (text && cancel && cancel->IsEnabled() && text->DescriptorText().rfind("Another installation", 0) == 0) {
            waitingText = text->DescriptorText();
            click(1050)(*wizard);
        }
    });

    EXPECT_EQ(waitingText, "Another installation or removal is at work on this volume: qt_tests (process " +
                               std::to_string(::getpid()) + "). Waiting for it to end...");
    EXPECT_EQ(int(Options.state), int(STATE_QUIT));
    EXPECT_FALSE(Options.failed);
    EXPECT_TRUE(containsInOrder(bundle.events(), {"page 3", "enable 1050", "window-close 128", "quit"}));
    EXPECT_FALSE(std::filesystem::exists(bundle.volume() + "/Applications"));
}
