#pragma once
// Lays out every text of Strings.ini in the pane of the program's windows
// that shows it, with the program's own window code, layouts, fonts and
// widths (Qt, offscreen), and warns about each text that would not show
// whole: a text cut after the last line its pane holds, a title, a button's
// label or a choice that ends in an ellipsis.

#include <string>

#include "builder/BuildMessages.h"
#include "builder/IniDocument.h"
#include "builder/PayloadCheck.h"

// layoutFile is the program's Installer.rsrc; stringsFile names Strings.ini
// in messages.
void checkTextRoom(const IniDocument& texts, Generations generations, const std::string& layoutFile,
                   const std::string& stringsFile, BuildMessages& messages);
