#pragma once
// The logo: any picture the decoder reads (PNG, GIF, JPEG, BMP, a PICT
// file...), converted to the PICT file the logo pane reads: a 512-byte header
// followed by the picture. The pane takes the picture's own size and the
// wizard window has room for 96 x 48 pixels at most. A picture with an alpha
// channel is laid over white first: the pane knows no alpha, only the
// transparent colour of the top-left pixel.

#include <optional>
#include <string>

#include "builder/BuildMessages.h"

inline constexpr std::size_t logoMaximumWidth = 96;
inline constexpr std::size_t logoMaximumHeight = 48;

// The PICT file, or nothing after an error message about file. A PICT file,
// which has no signature at its start, is known by file's extension.
std::optional<std::string> logoAsPict(const std::string& bytes, const std::string& file, BuildMessages& messages);
