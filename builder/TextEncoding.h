#pragma once
// How the installer reads the bytes of a vendor's text files, told where it
// is not what the vendor may expect: a UTF-8 byte-order mark at a file's
// start, which the installer reads as nothing; a file saved as UTF-16, which
// it cannot read; texts that are not UTF-8, which it shows in Mac OS Roman
// (a legal choice: a Mac saved its texts so).

#include <optional>
#include <string>

#include "builder/BuildMessages.h"
#include "builder/IniDocument.h"

// The bytes of a text file as the installer takes them, without a byte-order
// mark at the start (with a warning that it is there); nothing after an
// error for a file saved as UTF-16.
std::optional<std::string> textFileAsRead(const std::string& bytes, const std::string& file, BuildMessages& messages);

// Warns about each text of the sections that is not UTF-8, with the line,
// the first byte that is not, and what the installer shows instead.
void checkTextEncodings(const IniDocument& texts, const std::string& file, BuildMessages& messages);

// The same for the licence, which the installer reads as UTF-8 or as Mac OS
// Roman as a whole: one warning, at the line of its first byte that is not
// UTF-8.
void checkLicenceEncoding(const std::string& licence, const std::string& file, BuildMessages& messages);
