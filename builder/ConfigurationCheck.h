#pragma once
// The checks of a source folder's configuration and texts, on their bytes
// and a view of the payload, so that they can be run on any input.

#include <string>

#include "builder/BuildMessages.h"
#include "builder/IniDocument.h"
#include "builder/PayloadCheck.h"
#include "builder/PayloadView.h"

struct Configuration {
    Generations generations;
    // The window's title in the configured language, empty when missing.
    std::string caption;
    // Strings.ini as read.
    IniDocument texts;
};

// sourceFolder names the source folder in messages.
Configuration checkConfiguration(const std::string& installerIni, const std::string& stringsIni,
                               const PayloadView& payload, const std::string& sourceFolder,
                               BuildMessages& messages);
