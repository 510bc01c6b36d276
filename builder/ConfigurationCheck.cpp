/*
 * Runs the checks in dependency order: Installer.ini is read and checked, its settings drive the
 * payload check, and the settings and generations then feed the Strings.ini check before its
 * encodings are checked. Every problem goes into messages, and a result is returned even then.
 */
#include "builder/ConfigurationCheck.h"

#include "builder/IniDocument.h"
#include "builder/InstallerIniCheck.h"
#include "builder/StringsIniCheck.h"
#include "builder/TextEncoding.h"

Configuration checkConfiguration(const std::string& installerIni, const std::string& stringsIni,
                               const PayloadView& payload, const std::string& sourceFolder, BuildMessages& messages)
{
    std::string iniFile = sourceFolder + "/InstallerFiles/Installer.ini";
    std::string stringsFile = sourceFolder + "/InstallerFiles/Strings.ini";
    IniDocument settingsFile = IniDocument::read(installerIni, iniFile, messages);
    InstallerSettings settings = checkInstallerIni(settingsFile, iniFile, messages);
    Generations generations = checkPayload(settings, payload, iniFile, sourceFolder, messages);
    IniDocument texts = IniDocument::read(stringsIni, stringsFile, messages);
    checkStringsIni(texts, settings, generations, stringsFile, iniFile, messages);
    checkTextEncodings(texts, stringsFile, messages);
    Configuration configuration{generations, "", texts};
    // The caption stays empty when Language is missing, names no section of Strings.ini, or that
    // section has no CAPTION key.
    const IniSection* language = settings.language ? texts.section(settings.language->value) : nullptr;
    if (const IniEntry* caption = language ? language->find("CAPTION") : nullptr)
        configuration.caption = caption->value;
    return configuration;
}
