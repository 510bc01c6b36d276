/*
 * Builds the settings part of --help from a fixed table of PLATFORM_* names and their meanings.
 * settingsHelp walks the table and pads each indented name out to the meaning column, or puts the
 * meaning on the next line when the name is too long. It hands each meaning to wrapped, which
 * breaks it into lines of whole words, each indented to that column. Nothing is kept between
 * calls; the width is the only input.
 */
#include "core/SettingsHelp.h"

#include <sstream>

namespace platform {

namespace {

// One table row: the variable's name and the text shown beside it, which may hold line ends that
// wrapped keeps.
struct Setting {
    const char* name;
    const char* meaning;
};

// Settings appear in --help in the order of this table.
const Setting kSettings[] = {
    {"PLATFORM_ROOT", "The host folder that is the startup volume's root; the host's / only when set so. "
                      "Default: a volume of your own, made on first use:\n"
                      "~/.local/share/dsl-installer/Macintosh HD\n"
                      "(in $XDG_DATA_HOME when set)."},
    {"PLATFORM_SYSTEM_VERSION", "The system version: 10.2.8, 9.2.2, or hex such as 0x1028. Default: 10.2.8."},
    {"PLATFORM_UI", "qt (real windows), text (the wizard drawn in a terminal) or headless (run from an action "
                    "script, no windows). Default: qt with a display, else headless when a script is given, else "
                    "text when standard input and output are a terminal."},
    {"PLATFORM_SCRIPT", "An action script, one action a line: click <pane>, key return|enter|tab|escape, "
                        "command <n>, quit."},
    {"PLATFORM_TRANSCRIPT", "A file that receives every window, page, text and alert shown."},
    {"PLATFORM_AUTH", "How the administrator right is obtained: grant, deny, sudo or pkexec. Default: grant as "
                      "root, else pkexec when installed, else sudo."},
    {"PLATFORM_COPY_WORKERS", "How many threads copy a folder's files ahead of its copy: 0, 1 or 2. Default: one "
                              "per processor, at most two."},
    {"PLATFORM_COPY_URING", "1 lets the copy's threads use io_uring where the kernel gives it; 0 keeps them "
                            "from it. Default: 0."},
    {"PLATFORM_RESTART_COMMAND", "A command run when a restart is asked for. Default: only recorded."},
    {"PLATFORM_SCREENSHOTS", "A folder that receives a PNG of the window after every page change and alert "
                             "(qt)."},
    {"PLATFORM_RECORD", "A file that receives a person's actions as an action script, to replay the run."},
    {"PLATFORM_LOCK_WAIT", "Seconds a headless run waits for another installation or removal on the same volume "
                           "to end, 0 to 86400. Default: 600."},
};

constexpr std::size_t kIndent = 2;
// Column where every meaning starts; an indented name needs at least one space after it, so an
// indented name of 27 columns or more puts its meaning on the next line.
constexpr std::size_t kMeaningColumn = 28;

// The words of text in lines of at most width - kMeaningColumn columns,
// indented to the meaning's column; a line end in text always ends a line.
std::string wrapped(const std::string& text, std::size_t width)
{
    // Width left for the words. The default 79 gives 51; any width of 48 or less still gives 20,
    // so a narrow width yields long lines rather than none.
    std::size_t room = width > kMeaningColumn + 20 ? width - kMeaningColumn : 20;
    // Each break carries the meaning column's spaces, so every line but the first starts under the
    // meaning; the first follows the name's own padding.
    std::string indent = "\n" + std::string(kMeaningColumn, ' ');
    std::istringstream paragraphs(text);
    std::string result, paragraph;
    // Each line of the text is wrapped on its own, so a line end in a meaning always starts a new
    // output line.
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string line, word;
        while (words >> word) {
            // A word is never split: the break comes only before a word when the line already
            // holds one, so a word longer than room sits alone on an overlong line.
            if (!line.empty() && line.size() + 1 + word.size() > room) {
                result += line + indent;
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        // Every paragraph, the last included, ends with a break and indent.
        result += line + indent;
    }
    // Drops the last paragraph's trailing break and indent and ends with a plain newline, so the
    // next name starts at column 0.
    return result.substr(0, result.size() - indent.size()) + "\n";
}

} // namespace

std::string settingsHelp(std::size_t width)
{
    std::string help;
    for (const Setting& setting : kSettings) {
        std::string name = std::string(kIndent, ' ') + setting.name;
        // Example: "  PLATFORM_UI" is 13 columns, so 15 spaces follow it and its meaning starts at
        // column 28.
        help += name.size() + 1 < kMeaningColumn ? name + std::string(kMeaningColumn - name.size(), ' ')
                                                 : name + "\n" + std::string(kMeaningColumn, ' ');
        help += wrapped(setting.meaning, width);
    }
    return help;
}

} // namespace platform
