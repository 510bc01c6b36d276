/*
 * Builds and drives a throwaway installer bundle for the wizard tests. The constructor fills a
 * temporary folder with an empty executable, the layouts and logo copied from the build's example
 * bundle, a one-word licence, Installer.ini and a Strings.ini whose values equal their keys. It
 * then points the platform at the bundle through environment variables. Tests may rewrite or
 * remove files and set a script before run, which resets the global Options and calls the
 * installer's main in this process. events, alerts and script then read back what the run left.
 */
#include "WizardBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/InstApp.h"
#include "app/Options.h"
#include "process/Processes.h"

namespace fs = std::filesystem;

const std::vector<std::string>& WizardBundle::textKeys()
{
    // These are the text keys the panels and the About box look up; writeStrings gives each key
    // itself as its value, and a test leaves some out to get empty texts.
    static const std::vector<std::string> keys = {
        "CAPTION", "VERSION", "DESCRIPTION", "COPYRIGHT", "NEXT", "CANCEL", "FINISH", "ACCEPT", "REBOOT_NOW",
        "REBOOT_LATER", "INSTALL_WELCOME_TITLE", "INSTALL_WELCOME_STR1_OSX", "INSTALL_WELCOME_STR2_OSX",
        "INSTALL_WELCOME_STR1_OS9", "INSTALL_WELCOME_STR2_OS9", "INSTALL_LICENSE_TITLE", "INSTALL_LICENSE_STR",
        "INSTALL_TITLE", "INSTALL_STR", "INSTALL_REBOOT_TITLE", "INSTALL_REBOOT_STR", "INSTALL_FINISH_TITLE",
        "INSTALL_FINISH_STR", "INSTALL_ERR_TITLE", "INSTALL_ERR_STR1", "INSTALL_ERR_STR2", "REMOVE_CONFIRM_TITLE",
        "REMOVE_CONFIRM_STR1_OSX", "REMOVE_CONFIRM_STR2_OSX", "REMOVE_CONFIRM_STR1_OS9", "REMOVE_CONFIRM_STR2_OS9",
        "REMOVE_CONFIRM_YES", "REMOVE_CONFIRM_NO", "REMOVE_TITLE", "REMOVE_STR", "REMOVE_REBOOT_TITLE",
        "REMOVE_REBOOT_STR", "REMOVE_ERR_TITLE", "REMOVE_ERR_STR1", "REMOVE_ERR_STR2"};
    return keys;
}

WizardBundle::WizardBundle(const std::string& systemVersion)
{
    // The volume folder is created up front, since PLATFORM_ROOT names it.
    fs::create_directories(volume());
    writeFile("MacOS/Installer", "");
    for (const char* file : {"Resources/Installer.rsrc", "InstallerFiles/logo.pct"}) {
        // The files are copied byte for byte; binary mode keeps the resource and picture data
        // unchanged.
        std::ifstream source(std::string(DSL_BINARY_DIR) + "/Installer.app/Contents/" + file, std::ios::binary);
        writeFile(file, std::string(std::istreambuf_iterator<char>(source), {}));
    }
    writeFile("InstallerFiles/license.txt", "Licence");
    writeInstallerIni();
    writeStrings();
    writeScript("");
    env.set("PLATFORM_UI", "headless");
    env.set("PLATFORM_ROOT", volume());
    env.set("PLATFORM_SYSTEM_VERSION", systemVersion);
    // The platform reads its actions from the script file and writes its events to the transcript,
    // both inside the test's own folder.
    env.set("PLATFORM_SCRIPT", folder / "script");
    env.set("PLATFORM_TRANSCRIPT", folder / "transcript");
    // The wizard's own tests never start a program with administrator rights
    // nor restart the computer.
    env.set("PLATFORM_AUTH", "deny");
    env.unset("PLATFORM_RESTART_COMMAND");
    env.unset("PLATFORM_RESTART_COMMAND");
    // Makes the platform take the bundle's executable path as the running program's; the
    // destructor clears it again.
    platform::setCurrentExecutableForTesting(executable());
}

WizardBundle::~WizardBundle()
{
    platform::setCurrentExecutableForTesting("");
}

void WizardBundle::writeFile(const std::string& relative, const std::string& bytes) const
{
    // Parent folders are created first, so a path such as InstallerFiles/logo.pct can be written
    // into a fresh bundle; an existing file is overwritten.
    fs::path path = contents() + "/" + relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WizardBundle::removeFile(const std::string& relative) const
{
    fs::remove(contents() + "/" + relative);
}

void WizardBundle::writeInstallerIni(const std::string& extraLines) const
{
    // The section header and language line always come first, so any extra lines land in
    // [SystemInfo].
    writeFile("InstallerFiles/Installer.ini", "[SystemInfo]\nLanguage = English\n" + extraLines);
}

void WizardBundle::writeStrings(const std::vector<std::string>& leftOut) const
{
    std::string text = "[English]\n";
    for (const std::string& key : textKeys()) {
        // A key is written unless it is listed in leftOut; listing a name that is not a key
        // changes nothing.
        if (std::find(leftOut.begin(), leftOut.end(), key) == leftOut.end())
            text += key + " = " + key + "\n";
    }
    writeFile("InstallerFiles/Strings.ini", text);
}

void WizardBundle::writeScript(const std::string& actions) const
{
    std::ofstream(folder / "script") << actions;
}

std::string WizardBundle::script() const
{
    return folder.read("script");
}

std::vector<std::string> WizardBundle::alerts() const
{
    std::vector<std::string> texts;
    for (const std::string& event : events()) {
        // Drops the six characters of "alert " and keeps the quoted text.
        if (event.rfind("alert ", 0) == 0)
            texts.push_back(event.substr(6));
    }
    return texts;
}

int WizardBundle::run(const std::vector<std::string>& arguments)
{
    // Options is global and outlives each run, so the state, reboot flag, failure flag and error
    // text are reset to the values of a fresh run.
    Options.state = STATE_WELCOME;
    Options.reboot = false;
    Options.failed = false;
    Options.errorText = "";
    std::vector<std::string> words = {executable()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into words, which lives until runInstaller returns. The trailing nullptr ends
    // argv, and argc counts the executable path plus the arguments.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);
    return runInstaller(int(words.size()), argv.data());
}

bool containsInOrder(const std::vector<std::string>& events, const std::vector<std::string>& part)
{
    auto at = events.begin();
    for (const std::string& wanted : part) {
        // The search resumes after the last match, so each wanted event needs its own occurrence:
        // {"a", "a"} is not found in {"a", "b"}, but it is found in {"a", "b", "a"}.
        at = std::find(at, events.end(), wanted);
        if (at == events.end())
            return false;
        ++at;
    }
    return true;
}
