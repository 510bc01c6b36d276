#include "text/IniLookup.h"

#include "log/ModuleLoggers.h"
#include "log/XPel.h"
#include "system/SystemInfo.h"
#include "text/IniFile.h"
#include "text/TextPieces.h"

MODULE_ERROR_LOGGER("IniFile")

namespace {

// Loads fileName of the folder InstallerFiles; throws "Can't open <fileName>"
// when it cannot be read.
void loadInstallerFile(CIniFile& file, const char* fileName)
{
    String path = String(":InstallerFiles:") + fileName;
    if (file.load(getAppVolume(), getAppDir(), path))
        throw XPel("Can't open %s", fileName);
}

} // namespace

String getIniString(const char* key, const char* section, const char* defaultValue, const char* fileName)
{
    CIniFile file;
    loadInstallerFile(file, fileName);
    return file.getIniString(key, section, defaultValue);
}

int getIniInt(const char* key, const char* section, int defaultValue)
{
    String defaultText;
    defaultText.format("%d", defaultValue);
    String text = getIniString(key, section, defaultText, "Installer.ini");
    int value = 0;
    return readLeadingInt(text, &value) ? value : defaultValue;
}

namespace {

// The line of key in the section of Strings.ini that Language names, or
// false; language receives that name.
bool findLocalizedLine(const char* key, String& language, String& value)
{
    language = getIniString("Language", "SystemInfo", "", "Installer.ini");
    CIniFile strings;
    loadInstallerFile(strings, "Strings.ini");
    std::list<String>::iterator line;
    if (strings.findKey(line, key, language))
        return false;
    value = CIniFile::parseValue(*line);
    return true;
}

} // namespace

String getResString(const char* key)
{
    String language;
    String text;
    if (!findLocalizedLine(key, language, text)) {
        // A text the program shows is missing: it shows empty, and the log
        // tells which one.
        ErrorLogger.log("Strings.ini has no %s in section [%s]", key, static_cast<const char*>(language));
        return String();
    }
    return text;
}

bool findResString(const char* key, String& text)
{
    String language;
    return findLocalizedLine(key, language, text);
}
