/*
 * Checks that a progress bar built from a 'pbar' layout clamps its value between 0 and its
 * maximum, keeps a maximum of at least 1, and writes a transcript line only when the value enters
 * a new tenth of the maximum.
 */
#include <gtest/gtest.h>

#include "tests/support/RecordedLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "ui/HeadlessBackend.h"
#include "ui/LProgressBar.h"
#include "ui/LStream.h"
#include "ui/LayoutParser.h"

TEST(ProgressBar, KeepsItsValueWithinItsMaximumAndTranscribesEachTenthReached)
{
    TempFolder folder;
    ScopedEnv env;
    env.set("PLATFORM_TRANSCRIPT", folder / "transcript");
    // The headless backend is what writes pane changes to the transcript named above.
    ToolboxBackend::Install(std::make_unique<HeadlessBackend>());
    std::vector<LayoutNode> layouts = LayoutParser::parse("window 1 'wind' {\n    pane 1029 'pbar' {\n        max 1000\n    }\n}\n");
    // The stream reads pane 1029's node, so the bar takes its ID and its maximum from the layout.
    LStream stream(layouts.at(0).children.at(0));
    LProgressBar bar(&stream);
    EXPECT_EQ(bar.GetMaxValue(), 1000);
    for (SInt32 value : {1, 99, 100, 101, 350, 340, 999, 5000})
        bar.SetValue(value);
    EXPECT_EQ(bar.GetValue(), 1000) << "kept within the maximum";
    bar.SetValue(-4);
    EXPECT_EQ(bar.GetValue(), 0);
    bar.SetMaxValue(0);
    // A maximum of 0 is raised to 1, and the value, already 0, stays within it without a new
    // transcript line.
    EXPECT_EQ(bar.GetMaxValue(), 1) << "a maximum of at least one: no division by zero";
    bar.SetItemName("File 1");
    EXPECT_EQ(bar.GetItemName(), "File 1");
    std::vector<std::string> expected = {"value 1029 0", "value 1029 10", "value 1029 30", "value 1029 90",
                                         "value 1029 100", "value 1029 0"};
    EXPECT_EQ(transcriptEvents(folder / "transcript"), expected) << "the item name is not transcribed";
}
