// A resource fork of any size is carried in bounded steps, its holes kept:
// a planted metadata file of a few kilobytes on disk that claims a fork of
// 1.5 GB costs neither gigabytes of memory nor of disk, whichever call
// carries it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "FileTestSupport.h"
#include "files/Files.h"
#include "files/MoreFiles.h"
#include "support/AppleDoubleFiles.h"

using filetest::Pascal;
using filetest::TempFolder;

namespace {

constexpr uint32_t kForkLength = 1536u << 20;
constexpr off_t kMostAllocated = 16 << 20;
constexpr long kMostMemoryGrowthKB = 256 << 10;

const std::string kForkStart = "the fork's first bytes";
const std::string kForkEnd = "and its last ones";

long peakMemoryKB()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string readAt(int file, off_t offset, size_t length)
{
    std::string bytes(length, '\0');
    return pread(file, bytes.data(), length, offset) == ssize_t(length) ? bytes : std::string();
}

// A metadata file holding the given entries and then a fork of kForkLength
// bytes of which only the first and the last bytes are written.
void plantSparseFork(const std::string& itemPath, const appledouble::Entries& entries)
{
    std::string head;
    appledouble::put(head, 0x00051607, 4);
    appledouble::put(head, 0x00020000, 4);
    head.append(16, ' ');
    appledouble::put(head, uint32_t(entries.size() + 1), 2);
    uint32_t offset = uint32_t(26 + 12 * (entries.size() + 1));
    for (const auto& [id, data] : entries) {
        appledouble::put(head, id, 4);
        appledouble::put(head, offset, 4);
        appledouble::put(head, uint32_t(data.size()), 4);
        offset += uint32_t(data.size());
    }
    appledouble::put(head, appledouble::kResourceFork, 4);
    appledouble::put(head, offset, 4);
    appledouble::put(head, kForkLength, 4);
    for (const auto& entry : entries)
        head += entry.second;
    int file = open(appledouble::besides(itemPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(pwrite(file, head.data(), head.size(), 0), ssize_t(head.size()));
    ASSERT_EQ(pwrite(file, kForkStart.data(), kForkStart.size(), offset), ssize_t(kForkStart.size()));
    off_t end = off_t(offset) + kForkLength;
    ASSERT_EQ(pwrite(file, kForkEnd.data(), kForkEnd.size(), end - off_t(kForkEnd.size())),
              ssize_t(kForkEnd.size()));
    close(file);
}

// The fork of an item's metadata file is whole (its first and last bytes
// where they were, its length) and the file stays sparse.
void expectSparseForkBeside(const std::string& itemPath)
{
    int file = open(appledouble::besides(itemPath).c_str(), O_RDONLY);
    ASSERT_GE(file, 0) << itemPath;
    struct stat status {};
    fstat(file, &status);
    std::string head = readAt(file, 0, 26);
    ASSERT_EQ(head.size(), 26u);
    size_t count = appledouble::get(head, 24, 2);
    std::string table = readAt(file, 26, 12 * count);
    bool found = false;
    for (size_t at = 0; at < table.size(); at += 12) {
        if (appledouble::get(table, at, 4) != appledouble::kResourceFork)
            continue;
        found = true;
        off_t offset = appledouble::get(table, at + 4, 4);
        EXPECT_EQ(appledouble::get(table, at + 8, 4), kForkLength);
        EXPECT_EQ(readAt(file, offset, kForkStart.size()), kForkStart);
        EXPECT_EQ(readAt(file, offset + kForkLength - kForkEnd.size(), kForkEnd.size()), kForkEnd);
        EXPECT_EQ(status.st_size, offset + off_t(kForkLength));
    }
    EXPECT_TRUE(found) << itemPath << " has no fork";
    EXPECT_LT(status.st_blocks * 512, kMostAllocated) << itemPath << " was written dense";
    close(file);
}

class LargeForkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("PLATFORM_ROOT", root.path().c_str(), 1);
        ASSERT_EQ(mkdir((root / "src").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((root / "dst").c_str(), 0777), 0);
        platform::locateFolder(root / "src", &vRefNum, &srcDir);
        platform::locateFolder(root / "dst", &vRefNum, &dstDir);
    }

    TempFolder root;
    SInt16 vRefNum = 0;
    long srcDir = 0;
    long dstDir = 0;
};

struct ForkCase {
    const char* what;
    bool olderCreationDate; // the copy must then write its metadata anew
    std::function<OSErr(SInt16 vRefNum, long srcDir, long dstDir)> carry;
    const char* carriedTo;
};

} // namespace

TEST_F(LargeForkTest, APlantedSparseForkIsCarriedInBoundedStepsKeepingItsHoles)
{
    auto fileCopy = [](SInt16 vRefNum, long srcDir, long dstDir) {
        return FileCopy(vRefNum, srcDir, Pascal("Item"), vRefNum, dstDir, nullptr, nullptr, nullptr, 0, false);
    };
    const ForkCase cases[] = {
        {"a copy that keeps the metadata file as it is", false, fileCopy, "dst/Item"},
        {"a copy that writes its metadata anew", true, fileCopy, "dst/Item"},
        {"locking the item in place", false,
         [](SInt16 vRefNum, long srcDir, long) { return HSetFLock(vRefNum, srcDir, Pascal("Item")); }, "src/Item"},
    };
    for (const ForkCase& test : cases) {
        SCOPED_TRACE(test.what);
        filetest::writeFile(root / "src/Item", "data");
        // Dated in the past, so that a copy born now shows the same creation
        // date unless the metadata keeps an older one.
        struct timeval past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimes((root / "src/Item").c_str(), past), 0);
        appledouble::Entries entries{{appledouble::kFinderInfo, appledouble::finderInfo("rsrcRSED")}};
        if (test.olderCreationDate) {
            std::string dates;
            for (uint32_t date : {0x80000001u, 0x80000000u, 0x80000000u, 0x80000000u})
                appledouble::put(dates, date, 4);
            entries.push_back({appledouble::kDates, dates});
        }
        plantSparseFork(root / "src/Item", entries);

        long before = peakMemoryKB();
        EXPECT_EQ(test.carry(vRefNum, srcDir, dstDir), noErr);
        EXPECT_LT(peakMemoryKB() - before, kMostMemoryGrowthKB);
        expectSparseForkBeside(root / test.carriedTo);

        HRstFLock(vRefNum, srcDir, Pascal("Item"));
        unlink((root / "src/Item").c_str());
        unlink(appledouble::besides(root / "src/Item").c_str());
        unlink((root / "dst/Item").c_str());
        unlink(appledouble::besides(root / "dst/Item").c_str());
    }
}
