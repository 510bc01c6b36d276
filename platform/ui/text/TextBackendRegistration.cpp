// Linked in whole into a program, this makes PLATFORM_UI=text available.

#include "ui/text/TextBackend.h"

namespace {

const bool registered = [] {
    textui::TextBackend::Register();
    return true;
}();

} // namespace
