#pragma once
// Why a name from the configuration is not a plain name, in words for a
// vendor. The installer's own rule (text/PlainName.h) decides; the builder
// also refuses "/", which the volume shows as ":", and control characters,
// which no one means in a name.

#include <optional>
#include <string>

#include "text/PlainName.h"

// What is wrong with name as a plain name, or nothing.
std::optional<std::string> plainNameProblem(const std::string& name, std::size_t maximumLength = kMaxNameLength);
