/*
 * Checks a configured item name with one pass of string tests; a null name counts as empty and is
 * refused.
 */
#include "text/PlainName.h"

#include <cstring>

bool isPlainName(const char* name, std::size_t maxLength)
{
    std::size_t length = name ? std::strlen(name) : 0;
    return length > 0 && length <= maxLength && !std::strchr(name, ':') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0 && std::strncmp(name, "._", 2) != 0;
}
