#include "ui/text/TerminalRestorer.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "ui/text/CaughtStderr.h"

#ifdef DSL_SANITIZE
#include <sanitizer/common_interface_defs.h>
#endif

namespace textui {

namespace {

// Everything the handlers use is set up before they can run.
volatile sig_atomic_t armedTerminal = -1;
termios modes{};
char reset[256];
std::size_t resetLength = 0;

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction previous[sizeof endingSignals / sizeof endingSignals[0]];

bool isFault(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

void onEndingSignal(int signal, siginfo_t* info, void* /*context*/)
{
    TerminalRestorer::restore();
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        if (endingSignals[i] == signal)
            ::sigaction(signal, &previous[i], nullptr);
    }
    // A fault of this process comes again by itself when the faulting
    // instruction runs again; a signal sent (by another process, by abort)
    // is sent again, and takes its course once this handler returns.
    bool sent = info && info->si_code <= 0;
    if (sent || !isFault(signal))
        ::raise(signal);
}

} // namespace

void TerminalRestorer::watchEndings()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action {};
    action.sa_sigaction = onEndingSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        ::sigaction(endingSignals[i], &action, &previous[i]);
    std::atexit(&TerminalRestorer::restore);
#ifdef DSL_SANITIZE
    __sanitizer_set_death_callback(&TerminalRestorer::restore);
#endif
}

void TerminalRestorer::arm(int terminal, const termios& shellModes, const std::string& resetSequence)
{
    watchEndings();
    modes = shellModes;
    resetLength = std::min(resetSequence.size(), sizeof reset);
    std::memcpy(reset, resetSequence.data(), resetLength);
    armedTerminal = terminal;
}

void TerminalRestorer::disarm()
{
    armedTerminal = -1;
}

void TerminalRestorer::restore()
{
    int terminal = armedTerminal;
    if (terminal < 0)
        return;
    armedTerminal = -1;
    ssize_t written = ::write(terminal, reset, resetLength);
    (void)written; // a terminal that is gone takes nothing; the modes go back all the same
    ::tcsetattr(terminal, TCSADRAIN, &modes);
    CaughtStderr::stop();
}

} // namespace textui
