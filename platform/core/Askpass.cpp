#include "core/Askpass.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool& hasDialog()
{
    static bool known = false;
    return known;
}

} // namespace

bool Askpass::available()
{
    return hasDialog();
}

void Askpass::makeAvailable()
{
    hasDialog() = true;
}

bool Askpass::startedAsHelper(int argc)
{
    const char* marker = std::getenv(markerVariable);
    return argc == 2 && marker && std::strcmp(marker, "1") == 0;
}

} // namespace platform
