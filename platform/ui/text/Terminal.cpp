/*
 * Wraps an ncurses screen on a descriptor reopened on the process's terminal. open finds the
 * terminal, refuses it when absent, too small or of an unknown kind, saves the shell's modes and
 * holds it. giveBack leaves ncurses mode and restores those modes; take resumes ncurses mode and
 * repaints. Holding arms TerminalRestorer and starts CaughtStderr, and giving back undoes both.
 * Once nextKey sees a hang-up, gone is set and the terminal is neither read nor taken again.
 */
#include "ui/text/Terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "ui/text/CaughtStderr.h"
#include "ui/text/OwnTexts.h"
#include "ui/text/TerminalCapability.h"
#include "ui/text/TerminalRestorer.h"

namespace textui {

namespace {

constexpr int escapeDelayMilliseconds = 100;

// A descriptor of its own, for reading and writing, on the terminal of the
// first of standard input, output and error that is one; -1 when none is.
int openTerminal()
{
    for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!::isatty(standard))
            continue;
        // Reopening through /proc gives a descriptor of its own on the same terminal, and ttyname
        // is tried when that fails. O_NOCTTY keeps it from becoming the controlling terminal.
        std::string path = "/proc/self/fd/" + std::to_string(standard);
        int terminal = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0) {
            const char* name = ::ttyname(standard);
            terminal = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
        }
        if (terminal >= 0)
            return terminal;
    }
    return -1;
}

// Characters are written as UTF-8 whatever the bundle holds: the locale's
// own when it is UTF-8, else the C library's UTF-8.
void useUtf8()
{
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string tooSmall(int columns, int rows)
{
    return ownText("TEXT_TERMINAL_TOO_SMALL",
                   "The terminal has ^0 columns and ^1 rows; the installer needs at least ^2 columns and ^3 rows. "
                   "Make it larger and start the installer again.",
                   {std::to_string(columns), std::to_string(rows), std::to_string(Terminal::kLeastColumns),
                    std::to_string(Terminal::kLeastRows)});
}

} // namespace

Terminal::~Terminal()
{
    giveBack();
    if (session)
        delscreen(session);
    if (descriptor >= 0)
        ::close(descriptor);
}

std::string Terminal::open()
{
    descriptor = openTerminal();
    if (descriptor < 0)
        return ownText("TEXT_NO_TERMINAL",
                       "PLATFORM_UI=text needs a terminal on standard input, output or error: start the installer "
                       "at a terminal.");
    winsize size{};
    // The size is checked before ncurses starts, so a small terminal is refused with its screen
    // untouched. A failed ioctl or a zero size leaves the check to isLargeEnough after setup.
    if (::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
        (size.ws_col < kLeastColumns || size.ws_row < kLeastRows))
        return tooSmall(size.ws_col, size.ws_row);
    useUtf8();
    TerminalRestorer::watchEndings();
    ::tcgetattr(descriptor, &shellModes);
    const char* kind = std::getenv("TERM");
    std::string named = kind && *kind ? kind : "(not set)";
    // ncurses writes through the one stream and reads through the other;
    // both are the terminal and stay open as long as the session.
    FILE* output = ::fdopen(::fcntl(descriptor, F_DUPFD_CLOEXEC, 3), "w");
    // Each stream has its own duplicate, numbered 3 or above so it never lands on standard input,
    // output or error, and closed on exec.
    FILE* input = ::fdopen(::fcntl(descriptor, F_DUPFD_CLOEXEC, 3), "r");
    if (output && input && kind && *kind)
        session = newterm(nullptr, output, input);
    // Without "cup" the cursor cannot be sent to a cell, so nothing can be drawn. A screen that
    // was already made is ended and freed first.
    if (!session || terminalCapability("cup").empty()) {
        if (session) {
            endwin();
            delscreen(session);
            session = nullptr;
        }
        return ownText("TEXT_UNKNOWN_TERMINAL",
                       "This terminal (TERM=^0) cannot show the installer: set TERM to the kind of terminal, such "
                       "as xterm-256color or linux.",
                       {named});
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, false);
    keypad(stdscr, true);
    set_escdelay(escapeDelayMilliseconds);
    curs_set(0);
    // held is set before the size check, so giveBack restores the modes on that refusal too.
    held = true;
    if (!isLargeEnough()) {
        std::string why = tooSmall(columns(), rows());
        giveBack();
        return why;
    }
    TerminalRestorer::arm(descriptor, shellModes, resetSequence());
    CaughtStderr::start(descriptor);
    return "";
}

std::string Terminal::resetSequence() const
{
    // Turns attributes off, shows the normal cursor, stops keypad transmit and leaves the
    // alternate screen. The restorer writes this if the process ends while the terminal is held.
    return terminalCapability("sgr0") + terminalCapability("cnorm") + terminalCapability("rmkx") + terminalCapability("rmcup");
}

void Terminal::take()
{
    if (held || !session || gone)
        return;
    // clearok forces a full repaint, since other output may have covered the screen while the
    // terminal was given back.
    reset_prog_mode();
    clearok(curscr, true);
    wrefresh(stdscr);
    held = true;
    TerminalRestorer::arm(descriptor, shellModes, resetSequence());
    CaughtStderr::start(descriptor);
}

void Terminal::giveBack()
{
    if (!held)
        return;
    held = false;
    // Unread keys are dropped so that they do not reach whoever reads the terminal next.
    flushinp();
    endwin();
    ::tcsetattr(descriptor, TCSADRAIN, &shellModes);
    TerminalRestorer::disarm();
    CaughtStderr::stop();
}

int Terminal::rows() const
{
    return LINES;
}

int Terminal::columns() const
{
    return COLS;
}

bool Terminal::followSize()
{
    winsize size{};
    if (!held || ::ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    if (size.ws_row == LINES && size.ws_col == COLS)
        return false;
    resizeterm(size.ws_row, size.ws_col);
    return true;
}

std::optional<TerminalKey> Terminal::nextKey(int milliseconds)
{
    if (!held || gone)
        return std::nullopt;
    // A read without waiting comes first, because ncurses may hold buffered input that poll on the
    // descriptor would not report.
    wtimeout(stdscr, 0);
    wint_t value = 0;
    int kind = wget_wch(stdscr, &value);
    if (kind == ERR && milliseconds > 0) {
        pollfd waiting{descriptor, POLLIN, 0};
        int ready = ::poll(&waiting, 1, milliseconds);
        // A hang-up or error with nothing readable marks the terminal gone. When data is still
        // readable, it is read first.
        if (ready > 0 && (waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(waiting.revents & POLLIN)) {
            gone = true;
            return std::nullopt;
        }
        kind = wget_wch(stdscr, &value);
    }
    if (kind == ERR)
        return std::nullopt;
    return TerminalKey{kind == KEY_CODE_YES, value};
}

void Terminal::discardTypedAhead()
{
    if (held && !gone)
        flushinp();
}

} // namespace textui
