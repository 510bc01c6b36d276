#pragma once
// The keys the installer reads, for telling a misspelt key from a known one.

#include <optional>
#include <string>
#include <vector>

// Nothing when key is one of known (as the installer compares names); else
// "<key> is not <what>", followed by "; did you mean <the known key closest
// to key>?" when one is at most two letters away.
std::optional<std::string> unknownKeyError(const std::string& key, const std::vector<std::string>& known,
                                           const std::string& what);
