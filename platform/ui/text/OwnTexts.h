#pragma once
// The texts the text wizard adds to the installer's own (its menu, its
// notes, why it cannot start): each has a key and an English text, so that
// it can come from the bundle's language like the installer's texts.

#include <string>
#include <vector>

namespace textui {

// The text of key with "^0", "^1", ... replaced by the values, in order.
std::string ownText(const char* key, const char* english, const std::vector<std::string>& values = {});

} // namespace textui
