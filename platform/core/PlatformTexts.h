#pragma once
// The texts the platform shows of its own beside the program's: the
// application menu, the note that the work cannot be stopped, the password
// dialog, the alert without a layout. Each has a key of Strings.ini and an
// English text. The program hands the platform a source of texts in its
// language; a key the source does not have (or no source at all) gives the
// English text. In a text, "^0" and "^1" stand for the values the platform
// puts in (a program's name, a user's name), as in the Mac's alert texts.
//
// A helper process that shows something for this one (sudo's askpass
// helper) gets the texts and the program's caption through its environment.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PlatformText {
    const char* key;
    const char* english;
};

class PlatformTexts {
public:
    // The text of a key in the program's language, or nothing when it has none.
    using Source = std::optional<std::string> (*)(const char* key);
    static void setSource(Source source);

    // The text of key, from the source or else in English, with ^0, ^1, ...
    // replaced by the values.
    static std::string text(const char* key, const std::vector<std::string>& values = {});

    // Every key the platform shows, with its English text.
    static const std::vector<PlatformText>& all();

    // The title of the program's window, kept after the window has closed,
    // for what has no title of its own (the About box, an alert, the password
    // dialog); "" until a window has been given one.
    static void setProgramCaption(const std::string& caption);
    static std::string programCaption();

    // Environment entries that hand this process's texts and caption to a
    // helper process, and, in that helper, taking them from its environment.
    static std::vector<std::string> forHelper();
    static void takeFromEnvironment();
};

} // namespace platform
