#pragma once
// The keys the installer reads, for telling a misspelt key from a known one.

#include <string>
#include <vector>

// "; did you mean <the known key closest to key>?" when one is at most two
// letters away, else nothing.
std::string unknownKeyHint(const std::string& key, const std::vector<std::string>& known);
