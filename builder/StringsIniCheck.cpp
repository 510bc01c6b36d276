/*
 * Checks each language section of Strings.ini against a fixed table of the texts the installer
 * shows. Each text is marked as shown always, only with an OS X payload, or only with an OS 9
 * payload. checkStringsIni first reports two faults of the whole file: a Language setting that
 * names no section, and a file with no sections. It then passes each first section of a name to
 * checkSection. That reports unknown keys, texts over 255 bytes, texts missing for the payload's
 * generations, and an UNINSTALL value that is not a plain name. Every finding goes to messages as
 * an error; nothing is returned.
 */
#include "builder/StringsIniCheck.h"

#include "builder/KnownKeys.h"
#include "builder/PlainName.h"
#include "core/PlatformTexts.h"

namespace {

// Which payloads need a text: every payload, or only one that holds the named system generation.
enum class Shown { always, onOsx, onOs9 };

struct TextKey {
    const char* key;
    Shown shown;
};

// The keys a language section must hold. A key marked onOsx or onOs9 is required only when the
// payload holds that generation, so an OS 9-only payload needs no INSTALL_REBOOT_TITLE.
const TextKey textKeys[] = {
    {"CAPTION", Shown::always},
    {"VERSION", Shown::always},
    {"DESCRIPTION", Shown::always},
    {"COPYRIGHT", Shown::always},
    {"NEXT", Shown::always},
    {"CANCEL", Shown::always},
    {"FINISH", Shown::always},
    {"ACCEPT", Shown::always},
    {"REBOOT_NOW", Shown::always},
    {"REBOOT_LATER", Shown::always},
    {"INSTALL_WELCOME_TITLE", Shown::always},
    {"INSTALL_WELCOME_STR1_OSX", Shown::onOsx},
    {"INSTALL_WELCOME_STR2_OSX", Shown::onOsx},
    {"INSTALL_WELCOME_STR1_OS9", Shown::onOs9},
    {"INSTALL_WELCOME_STR2_OS9", Shown::onOs9},
    {"INSTALL_LICENSE_TITLE", Shown::always},
    {"INSTALL_LICENSE_STR", Shown::always},
    {"INSTALL_TITLE", Shown::always},
    {"INSTALL_STR", Shown::always},
    {"INSTALL_REBOOT_TITLE", Shown::onOsx},
    {"INSTALL_REBOOT_STR", Shown::onOsx},
    {"INSTALL_FINISH_TITLE", Shown::onOs9},
    {"INSTALL_FINISH_STR", Shown::onOs9},
    {"INSTALL_ERR_TITLE", Shown::always},
    {"INSTALL_ERR_STR1", Shown::always},
    {"INSTALL_ERR_STR2", Shown::always},
    {"REMOVE_CONFIRM_TITLE", Shown::always},
    {"REMOVE_CONFIRM_STR1_OSX", Shown::onOsx},
    {"REMOVE_CONFIRM_STR2_OSX", Shown::onOsx},
    {"REMOVE_CONFIRM_STR1_OS9", Shown::onOs9},
    {"REMOVE_CONFIRM_STR2_OS9", Shown::onOs9},
    {"REMOVE_CONFIRM_YES", Shown::always},
    {"REMOVE_CONFIRM_NO", Shown::always},
    {"REMOVE_TITLE", Shown::always},
    {"REMOVE_STR", Shown::always},
    {"REMOVE_REBOOT_TITLE", Shown::always},
    {"REMOVE_REBOOT_STR", Shown::always},
    {"REMOVE_ERR_TITLE", Shown::always},
    {"REMOVE_ERR_STR1", Shown::always},
    {"REMOVE_ERR_STR2", Shown::always},
    {"REMOVE_UNPLUG", Shown::onOs9},
    {"UNINSTALL", Shown::always},
};

// A text field takes a length-prefixed string.
constexpr std::size_t textLength = 255;
// The uninstaller's resource file is its name followed by ".rsrc", the
// metadata beside it "._" followed by that, and a name holds 255 bytes.
constexpr std::size_t uninstallerNameLength = 248;

// Example: for onOs9 with generations.osx true and os9 false, the result is false, so that text is
// not required.
bool isShown(Shown shown, Generations generations)
{
    return shown == Shown::always || (shown == Shown::onOsx && generations.osx) ||
           (shown == Shown::onOs9 && generations.os9);
}

// The installer's texts, and the optional ones of its platform (the menu,
// the notes, the password dialog), which are English where a section has
// none.
std::vector<std::string> knownKeys()
{
    // The platform's optional texts are added only as accepted keys; the missing-text check walks
    // textKeys alone, so they are never required.
    std::vector<std::string> keys;
    for (const TextKey& text : textKeys)
        keys.push_back(text.key);
    for (const platform::PlatformText& text : platform::PlatformTexts::all())
        keys.push_back(text.key);
    return keys;
}

void checkSection(const IniSection& section, Generations generations, const std::string& file,
                  BuildMessages& messages)
{
    // Static, so the key list is built on the first call and reused for every later section and
    // document.
    static const std::vector<std::string> known = knownKeys();
    for (const IniEntry& entry : section.entries) {
        // The two entry checks are independent, so an unknown key whose value is also too long
        // gets two errors.
        if (auto error = unknownKeyError(entry.key, known, "a text the installer shows"))
            messages.error(file, entry.line, *error);
        // The limit counts bytes, not characters. A 200-character text with 60 two-byte UTF-8
        // letters is 260 bytes and is refused.
        if (entry.value.size() > textLength)
            messages.error(file, entry.line, entry.key + " is " + std::to_string(entry.value.size()) +
                                                 " bytes long; a text may hold at most 255");
    }
    for (const TextKey& text : textKeys) {
        // A missing text has no line of its own, so the error points at the section header's line.
        if (isShown(text.shown, generations) && !section.find(text.key))
            messages.error(file, section.line, std::string(text.key) + " is missing from [" + section.name +
                                               "]: the installer would show an empty text");
    }
    // An absent UNINSTALL is already reported by the loop above, since it is always shown. Here
    // only a present value is checked, against the 248-byte name limit.
    if (const IniEntry* uninstall = section.find("UNINSTALL")) {
        if (auto problem = plainNameProblem(uninstall->value, uninstallerNameLength))
            messages.error(file, uninstall->line, "UNINSTALL names the uninstaller bundle and must be a plain "
                                                  "name, but " + *problem);
    }
}

} // namespace

void checkStringsIni(const IniDocument& document, const InstallerSettings& settings, Generations generations,
                     const std::string& file, const std::string& iniFile, BuildMessages& messages)
{
    // An absent or empty Language skips this check. The error is placed in Installer.ini at the
    // Language line, because that is where the wrong name is written.
    if (settings.language && !settings.language->value.empty() && !document.section(settings.language->value))
        messages.error(iniFile, settings.language->line, "Language is \"" + settings.language->value + "\", but " +
                                                         file + " has no [" + settings.language->value +
                                                         "] section");
    // No single line is at fault here, so 0 is passed as the line.
    if (document.sections.empty())
        messages.error(file, 0, "there is no language section");
    for (const IniSection& section : document.sections) {
        // document.section gives the first section of a name, so comparing addresses checks each
        // name once and skips later duplicates.
        if (document.section(section.name) == &section) // a second one of a name is reported already
            checkSection(section, generations, file, messages);
    }
}
