/*
 * Lays out each language section's texts in the program's windows and warns about texts that do
 * not show whole. checkTextRoom reads the layout file and builds the windows once through
 * ProgramWindows. It picks the panels the payload's generations show. Then, for each first section
 * of a name, it gathers that section's texts and lays out every panel in turn. Each key is warned
 * about once, at the first panel that cuts it. When the layouts are missing or cannot be built,
 * one warning says the texts were not checked, and nothing else is done.
 */
#include "builder/TextRoomCheck.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "builder/TextPlaces.h"
#include "builder/qt/ProgramWindows.h"
#include "text/MacRoman.h"
#include "ui/LayoutParser.h"
#include "ui/qt/MacText.h"

namespace {

// Texts longer than this are errors of the Strings.ini check and are not laid out here.
constexpr std::size_t textLength = 255;

std::optional<std::string> readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Binary mode keeps the layout bytes as they are.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of the first characters of a text that show, as the program
// reads the text (UTF-8 or Mac OS Roman).
std::size_t bytesShown(const std::string& bytes, qsizetype characters)
{
    // In Mac OS Roman one byte is one character, so the count passes through. In UTF-8 the
    // characters shown are converted back to count their bytes; three shown characters "é" are 6
    // bytes.
    if (!platform::readAsUtf8(bytes))
        return std::size_t(characters);
    return std::size_t(qtui::fromMacText(bytes).left(characters).toUtf8().size());
}

std::string cutMessage(const ProgramWindows::Placed& placed, const std::string& panel)
{
    std::string key = placed.place->key;
    if (placed.place->followedByVersion)
        key += " (with the version after it)";
    std::string bytes = "about " + std::to_string(bytesShown(placed.bytes, placed.fit.charactersShown)) + " of " +
                        std::to_string(placed.bytes.size()) + " bytes";
    // When more than one line shows, the message counts lines; otherwise the text is one line that
    // ends in an ellipsis.
    if (placed.fit.linesShown > 1)
        return key + " is cut on " + panel + ": " + std::to_string(placed.fit.linesShown) + " of " +
               std::to_string(placed.fit.linesNeeded) + " lines show (" + bytes + ")";
    return key + " is cut on " + panel + ": it ends in an ellipsis after " + bytes;
}

// The texts of a language section by the keys the panels name; a text too
// long for a pane is refused already and not laid out.
std::map<std::string, std::string> textsOf(const IniSection& section, const std::vector<PanelTexts>& panels)
{
    std::map<std::string, std::string> texts;
    for (const PanelTexts& panel : panels) {
        for (const TextPlace& place : panel.texts) {
            const IniEntry* entry = section.find(place.key);
            // An absent or too-long key is left out of the map, so layOut puts an empty text in
            // its pane.
            if (entry && entry->value.size() <= textLength)
                texts[place.key] = entry->value;
        }
    }
    return texts;
}

void checkSection(const IniSection& section, ProgramWindows& windows, const std::vector<PanelTexts>& panels,
                  const std::string& file, BuildMessages& messages)
{
    std::map<std::string, std::string> texts = textsOf(section, panels);
    std::set<std::string> reported; // a text is told once, where it is first cut
    for (const PanelTexts& panel : panels) {
        for (const ProgramWindows::Placed& placed : windows.layOut(panel, texts)) {
            const IniEntry* entry = section.find(placed.place->key);
            // Skipped: texts that fit, keys the section lacks or holds too long (the Strings.ini
            // check reports those), and keys already reported. insert's second is false for a
            // repeat, so a key used by several panels, such as CANCEL, is told once.
            if (placed.fit.isWhole || !entry || !texts.count(placed.place->key) ||
                !reported.insert(placed.place->key).second)
                continue;
            // The warning points at the key's line in Strings.ini.
            messages.warning(file, entry->line, cutMessage(placed, panel.name));
        }
    }
}

} // namespace

void checkTextRoom(const IniDocument& texts, Generations generations, const std::string& layoutFile,
                   const std::string& stringsFile, BuildMessages& messages)
{
    const char* unchecked = ", so the texts are not laid out to see that they fit; give the program's resources "
                            "with --resources";
    // A missing layout file draws a warning rather than an error, so the build goes on unchecked.
    std::optional<std::string> layouts = readWhole(layoutFile);
    if (!layouts) {
        messages.warning(layoutFile, 0, std::string("missing or unreadable") + unchecked);
        return;
    }
    std::unique_ptr<ProgramWindows> windows;
    // Any std::exception from parsing or building the windows stops the check with a warning, not
    // an error, so the build still goes on.
    try {
        windows = std::make_unique<ProgramWindows>(LayoutParser::parse(*layouts));
    } catch (const std::exception& error) {
        messages.warning(layoutFile, 0, std::string("the program's window layouts cannot be built (") + error.what() +
                                            ")" + unchecked);
        return;
    }
    // The panels are the same for every section, so they are chosen once.
    std::vector<PanelTexts> panels = panelsShown(generations);
    for (const IniSection& section : texts.sections) {
        if (texts.section(section.name) == &section) // a second one of a name is never read
            checkSection(section, *windows, panels, stringsFile, messages);
    }
}
