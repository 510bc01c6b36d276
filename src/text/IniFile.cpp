/*
 * Keeps an INI file as a list of trimmed lines between load and unload. load reads the whole data
 * fork and splits it with readLines. The lookups walk the list with findSection and findKey, and
 * the write calls change it in place and set modified. Nothing reaches the disk until writeFile,
 * which unload (and so the destructor) calls only when something changed. Every public bool result
 * is true for failure or "not found", so success reads as if (!call).
 */
#include "text/IniFile.h"

#include <cstring>
#include <memory>
#include <string>

#include "text/TextPieces.h"

CIniFile::CIniFile() : loaded(false), fileSpec{}, modified(false) {}

CIniFile::~CIniFile()
{
    // Unloading here writes back changes not yet saved, but a destructor has no way to pass on the
    // result.
    if (loaded)
        unload();
}

bool CIniFile::load(short vRefNum, long dirID, const char* name)
{
    // A file already loaded is kept as it is and reports true, so a second load neither rereads
    // nor switches files.
    if (loaded)
        return true;
    String path(name);
    FSSpec spec{};
    if (FSMakeFSSpec(vRefNum, dirID, path.getPascalStr(), &spec) != noErr)
        return true;
    SInt16 refNum = 0;
    if (FSpOpenDF(&spec, fsCurPerm, &refNum) != noErr)
        return true;

    long size = 0;
    OSErr result = GetEOF(refNum, &size);
    // At least one byte is allocated so an empty file still has a buffer to hand to readLines.
    // With size 0 no read happens and count stays 0, which passes the check below.
    std::unique_ptr<char[]> data(new char[size > 0 ? size : 1]);
    long count = size;
    if (result == noErr && size > 0)
        result = FSRead(refNum, &count, data.get());
    // The file is closed before the results are checked, so a failed read leaves nothing open.
    FSClose(refNum);
    if (result != noErr || count != size)
        return true;

    lines = readLines(data.get(), int(size));
    // The spec is remembered so that writeFile later writes back to the same file.
    fileSpec = spec;
    loaded = true;
    modified = false;
    return false;
}

std::list<String> CIniFile::readLines(const char* data, int length)
{
    std::list<String> read;
    // Reading starts after a UTF-8 byte-order mark, so its three bytes never join the first line.
    int position = byteOrderMarkLength(data, length);
    String line;
    while (!readLineFromBuf(&line, data, length, &position))
        read.push_back(line);
    // A last line without a line end is a line like any other.
    if (position < length) {
        // The remainder is copied into its own std::string because the loaded data has no zero
        // byte after its last byte.
        line.assign(std::string(data + position, std::size_t(length - position)).c_str());
        line.trim();
        read.push_back(line);
    }
    return read;
}

bool CIniFile::unload()
{
    if (!loaded)
        return false;
    // The lines are dropped and the object unloaded whatever writeFile returns; its result is only
    // passed on.
    bool failed = modified ? writeFile() : false;
    lines.clear();
    loaded = false;
    modified = false;
    return failed;
}

bool CIniFile::writeFile()
{
    SInt16 refNum = 0;
    if (FSpOpenDF(&fileSpec, fsCurPerm, &refNum) != noErr)
        return true;
    // The whole text is put together first and written at once: the time
    // grows with the file's size, not with its square.
    std::string text;
    for (const String& line : lines) {
        text.append(line, std::size_t(line.getLength()));
        text += '\n';
    }
    long count = long(text.size());
    // Writing starts at the file's start, and SetEOF then cuts the file at the new length: a
    // 100-byte file rewritten as 80 bytes keeps no 20-byte tail of old text.
    OSErr result = SetFPos(refNum, fsFromStart, 0);
    if (result == noErr)
        result = FSWrite(refNum, &count, text.data());
    if (result == noErr)
        result = SetEOF(refNum, count);
    FSClose(refNum);
    return result != noErr;
}

String CIniFile::getIniString(const char* key, const char* section, const char* defaultValue)
{
    std::list<String>::iterator it;
    if (!loaded || findKey(it, key, section))
        return String(defaultValue);
    return parseValue(*it);
}

bool CIniFile::writeIniString(const char* key, const char* section, const char* value)
{
    if (!loaded)
        return true;
    String line = String(key) + " = " + value;
    std::list<String>::iterator it;
    // There are three cases. An existing key line is replaced in place; a known section without
    // the key gets the line right after its header; a missing section is added at the end after an
    // empty line. Example: setting a to 1 in [S] of an empty file gives the lines "", "[S]", "a =
    // 1".
    if (!findKey(it, key, section)) {
        *it = line;
    } else if (!findSection(it, section)) {
        // findSection left the iterator just past the header, so inserting before it puts the line
        // first in the section.
        lines.insert(it, line);
    } else {
        lines.push_back(String());
        lines.push_back(String("[") + section + "]");
        lines.push_back(line);
    }
    modified = true;
    return false;
}

bool CIniFile::writeIniInt(const char* key, const char* section, int value)
{
    String text;
    text.format("%d", value);
    return writeIniString(key, section, text);
}

bool CIniFile::findSection(std::list<String>::iterator& it, const char* section)
{
    String header = String("[") + section + "]";
    // Lines are kept trimmed, so a header with spaces around it still matches. On success the
    // iterator points past the header, possibly at end().
    for (it = lines.begin(); it != lines.end(); ++it) {
        if (sameName(*it, header)) {
            ++it;
            return false;
        }
    }
    return true;
}

bool CIniFile::findKey(std::list<String>::iterator& it, const char* key, const char* section)
{
    if (findSection(it, section))
        return true;
    // The walk stops at the next line starting with "[", so a key of a later section is never
    // taken for this one. On success the iterator points at the key line itself.
    for (; it != lines.end(); ++it) {
        const String& line = *it;
        if (line.isEmpty() || line[0] == ';')
            continue;
        if (line[0] == '[')
            return true;
        if (sameName(parseKey(line), key))
            return false;
    }
    return true;
}

// The whole line is parsed, however long: a line is never cut short.
String CIniFile::parseKey(const char* line)
{
    // "a = 1" splits into "a " and " 1", and trimming leaves "a".
    std::vector<std::string> pieces = splitAtRuns(line, '=');
    String key(pieces.empty() ? "" : pieces[0].c_str());
    key.trim();
    return key;
}

String CIniFile::parseValue(const char* line)
{
    std::vector<std::string> pieces = splitAtRuns(line, '=');
    // "a = 1=2" gives the pieces "a ", " 1" and "2", so the value is "1". "a =" has no second
    // piece and gives "".
    String value(pieces.size() < 2 ? "" : pieces[1].c_str());
    value.trim();
    return value;
}

bool CIniFile::sameName(const char* left, const char* right)
{
    // Both sides are lowered copies, so "[Strings]" matches "[strings]" and key lookups ignore
    // case the same way.
    String leftLower(left);
    String rightLower(right);
    leftLower.makeLower();
    rightLower.makeLower();
    return leftLower == rightLower;
}
