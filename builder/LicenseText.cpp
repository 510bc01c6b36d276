/*
 * Copies the bytes, turning each CR LF pair into one CR and each lone LF into CR.
 */
#include "builder/LicenseText.h"

std::string licenseWithMacLineEnds(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
            ++at;
        text += bytes[at] == '\n' ? '\r' : bytes[at];
    }
    return text;
}
