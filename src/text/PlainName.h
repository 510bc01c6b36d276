#pragma once
// A name of one item directly inside a folder, as the configuration gives
// it: not empty, no ":" (which in a partial path separates folders or climbs
// out of one), not "." or "..", not beginning with "._" (the names under
// which the File Manager keeps items' metadata, which it refuses for an
// item), and at most maxLength bytes.

#include <cstddef>

constexpr std::size_t kMaxNameLength = 255;

bool isPlainName(const char* name, std::size_t maxLength = kMaxNameLength);
