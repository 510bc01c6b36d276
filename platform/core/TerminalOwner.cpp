#include "core/TerminalOwner.h"

#include <csignal>
#include <utility>

namespace platform {

namespace {

struct Owner {
    std::function<void()> lend;
    std::function<void()> takeBack;
};

Owner& owner()
{
    static Owner theOwner;
    return theOwner;
}

// The keyboard's signals while the terminal is lent: Ctrl-C typed at the
// prompt is the asking program's to answer (sudo takes it as a refusal),
// and must not end this process, which then takes the refusal's way.
constexpr int kKeyboardSignals[] = {SIGINT, SIGQUIT};
struct sigaction keyboardActions[std::size(kKeyboardSignals)];
int loans = 0;

} // namespace

void TerminalOwner::set(std::function<void()> lend, std::function<void()> takeBack)
{
    owner() = {std::move(lend), std::move(takeBack)};
}

TerminalOwner::Loan::Loan()
{
    if (!owner().lend)
        return;
    lent = true;
    if (loans++ == 0) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < std::size(kKeyboardSignals); ++i)
            ::sigaction(kKeyboardSignals[i], &ignore, &keyboardActions[i]);
    }
    owner().lend();
}

TerminalOwner::Loan::~Loan()
{
    if (!lent)
        return;
    if (owner().takeBack)
        owner().takeBack();
    if (--loans == 0) {
        for (std::size_t i = 0; i < std::size(kKeyboardSignals); ++i)
            ::sigaction(kKeyboardSignals[i], &keyboardActions[i], nullptr);
    }
}

} // namespace platform
