/*
 * Tests CIniFile and the IniLookup functions against files written into a temporary folder. The
 * fixture writes test.ini byte for byte, finds the folder through platform::locateFolder, and
 * loads a fresh CIniFile for each lookup or rewrite. Each case table is run in a loop, with the
 * input text attached to any failure. The IniLookup tests use an InstallerBundle instead, and
 * check both the found values and the error a missing file raises.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "files/Files.h"
#include "log/XPel.h"
#include "tests/support/TempFolder.h"
#include "tests/system/InstallerBundle.h"
#include "text/IniFile.h"
#include "text/IniLookup.h"

namespace {

// One INI file in a temporary folder, loaded by a CIniFile.
class IniFileTest : public ::testing::Test {
protected:
    // Binary mode, so "\r\n" and lone "\r" reach the file unchanged.
    void write(const std::string& text) { std::ofstream(folder / "test.ini", std::ios::binary) << text; }
    std::string read() const { return folder.read("test.ini"); }
    // A false result means success: load returns true when nothing was loaded, for instance for an
    // absent file or a second load.
    bool load(CIniFile& file)
    {
        SInt16 vRefNum = 0;
        long dirID = 0;
        EXPECT_EQ(platform::locateFolder(folder.path, &vRefNum, &dirID), noErr);
        return file.load(vRefNum, dirID, "test.ini");
    }
    // "<default>" as the fallback tells an absent key apart from a present but empty value.
    std::string lookUp(const std::string& text, const char* key, const char* section)
    {
        write(text);
        CIniFile file;
        EXPECT_FALSE(load(file)) << text;
        return std::string(file.getIniString(key, section, "<default>"));
    }
    // The inner scope ends the CIniFile before the file is read back, so the expected text is what
    // is on disk once it is gone.
    std::string rewrite(const std::string& text, const char* key, const char* section, int value)
    {
        write(text);
        {
            CIniFile file;
            EXPECT_FALSE(load(file));
            EXPECT_FALSE(file.writeIniInt(key, section, value));
        }
        return read();
    }

    TempFolder folder;
};

} // namespace

TEST_F(IniFileTest, ReadsSectionsKeysAndValues)
{
    // These cases pin down several rules. Section names match without regard to case, but spaces
    // inside the brackets or text after them break the match. The first section and first key of a
    // name win. A ";" comments only at the start of a line, and "#" never does. A key before any
    // header belongs to no section. CR, LF and CRLF all end lines.
    struct Case {
        std::string text;
        const char* key;
        const char* section;
        const char* value;
    } cases[] = {
        {"[systeminfo]\ndebug = trace\n", "Debug", "SystemInfo", "trace"},
        {"[ SystemInfo ]\nDebug = x\n", "Debug", "SystemInfo", "<default>"},
        {"[SystemInfo]\n[SystemInfo] ; main\nDebug = x\n", "Debug", "SystemInfo", "<default>"},
        {"[A]\nx = 1\n[B]\nx = 2\n[A]\nx = 3\n", "x", "A", "1"},
        {"[A]\nx = 1\n[B]\nx = 2\n[A]\nx = 3\n", "x", "B", "2"},
        {"[S]\nKey=Value\n", "Key", "S", "Value"},
        {"[S]\n  Key  =  Value  \n", "Key", "S", "Value"},
        {"[S]\nKey =\n", "Key", "S", ""},
        {"[S]\nKey\n", "Key", "S", ""},
        {"[S]\nKey = a=b\n", "Key", "S", "a"},
        {"[S]\nKey == b\n", "Key", "S", "b"},
        {"[S]\n=Key=b\n", "Key", "S", "b"},
        {"[S]\nKey = x ; note\n", "Key", "S", "x ; note"},
        {"[S]\n;Key = 1\n", "Key", "S", "<default>"},
        {"[S]\n# Key = 1\n", "# Key", "S", "1"},
        {"Key = 1\n[S]\n", "Key", "S", "<default>"},
        {"[S]\n\nKey = 1\nKey = 2\n", "key", "S", "1"},
        {"\t[S]\r\n  Key = 1 \r\n", "Key", "S", "1"},
        {"[S]\rKey = 1\r", "Key", "S", "1"},
        {"[S]\nKey = 1", "Key", "S", "1"},
        {"[S]\r\nKey = 1 \t", "Key", "S", "1"},
        {"", "Key", "S", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookUp(c.text, c.key, c.section), c.value) << c.text;
}

TEST_F(IniFileTest, ReadsKeyLinesOfAnyLength)
{
    // Keys and values over a thousand characters long must come back whole.
    std::string longKey(1500, 'k');
    EXPECT_EQ(lookUp("[S]\n" + longKey + " = far\n", longKey.c_str(), "S"), "far");
    std::string longValue(2000, 'v');
    EXPECT_EQ(lookUp("[S]\nKey = " + longValue + "\n", "Key", "S"), longValue);
}

TEST_F(IniFileTest, WritesKeysInPlaceInsertedOrAppended)
{
    // These cases pin down the writing rules. A found key is rewritten as "Key = value", matched
    // without regard to case, and loses its trailing comment. A missing key goes right after its
    // header, and a missing section is appended after a blank line. Only the first of two
    // duplicate keys changes. All lines come back trimmed, with LF endings.
    struct Case {
        std::string before;
        std::string after;
    } cases[] = {
        {"[SystemInfo]\nDebug = x\nNextState = 0\n", "[SystemInfo]\nDebug = x\nNextState = 7\n"},
        {"[SystemInfo]\nnextstate=0 ; old\n", "[SystemInfo]\nNextState = 7\n"},
        {"[SystemInfo]\nDebug = x\n", "[SystemInfo]\nNextState = 7\nDebug = x\n"},
        {"[Other]\nA = 1\n", "[Other]\nA = 1\n\n[SystemInfo]\nNextState = 7\n"},
        {"", "\n[SystemInfo]\nNextState = 7\n"},
        {"[SystemInfo]\nNextState = 0\nNextState = 1\n", "[SystemInfo]\nNextState = 7\nNextState = 1\n"},
        {"\r\n  [SystemInfo]\r  ; comment\r\n  NextState  =  000000  \r\n\t[Tail]\rA=1\r",
         "\n[SystemInfo]\n; comment\nNextState = 7\n[Tail]\nA=1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewrite(c.before, "NextState", "SystemInfo", 7), c.after) << c.before;
}

// Trailing blanks are trimmed on the way back, so "  Tail  " is written as "Tail\n".
TEST_F(IniFileTest, AnUnendedLastLineIsReadAndWrittenBackEnded)
{
    struct Case {
        std::string before;
        std::string after;
    } cases[] = {
        {"[SystemInfo]\nNextState = 0\nDebug = TRACE", "[SystemInfo]\nNextState = 9\nDebug = TRACE\n"},
        {"[SystemInfo]\nNextState = 0", "[SystemInfo]\nNextState = 9\n"},
        {"[SystemInfo]", "[SystemInfo]\nNextState = 9\n"},
        {"[Other]\n  Tail  ", "[Other]\nTail\n\n[SystemInfo]\nNextState = 9\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewrite(c.before, "NextState", "SystemInfo", 9), c.after) << c.before;
}

TEST_F(IniFileTest, AByteOrderMarkBeforeTheFirstHeaderIsReadAsNothing)
{
    // The UTF-8 byte order mark; a rewrite drops it.
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ(lookUp(mark + "[SystemInfo]\r\nLanguage = English\r\n", "Language", "SystemInfo"), "English");
    EXPECT_EQ(lookUp(mark + "\n[SystemInfo]\nLanguage = English", "Language", "SystemInfo"), "English");
    EXPECT_EQ(rewrite(mark + "[SystemInfo]\nNextState = 0\n", "NextState", "SystemInfo", 7),
              "[SystemInfo]\nNextState = 7\n");
    // Only at the start of the file: elsewhere the bytes are part of a line.
    EXPECT_EQ(lookUp("[SystemInfo]\n" + mark + "Language = English\n", "Language", "SystemInfo"), "<default>");
}

// A write before any load fails. A second load keeps the contents already in memory rather than
// the changed disk file. Unloading an unchanged file does not write it, and afterwards lookups
// fall back to their defaults.
TEST_F(IniFileTest, LoadsOnceAndWritesOnlyWhenChanged)
{
    write("[S]\nKey = 1\n");
    CIniFile file;
    EXPECT_TRUE(file.writeIniString("Key", "S", "2")) << "nothing loaded";
    EXPECT_FALSE(load(file));
    write("[S]\nKey = changed on disk\n");
    EXPECT_TRUE(load(file)) << "already loaded";
    EXPECT_EQ(file.getIniString("Key", "S", ""), "1");
    EXPECT_FALSE(file.unload());
    EXPECT_EQ(read(), "[S]\nKey = changed on disk\n") << "an unchanged file is not written";
    EXPECT_EQ(file.getIniString("Key", "S", "gone"), "gone");

    CIniFile missing;
    SInt16 vRefNum = 0;
    long dirID = 0;
    ASSERT_EQ(platform::locateFolder(folder.path, &vRefNum, &dirID), noErr);
    EXPECT_TRUE(missing.load(vRefNum, dirID, "absent.ini"));
}

// "NEXT" finds "next" under [english], not under [german], and a key absent from both gives "".
TEST(IniLookup, ReadsTheFilesOfTheBundle)
{
    InstallerBundle bundle;
    bundle.writeInstallerFile("Installer.ini", "[SystemInfo]\nLanguage = English\nCount = 12abc\nNegative = -3\n"
                                               "Word = many\nEmpty =\n");
    bundle.writeInstallerFile("Strings.ini", "[german]\nnext = Weiter\n[english]\nnext = Next\n");
    EXPECT_EQ(getResString("NEXT"), "Next");
    EXPECT_EQ(getResString("CANCEL"), "");
    EXPECT_EQ(getIniString("Language", "SystemInfo", "", "Installer.ini"), "English");

    struct Case {
        const char* key;
        int value;
    } cases[] = {{"Count", 12}, {"Negative", -3}, {"Missing", 5}, {"Word", 5}, {"Empty", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(getIniInt(c.key, "SystemInfo", 5), c.value) << c.key;
}

TEST(IniLookup, AMissingFileIsReportedByName)
{
    InstallerBundle bundle;
    bundle.writeInstallerFile("Installer.ini", "[SystemInfo]\nLanguage = English\n");
    // Strings.ini was never written, so the lookup must throw an XPel that names it.
    try {
        getResString("NEXT");
        ADD_FAILURE() << "no exception";
    } catch (const XPel& error) {
        EXPECT_STREQ(error.getMessage(), "Can't open Strings.ini");
    }
}
