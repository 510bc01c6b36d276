/*
 * Looks up user-facing texts by key and fills their ^0 to ^9 placeholders; a process-wide Source
 * function is asked first, the built-in English table second, the key itself last. forHelper packs
 * the translated texts and the caption into two NAME=value entries for a helper's environment, and
 * takeFromEnvironment in the helper parses them into handedTexts and makes handedText the source.
 * Source, caption and handed texts are function-local statics shared by every call.
 */
#include "core/PlatformTexts.h"

#include <cstdlib>
#include <map>

namespace platform {

namespace {

constexpr const char* textsVariable = "MACPLATFORM_TEXTS";
constexpr const char* captionVariable = "MACPLATFORM_CAPTION";

PlatformTexts::Source& currentSource()
{
    static PlatformTexts::Source source = nullptr;
    return source;
}

std::string& caption()
{
    static std::string text;
    return text;
}

// The texts a helper process was handed.
std::map<std::string, std::string>& handedTexts()
{
    static std::map<std::string, std::string> texts;
    return texts;
}

std::optional<std::string> handedText(const char* key)
{
    auto found = handedTexts().find(key);
    // nullopt for a key that was not handed lets text fall back to English.
    if (found == handedTexts().end())
        return std::nullopt;
    return found->second;
}

std::string withValues(const std::string& text, const std::vector<std::string>& values)
{
    std::string result;
    // A '^' followed by a digit with a matching value is replaced and the digit skipped;
    // everything else is copied. With values {"Disk"}, "^0 needs" gives "Disk needs", "^5" stays
    // "^5", and "^^0" gives "^Disk".
    for (std::size_t at = 0; at < text.size(); ++at) {
        char next = at + 1 < text.size() ? text[at + 1] : '\0';
        // The index of a non-digit is meaningless but is used only after the digit test.
        std::size_t index = std::size_t(next - '0');
        if (text[at] == '^' && next >= '0' && next <= '9' && index < values.size()) {
            result += values[index];
            ++at;
        } else {
            result += text[at];
        }
    }
    return result;
}

} // namespace

void PlatformTexts::setSource(Source source)
{
    currentSource() = source;
}

const std::vector<PlatformText>& PlatformTexts::all()
{
    static const std::vector<PlatformText> texts = {
        {"MENU_TITLE", "^0"},
        {"MENU_ABOUT", "About…"},
        {"MENU_QUIT", "Quit"},
        {"QUIT_REFUSED", "The work in progress cannot be stopped. Please wait until it has finished."},
        {"CHOICE_KEYS", "Chosen with the arrow keys: ^0"},
        {"PASSWORD_NEEDED", "^0 needs the administrator right to go on."},
        {"PASSWORD_OWN", "To allow it, type your own password, the password of the user ^0."},
        {"PASSWORD_OTHER", "To allow it, type the password of the user ^0."},
        {"PASSWORD_LABEL", "Password:"},
        {"PASSWORD_WRONG", "The password was wrong. Please try again."},
        {"OK", "OK"},
        {"CANCEL", "Cancel"},
    };
    return texts;
}

std::string PlatformTexts::text(const char* key, const std::vector<std::string>& values)
{
    // The source's answer wins, even an empty one; text("UNKNOWN") with no source gives "UNKNOWN".
    std::optional<std::string> found = currentSource() ? currentSource()(key) : std::nullopt;
    if (!found) {
        for (const PlatformText& known : all()) {
            if (std::string(known.key) == key)
                found = known.english;
        }
    }
    return withValues(found.value_or(key), values);
}

void PlatformTexts::setProgramCaption(const std::string& text)
{
    caption() = text;
}

std::string PlatformTexts::programCaption()
{
    return caption();
}

std::vector<std::string> PlatformTexts::forHelper()
{
    std::string texts;
    for (const PlatformText& known : all()) {
        // Only keys of the built-in table are carried; a key the source cannot translate is left
        // out and the helper shows its English.
        std::optional<std::string> found = currentSource() ? currentSource()(known.key) : std::nullopt;
        // One text a line: a text that holds a line end stays English.
        if (found && found->find_first_of(std::string("\n\0", 2)) == std::string::npos)
            texts += std::string(known.key) + "=" + *found + "\n";
    }
    // Both entries are always produced, possibly with empty values.
    return {std::string(textsVariable) + "=" + texts, std::string(captionVariable) + "=" + caption()};
}

void PlatformTexts::takeFromEnvironment()
{
    const char* texts = std::getenv(textsVariable);
    std::string lines = texts ? texts : "";
    for (std::size_t start = 0; start < lines.size();) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        std::string line = lines.substr(start, end - start);
        // The first '=' splits key from value, so a value may contain '='; a line without '=' is
        // skipped and a repeated key keeps its last value.
        if (std::size_t equals = line.find('='); equals != std::string::npos)
            handedTexts()[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    // Set even when nothing was handed, so this process's texts then come only from what was
    // handed and from English. The caption is replaced only when the variable exists.
    setSource(&handedText);
    if (const char* handed = std::getenv(captionVariable))
        caption() = handed;
}

} // namespace platform
