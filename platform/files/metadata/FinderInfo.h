#pragma once
// Finder information in its big-endian 32-byte form, as the Mac stores it:
// FInfo and FXInfo for a file, DInfo and DXInfo for a folder.

#include <string>

#include "files/metadata/FinderRecords.h"

namespace platform {

inline constexpr size_t kFinderInfoSize = 32;

std::string encodeFileInfo(const FInfo& info, const FXInfo& extended);
void decodeFileInfo(const std::string& bytes, FInfo* info, FXInfo* extended);
std::string encodeFolderInfo(const DInfo& info, const DXInfo& extended);
void decodeFolderInfo(const std::string& bytes, DInfo* info, DXInfo* extended);

} // namespace platform
