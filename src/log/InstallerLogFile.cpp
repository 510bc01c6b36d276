/*
 * Writes each module's log lines to one shared file at the volume root: the message is formatted,
 * prefixed with the module name and "->", and appended with a newline. Loggers start disabled, so
 * nothing is written until enabled is set.
 */
#include "log/InstallerLogFile.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/LibSystem.h"
#include "log/XPel.h"
#include "text/IniLookup.h"

const char* const LOG_FILE = "DSL Installer Log File";

CInstallerLogFile::CInstallerLogFile(const char* moduleName) : moduleName(moduleName), enabled(false) {}

CInstallerLogFile::~CInstallerLogFile() = default;

void CInstallerLogFile::log(const char* fmt, ...)
{
    if (!enabled)
        return;
    char workArea[512];
    va_list arguments;
    va_start(arguments, fmt);
    // vsnprintf cuts the message at 511 bytes; a null fmt gives an empty message, so the line is
    // only the module name and "->".
    if (fmt)
        std::vsnprintf(workArea, sizeof workArea, fmt, arguments);
    else
        workArea[0] = '\0';
    va_end(arguments);

    String line(moduleName);
    line += "->";
    line += workArea;
    writeStringToFile(line);
}

void CInstallerLogFile::writeStringToFile(const char* text)
{
    String path("/");
    path += LOG_FILE;
    // A null text still appends an empty line.
    platform::appendToVolumeFile(path, std::string(text ? text : "") + "\n", 0666);
}

String CInstallerLogFile::getDebugLevel()
{
    String level = getIniString("Debug", "SystemInfo", "", "Installer.ini");
    level.makeUpper();
    return level;
}

String CInstallerLogFile::getDebugLevelOrNone()
{
    // Any exception from the lookup turns into an empty level.
    try {
        return getDebugLevel();
    } catch (...) {
        return String();
    }
}
