/*
 * Runs the bundle builder on a fresh copy of vendor sources and checks the bundle it makes or the
 * messages it prints. The first test installs and removes the built bundle on an emulated Mac;
 * later tests cover extended attributes carried as AppleDouble files, the program taken from the
 * build folder, stripping and its build ID, the version and help output, refusing an existing
 * bundle, --strict, byte-order marks and the guide's worked example. A parameterized suite spoils
 * one source file per case and expects an exit status plus a message naming file and line. On
 * status 1 it also expects no bundle.
 */
#include <gtest/gtest.h>

#include <Magick++.h>
#include <sys/xattr.h>

#include <filesystem>
#include <cstdio>
#include <functional>

#include "EmulatedMac.h"
#include "VendorSources.h"
#include "tests/support/AppleDoubleFiles.h"
#include "tests/support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Single quotes keep a path with spaces, such as the bundle's "... Installer.app", as one word for
// the shell that build and popen run.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// A picture of the given size in one colour, as a file of that kind.
std::string pictureOf(std::size_t width, std::size_t height, const char* kind)
{
    // A function-local static runs InitializeMagick once, on the first call; the comma expression
    // only gives the static a value.
    static bool initialized = (Magick::InitializeMagick(nullptr), true);
    (void)initialized;
    Magick::Image picture(Magick::Geometry(width, height), Magick::Color("blue"));
    // Setting the format before writing makes the blob hold an encoded file of that kind, "PNG" or
    // "JPEG", not raw pixels.
    picture.magick(kind);
    Magick::Blob blob;
    picture.write(&blob);
    return std::string(static_cast<const char*>(blob.data()), blob.length());
}

std::string pngOf(std::size_t width, std::size_t height)
{
    return pictureOf(width, height, "PNG");
}

// The picture with the bytes after a chunk's name overwritten, its length kept.
std::string damaged(std::string picture, const std::string& chunk)
{
    // Starts just past the chunk's name, where a PNG chunk's data begins, and XORs up to 12 bytes
    // with 0x55. Every byte changes but the size stays the same, so the file is whole in length
    // yet the chunk no longer matches its check value.
    std::size_t at = picture.find(chunk) + chunk.size();
    // The size bound keeps a chunk near the end of the file from running past it.
    for (std::size_t i = at; i < at + 12 && i < picture.size(); ++i)
        picture[i] = char(picture[i] ^ 0x55);
    return picture;
}

// A welcome of 241 bytes: within the 255 a text may hold, but a line more
// than the welcome panel has room for.
const std::string frenchWelcome =
    "Bienvenue dans le programme d'installation du logiciel et des pilotes de votre modem Acme. Il installe tout ce "
    "dont le modem a besoin. Fermez les autres applications avant de continuer, puis cliquez sur Suivant pour "
    "commencer l'installation.";

} // namespace

