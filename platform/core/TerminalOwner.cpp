#include "core/TerminalOwner.h"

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

} // namespace

void TerminalOwner::set(std::function<void()> lend, std::function<void()> takeBack)
{
    owner() = {std::move(lend), std::move(takeBack)};
}

TerminalOwner::Loan::Loan()
{
    if (!owner().lend)
        return;
    // Ctrl-C typed at the prompt is the asking program's to answer (sudo
    // takes it as a refusal), and must not end this process, which then
    // takes the refusal's way.
    keyboardLent.emplace();
    owner().lend();
}

TerminalOwner::Loan::~Loan()
{
    if (keyboardLent && owner().takeBack)
        owner().takeBack();
}

} // namespace platform
