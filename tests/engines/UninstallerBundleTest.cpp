/*
 * Tests installUninstaller, which builds an uninstaller application bundle in a destination folder
 * from the running installer's own bundle, once on a Mac OS X and once on a Mac OS 9 volume.
 * Before each test the fixture writes the installer's Info.plist, creates the program folder and
 * resets the global Options failure fields. build turns a destination path into the volume and
 * folder IDs installUninstaller takes. The tests compare the built tree with an expected Tree and
 * check which failures set Options.failed, with which text and last log line. They also check
 * which failures are only logged and which UNINSTALL names are refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "EngineVolume.h"
#include "app/Options.h"
#include "install/UninstallerBundle.h"
#include "system/SystemInfo.h"
#include "tests/support/AppleDoubleFiles.h"

namespace fs = std::filesystem;
using treetest::Tree;

namespace {

// The installer's Info.plist as the fixture writes it; the uninstaller's copy is expected in the
// form of kRewrittenInfoPlist, with the three values changed and the values indented by one tab
// instead of two.
const std::string kInfoPlist = "<plist version=\"1.0\">\n<dict>\n"
                               "\t<key>CFBundleExecutable</key>\n\t\t<string>Installer</string>\n"
                               "\t<key>CFBundleIconFile</key>\n\t\t<string>Installer.icns</string>\n"
                               "\t<key>CFBundleName</key>\n\t\t<string>DSL Modem Installer</string>\n"
                               "</dict>\n</plist>\n";
const std::string kRewrittenInfoPlist = "<plist version=\"1.0\">\n<dict>\n"
                                        "\t<key>CFBundleExecutable</key>\n\t<string>Uninstall DSL Modem</string>\n"
                                        "\t<key>CFBundleIconFile</key>\n\t<string>Uninstall.icns</string>\n"
                                        "\t<key>CFBundleName</key>\n\t<string>Uninstall DSL Modem</string>\n"
                                        "</dict>\n</plist>\n";

// Parameterized by the system version string, so every test runs on both volume generations.
class UninstallerBundle : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        volume.writeBundleFile("Info.plist", kInfoPlist);
        fs::create_directories(programFolder());
        // Options is global, so a failure left by an earlier test would otherwise show up in these
        // checks.
        Options.failed = false;
        Options.errorText = "";
    }

    std::string programFolder() const { return volume.applications() + "/DSL Modem"; }
    std::string bundle() const { return programFolder() + "/Uninstall DSL Modem.app"; }

    // Returns installUninstaller's result, which these tests expect to be false when the bundle
    // was built and true when a step stopped it, even where the installation is not marked failed.
    bool build(const std::string& destination)
    {
        treetest::Location folder = treetest::locate(destination);
        return installUninstaller(getAppVolume(), getAppDir(), folder.vRefNum, folder.dirID);
    }

    // The bundle's InstallerFiles as the uninstaller's copy holds them.
    Tree copiedInstallerFiles(const std::string& installerIni) const
    {
        Tree tree;
        // Every item of the installer's InstallerFiles is expected under Contents/InstallerFiles
        // with the same contents; the folder itself is listed as "/", and Installer.ini is
        // replaced by the given text since the copy is rewritten.
        for (const auto& [name, contents] : treetest::treeOf(volume.contents() + "/InstallerFiles"))
            tree["Contents/InstallerFiles/" + name] = contents;
        tree["Contents/InstallerFiles"] = "/";
        tree["Contents/InstallerFiles/Installer.ini"] = treetest::summary(installerIni);
        return tree;
    }

    // Built from the test parameter before SetUp runs, so SetUp can already write into its bundle.
    EngineVolume volume{GetParam()};
};

} // namespace

TEST_P(UninstallerBundle, IsBuiltFromTheInstallersOwnBundleAndStartsAtTheRemovalConfirmation)
{
    // Mac OS X configurations carry NextState, the Mac OS 9 one does not: the key is added.
    volume.writeInstallerIni(volume.osx ? "NextState = 0\nProgramFilesDir = DSL Modem\n" : "ProgramFilesDir = DSL Modem\n");
    // The rewritten copy gains a [SystemInfo] section with Language and Debug and NextState 7; the
    // key already in the Mac OS X file ends up after Debug, the added Mac OS 9 key right after the
    // section header.
    std::string copiedIni = volume.osx ? "[SystemInfo]\nLanguage = English\nDebug = TRACE\nNextState = 7\n"
                                         "ProgramFilesDir = DSL Modem\n"
                                       : "[SystemInfo]\nNextState = 7\nLanguage = English\nDebug = TRACE\n"
                                         "ProgramFilesDir = DSL Modem\n";

    // Gives the classic program a resource fork holding "layouts", which the Mac OS 9 build has to
    // carry over to its copy.
    appledouble::writeBeside(volume.contents() + "/MacOSClassic/Installer", {{appledouble::kResourceFork, "layouts"}});

    EXPECT_FALSE(build(programFolder()));

    Tree expected = copiedInstallerFiles(copiedIni);
    expected["Contents"] = "/";
    expected["Contents/PkgInfo"] = treetest::readFile(volume.contents() + "/PkgInfo");
    expected["Contents/Info.plist"] = treetest::summary(kRewrittenInfoPlist);
    expected["Contents/Resources"] = "/";
    if (volume.osx) {
        expected["Contents/MacOS"] = "/";
        expected["Contents/MacOS/Uninstall DSL Modem"] = "Mac OS X program";
        expected["Contents/Resources/Uninstall DSL Modem.rsrc"] =
            treetest::summary(treetest::readFile(volume.contents() + "/Resources/Installer.rsrc"));
        expected["Contents/Resources/Uninstall.icns"] =
            treetest::summary(treetest::readFile(volume.contents() + "/Resources/Uninstall.icns"));
    } else {
        expected["Contents/MacOSClassic"] = "/";
        expected["Contents/MacOSClassic/Uninstall DSL Modem"] = "Mac OS 9 program";
        expected["Uninstall DSL Modem"] = ""; // the alias file: an empty data fork
    }
    EXPECT_EQ(treetest::treeOf(bundle()), expected);
    if (!volume.osx) {
        // On Mac OS 9 the bundle also holds, at its top, an alias file of Finder type 'adrp' with
        // a resource fork of its own.
        CInfoPBRec alias = treetest::catalogInfo(bundle(), "Uninstall DSL Modem");
        EXPECT_EQ(alias.ioFlFndrInfo.fdType, FOUR_CHAR('a', 'd', 'r', 'p'));
        EXPECT_NE(appledouble::entryBeside(bundle() + "/Uninstall DSL Modem", appledouble::kResourceFork), std::nullopt);
        EXPECT_EQ(appledouble::entryBeside(bundle() + "/Contents/MacOSClassic/Uninstall DSL Modem",
                                           appledouble::kResourceFork),
                  "layouts")
            << "the program carries its layouts in its resource fork";
    }
    EXPECT_FALSE(Options.failed);
}

TEST_P(UninstallerBundle, AFailedStepFailsTheInstallationWithItsMessage)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* errorText;
        bool osxOnly;
    } cases[] = {
        {"no icon", [this] { fs::remove(volume.contents() + "/Resources/Uninstall.icns"); },
         "Can't copy uninstaller (-43)", true},
        {"no PkgInfo", [this] { fs::remove(volume.contents() + "/PkgInfo"); },
         "Can't copy pkginfo (-43)", false},
    };
    // Each case leaves its damage: a later one fails at an earlier step.
    for (const Case& c : cases) {
        // The icon case runs only on Mac OS X, whose build copies Uninstall.icns; on Mac OS 9 only
        // the PkgInfo case runs.
        if (c.osxOnly && !volume.osx)
            continue;
        // Starts each case with no bundle, so the failure comes from the removed file and not from
        // a bundle folder already there.
        fs::remove_all(bundle());
        Options.failed = false;
        Options.errorText = "";
        c.prepare();

        EXPECT_TRUE(build(programFolder())) << c.name;

        EXPECT_TRUE(Options.failed) << c.name;
        EXPECT_STREQ(Options.errorText, c.errorText);
        // The failure text is also the last line logged, behind "Install->".
        EXPECT_EQ(volume.logLines().back(), std::string("Install->") + c.errorText);
    }
}

// A bundle of the uninstaller's name that came with the payload stays as it
// is; the installation goes on and does not fail for it.
TEST_P(UninstallerBundle, ABundleFolderAlreadyThereIsLeftAsItIsWithoutFailingTheInstallation)
{
    // A bundle with a PkgInfo already in place: the build stops at creating the bundle folder and
    // logs -48, and this file must stay as written.
    treetest::writeFile(bundle() + "/Contents/PkgInfo", "earlier");
    Tree before = treetest::treeOf(bundle());

    EXPECT_TRUE(build(programFolder()));

    EXPECT_EQ(treetest::treeOf(bundle()), before);
    EXPECT_FALSE(Options.failed);
    EXPECT_STREQ(Options.errorText, "");
    EXPECT_EQ(volume.logLines().back(), "Install->Can't create bundle folder (-48)");
}

TEST_P(UninstallerBundle, ANameThatIsNoPlainNameBuildsNothing)
{
    // Each is refused: the empty name, the dot names, names holding ':', a name starting with
    // "._", and one of 249 bytes, one more than the longest accepted.
    for (const std::string& name : std::vector<std::string>{"", ".", "..", "::Evil", "a:b", "._Deinst", std::string(249, 'u')}) {
        volume.writeBundleFile("InstallerFiles/Strings.ini", std::string("[English]\nUNINSTALL = ") + name + "\n");
        Options.failed = false;
        Options.errorText = "";

        EXPECT_TRUE(build(programFolder())) << name;

        EXPECT_TRUE(Options.failed);
        EXPECT_EQ(std::string(Options.errorText), "Invalid UNINSTALL name \"" + name + "\" in Strings.ini");
        // Nothing may be made in the program folder, and "::Evil" must not give an Evil.app among
        // the applications.
        EXPECT_TRUE(fs::is_empty(programFolder())) << name;
        EXPECT_FALSE(fs::exists(volume.applications() + "/Evil.app"));
    }
}

// The longest name made of the uninstaller's is that of the metadata beside
// its resource file, "._" + U + ".rsrc": 248 bytes leave it a name of 255. A
// process is known by the first 31 bytes of such a name, and nothing looks
// for it by more.
TEST_P(UninstallerBundle, ANameOfUpTo248BytesNamesTheWholeBundle)
{
    // A longer real name and one of exactly 248 bytes, the longest accepted.
    for (const std::string& name : {std::string("Deinstallationsprogramm DSL-Modem"), std::string(248, 'u')}) {
        volume.writeBundleFile("InstallerFiles/Strings.ini", "[English]\nUNINSTALL = " + name + "\n");
        // Each name is built in an empty program folder, so the second bundle is not mixed with
        // the first.
        fs::remove_all(programFolder());
        fs::create_directories(programFolder());

        EXPECT_FALSE(build(programFolder())) << name.size();

        std::string built = programFolder() + "/" + name + ".app/Contents";
        EXPECT_TRUE(fs::exists(built + (volume.osx ? "/MacOS/" : "/MacOSClassic/") + name)) << name.size();
        if (volume.osx) {
            EXPECT_TRUE(fs::exists(built + "/Resources/" + name + ".rsrc")) << name.size();
        }
        EXPECT_FALSE(Options.failed) << Options.errorText;
    }
}

TEST_P(UninstallerBundle, AConfigurationThatDoesNotFitFailsTheInstallationAndEndsTheBuild)
{
    // A 64 KiB tmpfs cannot hold the 256 KiB padding file added to InstallerFiles, so copying that
    // folder runs out of room.
    FullDisk small(volume.folder / "small", 64 * 1024);
    if (!small.mounted)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    volume.writeBundleFile("InstallerFiles/padding", std::string(256 * 1024, 'x'));

    EXPECT_TRUE(build(small.path));

    EXPECT_TRUE(Options.failed);
    EXPECT_STREQ(Options.errorText, "Can't copy directory (-34)");
    std::string contents = small.path + "/Uninstall DSL Modem.app/Contents";
    // The build stops at InstallerFiles: no copy of that folder remains, Info.plist written before
    // it stays, and the program, copied after it, is absent.
    EXPECT_FALSE(fs::exists(contents + "/InstallerFiles"));
    EXPECT_TRUE(fs::exists(contents + "/Info.plist"));
    EXPECT_FALSE(fs::exists(contents + (volume.osx ? "/MacOS" : "/MacOSClassic") + "/Uninstall DSL Modem"));
    std::vector<std::string> log = volume.logLines();
    // The directory copy logs its failure first and the InstallerFiles step logs its own last.
    EXPECT_TRUE(containsInOrder(log, {"Install->Can't copy directory (-34)", "Install->Can't copy installerFiles (-34)"}));
    EXPECT_EQ(log.back(), "Install->Can't copy installerFiles (-34)");
}

// Names the instances by index, which follows the order of the two versions listed.
INSTANTIATE_TEST_SUITE_P(BothGenerations, UninstallerBundle, ::testing::Values("10.2.8", "9.2.2"),
                         [](const auto& info) { return info.index == 0 ? "MacOsX" : "MacOs9"; });