TEST(Builder, MakesABundleThatInstallsAndRemovesOnAnEmulatedMac)
{
    // The builder takes the sources folder and the bundle path, both quoted, and must finish with
    // status 0 and print nothing.
    VendorSources sources;
    ASSERT_EQ(sources.build(quoted(sources.path()) + " " + quoted(sources.bundle())), 0) << sources.errors;
    EXPECT_EQ(sources.errors, "");

    EmulatedMac mac("10.2.8", "volume", sources.bundle());
    // Three clicks of Next take the installer from page 1 to page 4; an empty alert list shows
    // that the logo and licence loaded without complaint.
    mac.run(mac.installer(), {}, "click 1051\nclick 1051\nclick 1051\n");
    EXPECT_EQ(mac.lines("page "), (Events{"page 1", "page 2", "page 3", "page 4"}));
    EXPECT_EQ(mac.lines("alert"), Events{}); // the logo and the licence loaded
    EXPECT_EQ(mac.lines("caption"), (Events{"caption \"Acme CAPTION\"", "caption \"Acme CAPTION\""}));
    // The licence reaches the text pane with carriage returns as line ends, as the escaped \r in
    // the expected event shows.
    EXPECT_EQ(mac.lines("insert 1002"), (Events{"insert 1002 \"Line one\\rLine two\\r\""}));
    EXPECT_TRUE(mac.exists("Applications/Acme Modem/Acme Control"));
    EXPECT_TRUE(mac.exists("System/Library/Extensions/AcmeModem.kext/Contents/Info.plist"));
    std::string uninstaller = "Applications/Acme Modem/Uninstall Acme.app/Contents";
    ASSERT_TRUE(mac.exists(uninstaller + "/MacOS/Uninstall Acme"));
    // The uninstaller's Info.plist must name the bundle and executable after the uninstaller and
    // point to its icon file.
    std::string plist = mac.folder.read("volume/" + uninstaller + "/Info.plist");
    EXPECT_TRUE(contains(plist, "<key>CFBundleName</key>\n\t<string>Uninstall Acme</string>")) << plist;
    EXPECT_TRUE(contains(plist, "<key>CFBundleExecutable</key>\n\t<string>Uninstall Acme</string>")) << plist;
    EXPECT_TRUE(contains(plist, "<key>CFBundleIconFile</key>\n\t<string>Uninstall.icns</string>")) << plist;

    // The transcript is removed so that lines read after the uninstaller run hold only its pages,
    // 6 to 8.
    fs::remove(mac.folder / "transcript");
    mac.run(mac.volume() + "/" + uninstaller + "/MacOS/Uninstall Acme", {}, "click 1051\nclick 1051\n");
    EXPECT_EQ(mac.lines("page "), (Events{"page 6", "page 7", "page 8"}));
    EXPECT_FALSE(mac.exists("Applications/Acme Modem"));
    EXPECT_FALSE(mac.exists("System/Library/Extensions/AcmeModem.kext"));
}

