#pragma once
// Checks the texts, Strings.ini: the section that Language names is there,
// and every language section holds each text the installer shows on the
// system generations of the payload, no key it does not know, and no text
// longer than the 255 bytes a text field takes.

#include <string>

#include "builder/BuildMessages.h"
#include "builder/IniDocument.h"
#include "builder/InstallerIniCheck.h"
#include "builder/PayloadCheck.h"

void checkStringsIni(const IniDocument& document, const InstallerSettings& settings, Generations generations,
                     const std::string& file, const std::string& iniFile, BuildMessages& messages);
