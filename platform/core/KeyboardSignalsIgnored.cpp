/*
 * The constructor installs SIG_IGN for SIGINT and SIGQUIT and stores the dispositions it replaced
 * in previous; the destructor puts those back.
 */
#include "core/KeyboardSignalsIgnored.h"

namespace platform {

namespace {

constexpr std::array<int, 2> kKeyboardSignals = {SIGINT, SIGQUIT};

} // namespace

KeyboardSignalsIgnored::KeyboardSignalsIgnored()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // previous[i] belongs to kKeyboardSignals[i], so the restore below hands each signal its own
    // old disposition.
    for (std::size_t i = 0; i < kKeyboardSignals.size(); ++i)
        ::sigaction(kKeyboardSignals[i], &ignore, &previous[i]);
}

KeyboardSignalsIgnored::~KeyboardSignalsIgnored()
{
    for (std::size_t i = 0; i < kKeyboardSignals.size(); ++i)
        ::sigaction(kKeyboardSignals[i], &previous[i], nullptr);
}

} // namespace platform