// As the README gives it: the builder of the build folder, with no options,
// takes the program and resources of the example bundle built beside it.
// Payloads prepared as earlier versions asked keep forks and Finder
// information in extended attributes; the bundle carries them beside the
// items, where the installer's copy takes them wherever the bundle goes.
TEST(Builder, CarriesMetadataKeptInExtendedAttributesBesideTheItems)
{
    VendorSources sources;
    std::string application = sources.file("OSX/Apps/Acme Control");
    // Finder information is 32 bytes: the 8 readable bytes and 24 zeros, so the check below
    // compares all of it.
    std::string finderInfo = std::string("APPLAcme") + std::string(24, '\0');
    // The attributes use the user namespace; a file system that refuses either one skips the test
    // rather than failing it.
    if (::setxattr(application.c_str(), "user.com.apple.ResourceFork", "fork", 4, 0) != 0 ||
        ::setxattr(application.c_str(), "user.com.apple.FinderInfo", finderInfo.data(), finderInfo.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";

    ASSERT_EQ(sources.build(quoted(sources.path()) + " " + quoted(sources.bundle())), 0) << sources.errors;

    std::string carried = sources.bundle() + "/Contents/OSX/Apps/Acme Control";
    // entryBeside reads the AppleDouble file the builder put next to the carried item and returns
    // the entry of the given kind.
    EXPECT_EQ(appledouble::entryBeside(carried, appledouble::kResourceFork), "fork");
    EXPECT_EQ(appledouble::entryBeside(carried, appledouble::kFinderInfo), finderInfo);
    // AppleDouble files are named "._" plus the item's name, so this path is where one for the
    // driver would be.
    EXPECT_FALSE(fs::exists(sources.bundle() + "/Contents/OSX/Drivers/LAN/._AcmeModem.kext"))
        << "an item without metadata gets none";
}

TEST(Builder, RunFromTheBuildFolderTakesTheProgramBuiltBesideIt)
{
    // Asked as the build asked for the example bundle: a sanitized build's
    // keeps its symbols.
#ifdef DSL_SANITIZE
    const std::string keepSymbols = "--keep-symbols ";
#else
    // Empty in a normal build, so the argument list starts directly with the sources path.
    const std::string keepSymbols;
#endif
    VendorSources sources;
    ASSERT_EQ(
        sources.buildWithItsOwnProgram(keepSymbols + quoted(sources.path()) + " " + quoted(sources.bundle())), 0)
        << sources.errors;
    std::string built = std::string(DSL_BINARY_DIR) + "/Installer.app/Contents";
    // The program and the resource file in the bundle must equal, byte for byte, the ones in the
    // build folder's Installer.app.
    EXPECT_EQ(sources.folder.read("Acme Installer.app/Contents/MacOS/Installer"),
              TempFolder::readFile(built + "/MacOS/Installer"));
    EXPECT_EQ(sources.folder.read("Acme Installer.app/Contents/Resources/Installer.rsrc"),
              TempFolder::readFile(built + "/Resources/Installer.rsrc"));
}

// What a command prints on standard output.
std::string outputOf(const std::string& command)
{
    std::string output;
    // Only standard output is collected; stderr goes where the test's own stderr goes. A failed
    // popen gives an empty string.
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // Reads in blocks until fread returns 0, at the end of the output or on an error.
    for (size_t length; pipe && (length = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, length);
    if (pipe)
        ::pclose(pipe);
    return output;
}

bool hasSection(const std::string& program, const std::string& section)
{
    // readelf -S -W prints one section per line with names unshortened; the spaces around the name
    // keep ".debug_info" from matching ".rela.debug_info", which has no space before the dot.
    return contains(outputOf("readelf -S -W " + quoted(program)), " " + section + " ");
}

std::string buildIdOf(const std::string& program)
{
    // LC_ALL=C keeps readelf's "Build ID: " label in English so find can locate it.
    std::string notes = outputOf("LC_ALL=C readelf -n " + quoted(program));
    std::size_t at = notes.find("Build ID: ");
    // Returns the whole line from the label to its end, so two programs compare equal only when
    // their IDs do; with no such note it returns "".
    return at == std::string::npos ? "" : notes.substr(at, notes.find('\n', at) - at);
}

// Passed with --resources so the builder takes the resources from the source tree instead of the
// build folder.
const std::string resources = quoted(std::string(DSL_SOURCE_DIR) + "/bundle/Resources");

// The bundle carries the program stripped (its debug information stays in
// the file it came from, found by the same build ID), unless asked to keep
// its symbols, and once for each system generation.
TEST(Builder, CarriesTheProgramStrippedOnceForEachSystemGeneration)
{
    // This test program has the symbols and debug information of its build.
    const std::string unstripped = fs::read_symlink("/proc/self/exe");
    ASSERT_TRUE(hasSection(unstripped, ".debug_info"));
    struct Case {
        const char* options;
        bool stripped;
    } cases[] = {{"", true}, {"--keep-symbols ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        VendorSources sources;
        ASSERT_EQ(sources.buildWithItsOwnProgram(c.options + std::string("--program ") + quoted(unstripped) +
                                                 " --resources " + resources + " " + quoted(sources.path()) + " " +
                                                 quoted(sources.bundle())),
                  0)
            << sources.errors;
        std::string program = sources.bundle() + "/Contents/MacOS/Installer";
        EXPECT_EQ(hasSection(program, ".symtab"), !c.stripped);
        EXPECT_EQ(hasSection(program, ".debug_info"), !c.stripped);
        EXPECT_EQ(buildIdOf(program), buildIdOf(unstripped));
        // Needed because two empty IDs would also pass the comparison above.
        EXPECT_NE(buildIdOf(program), "");
        // The second copy, for the Classic system generation, must be a separate file with the
        // same bytes, not a second link to the first.
        fs::path classic = sources.bundle() + "/Contents/MacOSClassic/Installer";
        // A second link would keep the program from starting with the
        // administrator right.
        EXPECT_EQ(fs::hard_link_count(program), 1u);
        EXPECT_EQ(fs::hard_link_count(classic), 1u);
        EXPECT_EQ(TempFolder::readFile(classic), TempFolder::readFile(program));
        // Both copies must be readable and executable by all and writable only by the owner, 0755.
        for (const fs::path& file : {fs::path(program), classic})
            EXPECT_EQ(fs::status(file).permissions(), fs::perms(0755)) << file;
    }
}

TEST(Builder, MakesNoBundleWhenItCannotStripTheProgram)
{
    VendorSources sources;
    ScopedEnv env;
    // PATH is pointed at a folder with no tools, so the builder cannot find strip; it must exit 1,
    // say so, and leave no bundle.
    env.set("PATH", sources.folder / "no-tools");
    const std::string unstripped = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(sources.buildWithItsOwnProgram("--program " + quoted(unstripped) + " --resources " + resources + " " +
                                             quoted(sources.path()) + " " + quoted(sources.bundle())),
              1);
    EXPECT_TRUE(contains(sources.errors, "cannot strip " + unstripped + ": strip is not installed")) << sources.errors;
    EXPECT_FALSE(fs::exists(sources.bundle()));
}

TEST(Builder, AnswersVersionAndHelp)
{
    std::string builder = quoted(std::string(DSL_BINARY_DIR) + "/builder/dsl-installer-bundle");
    // DSL_VERSION is a string literal joined to its neighbours at compile time, so the whole first
    // line is compared exactly, newline included.
    EXPECT_EQ(outputOf(builder + " --version"), "dsl-installer-bundle (dsl-installer) " DSL_VERSION "\n");
    std::string help = outputOf(builder + " --help");
    // rfind at position 0 finds the text only as a prefix, so this checks the usage line begins
    // the help.
    EXPECT_EQ(help.rfind("usage: dsl-installer-bundle [--strict] [--program FILE]", 0), 0u) << help;
    EXPECT_TRUE(contains(help, "--keep-symbols")) << help;
}

TEST(Builder, RefusesToReplaceAnExistingItem)
{
    VendorSources sources;
    // "../" from the sources path puts the file where the bundle is to be made, so the bundle
    // folder exists before the build.
    sources.write("../Acme Installer.app/kept", "the vendor's own file");
    EXPECT_EQ(sources.build(quoted(sources.path()) + " " + quoted(sources.bundle())), 1);
    EXPECT_TRUE(contains(sources.errors, "already exists")) << sources.errors;
    // The builder must exit 1 and leave the existing file as it was.
    EXPECT_EQ(sources.folder.read("Acme Installer.app/kept"), "the vendor's own file");
}

TEST(Builder, StrictMakesAWarningAnErrorAndNoBundle)
{
    VendorSources sources;
    sources.replace("InstallerFiles/Strings.ini", "Acme INSTALL_WELCOME_TITLE",
                    "Bienvenue dans l'installation du modem Acme");
    EXPECT_EQ(sources.build("--strict " + quoted(sources.path()) + " " + quoted(sources.bundle())), 1);
    EXPECT_TRUE(contains(sources.errors, "Strings.ini:12: error: INSTALL_WELCOME_TITLE is cut on the welcome panel"))
        << sources.errors;
    EXPECT_FALSE(fs::exists(sources.bundle()));
    // With --check and no bundle path the builder only checks, and under --strict the same warning
    // still gives status 1.
    EXPECT_EQ(sources.build("--check --strict " + quoted(sources.path())), 1);
}

// Byte-order marks before the section headers and the licence: the builder
// says each is there, takes the files as the installer does, and leaves the
// marks out of the bundle.
TEST(Builder, ByteOrderMarksAreToldAndLeftOut)
{
    VendorSources sources;
    const std::string mark = "\xEF\xBB\xBF";
    // The mark goes before the first byte of each of the three files, ahead of the section header
    // or the licence's first line.
    for (const char* file : {"InstallerFiles/Installer.ini", "InstallerFiles/Strings.ini", "InstallerFiles/license.txt"})
        sources.write(file, mark + sources.read(file));
    ASSERT_EQ(sources.build(quoted(sources.path()) + " " + quoted(sources.bundle())), 0) << sources.errors;
    std::string told = ": warning: the file begins with a UTF-8 byte-order mark, which the installer reads as nothing; "
                       "the bundle gets the file without it\n";
    std::string files = sources.path() + "/InstallerFiles/";
    EXPECT_EQ(sources.errors, files + "Installer.ini:1" + told + files + "Strings.ini:1" + told + files +
                                  "license.txt:1" + told);
    std::string built = "Acme Installer.app/Contents/InstallerFiles/";
    // The copies in the bundle start with the section header itself, so the mark was left out.
    EXPECT_EQ(sources.folder.read(built + "Installer.ini").rfind("[SystemInfo]\n", 0), 0u);
    EXPECT_EQ(sources.folder.read(built + "Strings.ini").rfind("[English]\n", 0), 0u);
    EXPECT_EQ(sources.folder.read(built + "license.txt"), "Line one\rLine two\r");
}

// The worked example of docs/configuration.md, followed as a vendor would:
// the example's sources, the Installer.ini the guide gives, the texts
// renamed, the Acme payload. It builds without a single warning.
TEST(Builder, TheGuidesWorkedExampleBuildsWithoutAWarning)
{
    TempFolder work;
    fs::copy(std::string(DSL_SOURCE_DIR) + "/bundle/example", work / "acme", fs::copy_options::recursive);
    // The example's payload folders are removed and a minimal payload is written below.
    fs::remove_all(work / "acme/OS9");
    fs::remove_all(work / "acme/OSX");
    std::string guide = TempFolder::readFile(std::string(DSL_SOURCE_DIR) + "/docs/configuration.md");
    // The guide gives Installer.ini as a block indented by four spaces that starts with this
    // comment line.
    std::size_t start = guide.find("    ; The Acme Modem installer.\n");
    ASSERT_NE(start, std::string::npos);
    std::string ini;
    // Each pass takes one indented line without its four spaces, newline kept, and moves past the
    // next newline; the first line that does not start with four spaces ends the block. "
    // [SystemInfo]\n" becomes "[SystemInfo]\n".
    for (std::size_t at = start; guide.compare(at, 4, "    ") == 0; at = guide.find('\n', at) + 1)
        ini += guide.substr(at + 4, guide.find('\n', at) + 1 - at - 4);
    VendorSources::writeFile(work / "acme/InstallerFiles/Installer.ini", ini);
    std::string strings = work.read("acme/InstallerFiles/Strings.ini");
    for (std::size_t at; (at = strings.find("DSL Modem")) != std::string::npos;)
        strings.replace(at, 9, "Acme Modem");
    VendorSources::writeFile(work / "acme/InstallerFiles/Strings.ini", strings);
    // Each payload item is written with a minimal plist body, so the folders the ini names exist.
    for (const char* item : {"OSX/Apps/Acme Control.app/Contents/Info.plist",
                             "OSX/Drivers/LAN/AcmeModem.kext/Contents/Info.plist",
                             "OSX/Drivers/WAN/AcmeModem.kext/Contents/Info.plist", "OSX/ModemScripts/Acme Script"})
        VendorSources::writeFile(work / (std::string("acme/") + item), "<plist/>\n");
    // Only --check --strict runs, with stderr sent to a file; exit 0 and an empty file mean no
    // error and no warning.
    std::string command = quoted(std::string(DSL_BINARY_DIR) + "/builder/dsl-installer-bundle") + " --check --strict " +
                          quoted(work / "acme") + " 2>" + quoted(work / "errors");
    EXPECT_EQ(std::system(command.c_str()), 0) << work.read("errors");
    EXPECT_EQ(work.read("errors"), "");
}

// One spoiled source folder: spoil edits a fresh copy, status is the exit status expected, and
// message is text that must appear in the errors, with "<sources>" standing for the sources path.
struct SourceCase {
    const char* name;
    std::function<void(VendorSources&)> spoil;
    int status;
    std::string message;
};

// gtest calls this to print a parameter, so a failing case is shown by its name instead of as raw
// bytes.
void PrintTo(const SourceCase& c, std::ostream* out)
{
    *out << c.name;
}

class BuilderChecks : public ::testing::TestWithParam<SourceCase> {};

TEST_P(BuilderChecks, SaysWhereAndWhatAndMakesNoBundleOnAnError)
{
    const SourceCase& c = GetParam();
    VendorSources sources;
    c.spoil(sources);
    int status = sources.build(quoted(sources.path()) + " " + quoted(sources.bundle()));
    EXPECT_EQ(status, c.status) << sources.errors;
    std::string expected = c.message;
    // 9 is the length of "<sources>"; every occurrence is replaced, since some messages name the
    // sources path twice.
    for (std::size_t at; (at = expected.find("<sources>")) != std::string::npos;)
        expected.replace(at, 9, sources.path());
    // An empty message is found in any text, so cases that expect "" only check status and bundle.
    EXPECT_TRUE(contains(sources.errors, expected)) << "expected: " << expected << "\ngot:\n" << sources.errors;
    // Warning-only cases end with status 0 and must still make the bundle; every status 1 case
    // must leave none.
    EXPECT_EQ(fs::exists(sources.bundle()), c.status == 0);
}

const std::string ini = "<sources>/InstallerFiles/Installer.ini:";
const std::string strings = "<sources>/InstallerFiles/Strings.ini:";

// Status 1 cases are errors naming file, line and what is wrong; status 0 cases either print
// nothing or print a warning while still building. Several messages are prefixes ending at "about
// " or "(", so only the text before a measured or library-given part is checked. The last argument
// turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    SourceFolders, BuilderChecks,
    ::testing::Values(
        SourceCase{"UnknownKey", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "DriverType", "DriverTyp"); },
                   1, ini + "3: error: DriverTyp is not a key the installer reads; did you mean DriverType?"},
        SourceCase{"CommentWithAHash", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "DriverType", "# build 42\nDriverType"); },
                   1, ini + "3: error: # build 42 is not a key the installer reads; the installer reads no comment of this kind: begin a comment with \";\""},
        SourceCase{"MissingKey", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "ProgramFilesDir = Acme Modem\n", ""); },
                   1, ini + "1: error: ProgramFilesDir is missing from [SystemInfo]"},
        SourceCase{"LowerCaseDriverType", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "= LAN", "= lan"); },
                   1, ini + "3: error: DriverType is \"lan\": it must be LAN or WAN, in capitals"},
        SourceCase{"CrLfLineEnds", [](VendorSources& s) {
                       std::string text = s.read("InstallerFiles/Installer.ini");
                       for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
                           text.insert(at, "\r");
                       s.write("InstallerFiles/Installer.ini", text);
                       s.replace("InstallerFiles/Installer.ini", "= LAN", "= lan"); },
                   1, ini + "3: error: DriverType is \"lan\""},
        SourceCase{"ProgramFolderAsAPath", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "= Acme Modem", "= :Utilities:Acme"); },
                   1, ini + "6: error: ProgramFilesDir must be a plain name, but it holds \":\""},
        SourceCase{"ProgramFolderClimbing", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "= Acme Modem", "= .."); },
                   1, ini + "6: error: ProgramFilesDir must be a plain name"},
        SourceCase{"LanguageWithoutItsSection", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "English", "German"); },
                   1, ini + "2: error: Language is \"German\", but <sources>/InstallerFiles/Strings.ini has no [German] section"},
        SourceCase{"TextOver255Bytes", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme INSTALL_STR", std::string(300, 'x')); },
                   1, strings + "18: error: INSTALL_STR is 300 bytes long; a text may hold at most 255"},
        SourceCase{"TextCutAtEquals", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme NEXT", "Next => go"); },
                   1, strings + "6: error: the value of NEXT holds \"=\", which ends it: the installer reads only \"Next\""},
        SourceCase{"MissingText", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "CANCEL = Acme CANCEL\n", ""); },
                   1, strings + "1: error: CANCEL is missing from [English]"},
        SourceCase{"UnknownText", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "FINISH", "FINSH"); },
                   1, strings + "8: error: FINSH is not a text the installer shows; did you mean FINISH?"},
        SourceCase{"PlatformTextMisspelt", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "FINISH", "MENU_QIUT = Beenden\nFINISH"); },
                   1, strings + "8: error: MENU_QIUT is not a text the installer shows; did you mean MENU_QUIT?"},
        SourceCase{"PlatformTextsAreOptional", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "FINISH", "MENU_QUIT = Beenden\nPASSWORD_WRONG = Falsch.\nFINISH"); },
                   0, ""},
        SourceCase{"UninstallerNamedAsAPath", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "= Uninstall Acme", "= ::Evil"); },
                   1, strings + "36: error: UNINSTALL names the uninstaller bundle and must be a plain name"},
        SourceCase{"UninstallerNamedLikeMetadata", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "= Uninstall Acme", "= ._Deinst"); },
                   1, strings + "36: error: UNINSTALL names the uninstaller bundle and must be a plain name, but it begins with \"._\""},
        SourceCase{"UninstallerNameOf33Bytes", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "= Uninstall Acme", "= Deinstallationsprogramm DSL-Modem"); },
                   0, ""},
        SourceCase{"UninstallerNameTooLongForItsResourceFile", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "= Uninstall Acme", "= " + std::string(249, 'u')); },
                   1, strings + "36: error: UNINSTALL names the uninstaller bundle and must be a plain name, but it is 249 bytes long, more than 248"},
        SourceCase{"PayloadFileNamedLikeMetadata", [](VendorSources& s) { s.write("OSX/Apps/._notes", "notes, not metadata"); },
                   1, "<sources>/OSX/Apps/._notes: error: named as the Mac metadata kept beside \"notes\", but it is no AppleDouble file"},
        SourceCase{"MissingDriverFolder", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "Osx2DriverDir = Drivers", "Osx2DriverDir = Drivers2"); },
                   1, ini + "5: error: Osx2DriverDir names the drivers of Mac OS X 10.2, but <sources>/OSX/Drivers2/LAN is missing"},
        SourceCase{"WanWithoutModemScripts", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "= LAN", "= WAN"); },
                   1, ini + "3: error: DriverType WAN installs the modem scripts on Mac OS X, but <sources>/OSX/ModemScripts is missing"},
        SourceCase{"Os9PayloadWithoutItsTexts", [](VendorSources& s) {
                       for (const char* folder : {"Apps/Acme Control", "Drivers/Acme Extension", "ModemScripts/Acme Script"})
                           s.write(std::string("OS9/") + folder, "for Mac OS 9\n"); },
                   1, strings + "1: error: REMOVE_UNPLUG is missing from [English]"},
        SourceCase{"Os9PayloadWithoutDrivers", [](VendorSources& s) { s.write("OS9/Apps/Acme Control", "for Mac OS 9\n"); },
                   1, "<sources>/OS9/Drivers: error: missing: it holds the extensions"},
        SourceCase{"NoPayload", [](VendorSources& s) { fs::remove_all(s.file("OSX")); },
                   1, "<sources>: error: there is no payload: neither an OSX nor an OS9 folder"},
        SourceCase{"KeyBeforeTheSection", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "[SystemInfo]\n", "Debug = ERROR\n[SystemInfo]\n"); },
                   1, ini + "1: error: the line \"Debug = ERROR\" stands before the first section header"},
        SourceCase{"NotASectionHeader", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "[SystemInfo]", "[SystemInfo] ; main"); },
                   1, ini + "1: error: \"[SystemInfo] ; main\" is not a section header"},
        SourceCase{"KeySetTwice", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "Debug = TRACE", "Debug = TRACE\ndebug = ERROR"); },
                   1, ini + "11: error: debug is set a second time in [SystemInfo]; the installer reads only the first, on line 10"},
        SourceCase{"RemovalEntryWithASpace", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "= AcmeModem.kext", "= Old.kext, AcmeModem.kext"); },
                   1, ini + "7: error: RemoveDriversOsx: the entry \" AcmeModem.kext\" begins or ends with white space"},
        SourceCase{"LogoTooLarge", [](VendorSources& s) { s.write("InstallerFiles/logo.png", pngOf(200, 100)); },
                   1, "<sources>/InstallerFiles/logo.png: error: the picture is 200 x 100 pixels; the wizard window has room for 96 x 48 at most"},
        SourceCase{"LogoAsAPictFile", [](VendorSources& s) {
                       // The PICT logo from the build folder replaces the PNG and must be accepted
                       // without a message.
                       fs::remove(s.file("InstallerFiles/logo.png"));
                       fs::copy_file(std::string(DSL_BINARY_DIR) + "/Installer.app/Contents/InstallerFiles/logo.pct",
                                     s.file("InstallerFiles/logo.pct")); },
                   0, ""},
        SourceCase{"LogoAsAJpeg", [](VendorSources& s) {
                       fs::remove(s.file("InstallerFiles/logo.png"));
                       // 90 x 40 fits the 96 x 48 the logo may have, so only the file kind differs
                       // from the PNG case.
                       s.write("InstallerFiles/logo.jpg", pictureOf(90, 40, "JPEG")); },
                   0, ""},
        SourceCase{"LogoNotAPicture", [](VendorSources& s) { s.write("InstallerFiles/logo.png", "not a picture"); },
                   1, "<sources>/InstallerFiles/logo.png: error: not a picture: its 13 bytes are none of the kinds of picture the builder reads"},
        SourceCase{"LogoEmpty", [](VendorSources& s) { s.write("InstallerFiles/logo.png", ""); },
                   1, "<sources>/InstallerFiles/logo.png: error: the file is empty"},
        SourceCase{"LogoCutShort", [](VendorSources& s) { s.write("InstallerFiles/logo.png", pngOf(90, 40).substr(0, 60)); },
                   1, "<sources>/InstallerFiles/logo.png: error: the PNG picture is cut short: the file ends after 60 bytes, before the picture does"},
        SourceCase{"LogoDamaged", [](VendorSources& s) { s.write("InstallerFiles/logo.png", damaged(pngOf(90, 40), "IDAT")); },
                   1, "<sources>/InstallerFiles/logo.png: error: the PNG picture is damaged ("},
        SourceCase{"LogoJpegCutShort", [](VendorSources& s) {
                       fs::remove(s.file("InstallerFiles/logo.png"));
                       std::string jpeg = pictureOf(90, 40, "JPEG");
                       // Half of the encoded JPEG is kept, so the file ends before the picture
                       // does.
                       s.write("InstallerFiles/logo.jpg", jpeg.substr(0, jpeg.size() / 2)); },
                   1, "<sources>/InstallerFiles/logo.jpg: error: the JPEG picture is cut short"},
        SourceCase{"LongBodyText", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme INSTALL_WELCOME_STR1_OSX", frenchWelcome); },
                   0, strings + "13: warning: INSTALL_WELCOME_STR1_OSX is cut on the welcome panel: 3 of 4 lines show (about "},
        SourceCase{"LongTitle", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme INSTALL_LICENSE_TITLE", "Contrat de licence du logiciel et des pilotes du modem"); },
                   0, strings + "15: warning: INSTALL_LICENSE_TITLE is cut on the licence panel: it ends in an ellipsis after about "},
        SourceCase{"LongButtonLabel", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme ACCEPT", "J'accepte toutes les conditions du contrat de licence ci-dessus et je veux installer le logiciel du modem"); },
                   0, strings + "9: warning: ACCEPT is cut on the licence panel: it ends in an ellipsis after about "},
        SourceCase{"LongChoice", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme REBOOT_NOW", "Redémarrer l'ordinateur maintenant pour terminer l'installation du pilote"); },
                   0, strings + "10: warning: REBOOT_NOW is cut on the restart panel after installing: it ends in an ellipsis after about "},
        SourceCase{"LongAboutText", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme COPYRIGHT", "Copyright 2003 The Acme Modem Company and its suppliers. All rights reserved in every country of the world."); },
                   0, strings + "5: warning: COPYRIGHT is cut on the About box: 2 of 3 lines show"},
        SourceCase{"Latin1Text", [](VendorSources& s) { s.replace("InstallerFiles/Strings.ini", "Acme INSTALL_STR", "Installation demand\xE9" "e"); },
                   0, strings + "18: warning: INSTALL_STR is not UTF-8 (byte 0xE9 after \"Installation demand\"), so the installer shows it in Mac OS Roman: \"Installation demandÈe\""},
        SourceCase{"Latin1Licence", [](VendorSources& s) { s.write("InstallerFiles/license.txt", "Line one\r\nLigne deux \xE9t\xE9\r\n"); },
                   0, "<sources>/InstallerFiles/license.txt:2: warning: the licence is not UTF-8 (byte 0xE9 after \"Ligne deux \"), so the installer shows all of it in Mac OS Roman; this line shows as \"Ligne deux ÈtÈ\""},
        SourceCase{"Utf16Texts", [](VendorSources& s) { s.write("InstallerFiles/Strings.ini", std::string("\xFF\xFE[\0E\0", 6)); },
                   1, strings + "1: error: the file is saved as UTF-16, which the installer cannot read: save it as UTF-8"},
        SourceCase{"LicenceMissing", [](VendorSources& s) { fs::remove(s.file("InstallerFiles/license.txt")); },
                   1, "<sources>/InstallerFiles/license.txt: error: missing or unreadable"},
        SourceCase{"IconNotAnIconFile", [](VendorSources& s) { s.write("Uninstall.icns", pngOf(32, 32)); },
                   1, "<sources>/Uninstall.icns: error: it is not a Mac icon file"},
        SourceCase{"DriverLeftByTheRemoval", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "RemoveDriversOsx = AcmeModem.kext\n", ""); },
                   0, ini + "1: warning: RemoveDriversOsx does not name \"AcmeModem.kext\", which the installer copies from OSX/Drivers/LAN: a removal leaves it in place"},
        SourceCase{"LastLineWithoutItsEnd", [](VendorSources& s) { s.replace("InstallerFiles/Installer.ini", "Debug = TRACE\n", "Debug = TRACE"); },
                   0, ""}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });
