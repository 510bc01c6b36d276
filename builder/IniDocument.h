#pragma once
// An INI file's bytes read as the installer reads them (its own line reader
// and key parser), keeping the line number of every section and key so that
// a check can point at the line to change. Reading it reports what the
// installer would silently pass over: keys outside any section, lines that
// look like section headers but are not, second sections and keys of a name
// that is already taken, values cut short at "=", and zero bytes.

#include <deque>
#include <string>
#include <vector>

#include "builder/BuildMessages.h"

struct IniEntry {
    int line = 0;
    std::string key;
    std::string value;
};

struct IniSection {
    int line = 0;
    std::string name;
    std::vector<IniEntry> entries;

    // The entry the installer finds for key (names compared as it compares
    // them, ignoring case), or null.
    const IniEntry* find(const std::string& key) const;
};

class IniDocument {
public:
    // file names the file in messages.
    static IniDocument read(const std::string& bytes, const std::string& file, BuildMessages& messages);

    // The section the installer finds for name, or null.
    const IniSection* section(const std::string& name) const;

    // Every section in file order, later ones of a taken name included (a
    // deque, so that a section being read stays where it is).
    std::deque<IniSection> sections;
    int lineCount = 0;
};

// The installer's comparison of section and key names.
bool sameIniName(const std::string& left, const std::string& right);
