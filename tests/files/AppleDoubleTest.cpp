// The AppleDouble format: files as a Mac writes them, files that are not
// what they claim, and the entries this platform writes.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "files/metadata/AppleDouble.h"
#include "support/AppleDoubleFiles.h"

using platform::AppleDouble;

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out.push_back(char(value));
    return out;
}

// Finder information as a Mac writes it on a foreign volume: 32 bytes
// followed by the item's extended attributes, 3810 bytes in all.
std::string macFinderInfo()
{
    std::string info = appledouble::finderInfo("APPLdslx", 0x2000);
    info += "ATTR";
    info.resize(3810, '\x5a');
    return info;
}

TEST(AppleDouble, ReadsAFileAsAMacWritesItAndKeepsWhatItDoesNotKnow)
{
    std::string fork(70000, 'r');
    std::string file = appledouble::file(
        {{appledouble::kFinderInfo, macFinderInfo()}, {appledouble::kResourceFork, fork}, {15, "other"}});

    std::optional<AppleDouble> read = AppleDouble::parse(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->finderInfo(), appledouble::finderInfo("APPLdslx", 0x2000));
    ASSERT_NE(read->entry(AppleDouble::kResourceFork), nullptr);
    EXPECT_TRUE(*read->entry(AppleDouble::kResourceFork) == fork);
    EXPECT_FALSE(read->locked());
    EXPECT_EQ(read->creationDate(), std::nullopt);

    read->setFinderInfo(appledouble::finderInfo("TEXTttxt"));
    std::optional<std::string> written = read->serialize();
    ASSERT_TRUE(written);
    EXPECT_EQ(appledouble::entry(*written, 15), "other") << "an entry of another ID is kept";
    EXPECT_EQ(appledouble::entry(*written, appledouble::kFinderInfo),
              appledouble::finderInfo("TEXTttxt") + macFinderInfo().substr(32))
        << "what the Mac appended to the Finder information is kept";
    std::optional<AppleDouble> again = AppleDouble::parse(*written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *read);
}

TEST(AppleDouble, AFileThatIsNotWhatItClaimsIsNotReadAtAll)
{
    std::string good = appledouble::file({{appledouble::kFinderInfo, appledouble::finderInfo("TEXTttxt")},
                                          {appledouble::kResourceFork, "fork"}});
    // Entry descriptors start at 26; the first entry's offset at 30, its length at 34.
    auto with = [&](size_t at, const std::string& replacement) {
        std::string changed = good;
        changed.replace(at, replacement.size(), replacement);
        return changed;
    };
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"a header cut short", good.substr(0, 25)},
        {"AppleSingle's magic", with(0, bytes({0, 5, 0x16, 0}))},
        {"version 1", with(4, bytes({0, 1, 0, 0}))},
        {"a table cut short", good.substr(0, 40)},
        {"more entries than the file holds", with(24, bytes({0xFF, 0xFF}))},
        {"an entry past the end", with(34, bytes({0, 0, 1, 0}))},
        {"an entry whose end wraps around 32 bits", with(30, bytes({0xFF, 0xFF, 0xFF, 0xF0}))},
        {"an entry inside the table", with(30, bytes({0, 0, 0, 0}))},
        {"entries overlapping each other", with(42, bytes({0, 0, 0, 60}))},
        {"one ID twice", with(38, bytes({0, 0, 0, 9}))},
        {"data cut short", good.substr(0, good.size() - 1)},
    };
    ASSERT_TRUE(AppleDouble::parse(good));
    for (const Case& c : cases)
        EXPECT_FALSE(AppleDouble::parse(c.file)) << c.what;
}

// Any bytes at all: a file is read whole or not at all, and what is read lies
// inside it (the sanitizers watch every access).
TEST(AppleDouble, RandomDamageNeverReadsOutsideTheFile)
{
    std::string good = appledouble::file({{appledouble::kFinderInfo, macFinderInfo()},
                                          {appledouble::kComment, "comment"},
                                          {appledouble::kResourceFork, std::string(300, 'r')}});
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string file = good.substr(0, random() % (good.size() + 1));
        for (int flips = 1 + int(random() % 4); flips > 0 && !file.empty(); --flips)
            file[random() % std::min<size_t>(file.size(), 80)] = char(random());
        if (std::optional<AppleDouble> read = AppleDouble::parse(file)) {
            size_t total = 0;
            for (UInt32 id : {2u, 4u, 8u, 9u, 10u})
                total += read->entry(id) ? read->entry(id)->size() : 0;
            EXPECT_LE(total, file.size());
        }
    }
}

TEST(AppleDouble, DatesLockAndFinderInformationAreWrittenOnlyWhenThereIsSomethingToKeep)
{
    AppleDouble metadata;
    metadata.setFinderInfo(std::string(32, '\0'));
    metadata.setLocked(false);
    EXPECT_TRUE(metadata.empty());

    constexpr UInt32 k2000 = 3029529600u; // 1 January 2000 as a Mac date
    metadata.setDates(k2000 + 1, k2000 + 2, 0);
    EXPECT_EQ(*metadata.entry(AppleDouble::kDates),
              bytes({0, 0, 0, 1, 0, 0, 0, 2, 0x80, 0, 0, 0, 0x80, 0, 0, 0}))
        << "a backup date of 0 and the access date are unknown";
    EXPECT_EQ(metadata.creationDate(), k2000 + 1);
    EXPECT_EQ(metadata.backupDate(), std::nullopt);
    metadata.setDates(1, k2000, k2000 - 1);
    EXPECT_EQ(metadata.creationDate(), 3029529600u - 2147483647u) << "the earliest date the format holds";
    EXPECT_EQ(metadata.backupDate(), k2000 - 1);

    // A date past the Mac's last one (February 2040) reads as that last
    // date, not wrapped round to one in the 1930s, and is written back so.
    metadata.set(AppleDouble::kDates, bytes({0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x4B, 0x6D, 0x4D, 0, 0x80, 0, 0, 0}));
    EXPECT_EQ(metadata.creationDate(), 0xFFFFFFFFu);
    EXPECT_EQ(metadata.backupDate(), 0xFFFFFFFFu);
    metadata.setDates(*metadata.creationDate(), k2000, *metadata.backupDate());
    EXPECT_EQ(metadata.creationDate(), 0xFFFFFFFFu);
    EXPECT_EQ(metadata.backupDate(), 0xFFFFFFFFu);

    metadata.set(AppleDouble::kFileInfo, bytes({0, 0, 0, 2}));
    metadata.setLocked(true);
    EXPECT_TRUE(metadata.locked());
    EXPECT_EQ(*metadata.entry(AppleDouble::kFileInfo), bytes({0, 0, 0, 3})) << "other flags stay";
    metadata.setLocked(false);
    EXPECT_EQ(*metadata.entry(AppleDouble::kFileInfo), bytes({0, 0, 0, 2}));
}

} // namespace
