/*
 * Converts texts of the emulated machine to and from Qt strings by passing the bytes through the
 * macText conversions and reading the UTF-8 result.
 */
#include "ui/qt/MacText.h"

#include "ui/MacText.h"

namespace qtui {

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QString fromMacText(const std::string& bytes)
{
    return fromUtf8(macText::toUtf8(bytes));
}

QString fromMacRoman(const std::string& bytes)
{
    return fromUtf8(macText::macRomanToUtf8(bytes));
}

std::optional<UInt8> toMacRoman(QChar character)
{
    return macText::toMacRoman(character.unicode());
}

} // namespace qtui
