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
    if (owner().lend)
        owner().lend();
}

TerminalOwner::Loan::~Loan()
{
    if (owner().takeBack)
        owner().takeBack();
}

} // namespace platform
