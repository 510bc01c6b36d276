/*
 * Drives a detached tmux session in which a shell script runs the program under test, and reads
 * its state back as text. Every tmux call goes through a private socket in the temporary folder.
 * The script and the test talk through files in that folder: "before", "status", "after" and
 * "ended" are written by the script, and "over" is created by the test. All waits poll every 50
 * ms. The destructor ends a run the test left open, then kills the server.
 */
#include "TmuxTerminal.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// 600 steps of 50 ms make the wait of about half a minute, followed by one final check.
constexpr int waitSteps = 600;
constexpr std::chrono::milliseconds step(50);

// Single-quotes text for sh, with each ' becoming '\'' (close, escaped quote, reopen): "it's"
// becomes 'it'\''s', so the shell takes every character literally.
std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Returns all that the command wrote to standard output. If popen fails the result is empty, and
// the exit status is never looked at.
std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

// Returns true as soon as the condition holds; after the last sleep, one more check decides.
bool within(const std::function<bool()>& condition)
{
    for (int i = 0; i < waitSteps; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(step);
    }
    return condition();
}

} // namespace

TmuxTerminal::TmuxTerminal(int columns, int rows)
    : socket(folder / "tmux"), columns(columns), rows(rows)
{
}

// Without this, a script whose test never called modesKeptAfterTheRun would still be looping on
// "over". The kill's errors are discarded, so it is harmless when no server is running.
TmuxTerminal::~TmuxTerminal()
{
    if (!ended)
        modesKeptAfterTheRun();
    tmux("kill-server 2>/dev/null");
}

std::string TmuxTerminal::tmux(const std::string& arguments) const
{
    // A server of its own, without the user's settings; texts are UTF-8.
    return output("LANG=C.UTF-8 tmux -u -f /dev/null -S " + shellWord(socket) + " " + arguments);
}

void TmuxTerminal::start(const std::string& command)
{
    // The status goes to status.part and is then renamed, so status() never reads a half-written
    // number. The trailing sleep keeps the pane alive after "ended".
    std::string shell = folder / "shell";
    // A program that aborts leaves no core file behind. Job control, as a
    // login shell has it: the program runs in a process group of its own,
    // the terminal's foreground one, which alone the keyboard's signals
    // (Ctrl-C) reach.
    std::ofstream(shell) << "ulimit -c 0\n"
                         << "set -m\n"
                         << "stty -g >" << shellWord(folder / "before") << "\n"
                         << "(" << command << ")\n"
                         << "echo $? >" << shellWord(folder / "status.part") << "\n"
                         << "mv " << shellWord(folder / "status.part") << " " << shellWord(folder / "status") << "\n"
                         << "while [ ! -e " << shellWord(folder / "over") << " ]; do sleep 0.05; done\n"
                         << "stty -g >" << shellWord(folder / "after") << "\n"
                         << "touch " << shellWord(folder / "ended") << "\n"
                         << "sleep 60\n";
    // The session is named "run", which every other method targets with -t run.
    tmux("new-session -d -s run -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " sh " +
         shellWord(shell));
}

std::string TmuxTerminal::screen() const
{
    return tmux("capture-pane -p -t run");
}

bool TmuxTerminal::waitFor(const std::string& text) const
{
    return waitUntil([&](const std::string& shown) { return shown.find(text) != std::string::npos; });
}

bool TmuxTerminal::waitForNo(const std::string& text) const
{
    return waitUntil([&](const std::string& shown) { return shown.find(text) == std::string::npos; });
}

bool TmuxTerminal::waitUntil(const std::function<bool(const std::string& screen)>& test) const
{
    return within([&] { return test(screen()); });
}

void TmuxTerminal::press(const std::vector<std::string>& keys) const
{
    // Each key goes in its own send-keys so tmux takes it as a key name; type() passes -l instead,
    // so its text is sent literally.
    for (const std::string& key : keys)
        tmux("send-keys -t run " + shellWord(key));
}

void TmuxTerminal::type(const std::string& text) const
{
    tmux("send-keys -t run -l " + shellWord(text));
}

void TmuxTerminal::resize(int newColumns, int newRows) const
{
    tmux("resize-window -t run -x " + std::to_string(newColumns) + " -y " + std::to_string(newRows));
}

std::string TmuxTerminal::modes() const
{
    // tmux prints the four flags on one line; only the text before its line feed is returned.
    std::string shown = tmux("display -p -t run '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}'");
    return shown.substr(0, shown.find('\n'));
}

std::string TmuxTerminal::device() const
{
    std::string shown = tmux("display -p -t run '#{pane_tty}'");
    return shown.substr(0, shown.find('\n'));
}

int TmuxTerminal::status() const
{
    // Throws if the status file has not appeared after about half a minute.
    if (!within([&] { return std::filesystem::exists(folder / "status"); }))
        throw std::runtime_error("the program in the terminal did not end");
    return std::stoi(folder.read("status"));
}

bool TmuxTerminal::modesKeptAfterTheRun()
{
    // Set first, so the destructor does not release the shell a second time.
    ended = true;
    // Creating the empty "over" file ends the script's waiting loop, so it records the modes after
    // the run.
    std::ofstream(folder / "over");
    // The wait's result is not checked; the comparison below decides the answer.
    within([&] { return std::filesystem::exists(folder / "ended"); });
    std::string before = folder.read("before");
    // An empty "before" counts as not kept, so two missing records never compare as equal.
    return !before.empty() && before == folder.read("after");
}
