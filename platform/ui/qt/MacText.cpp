#include "ui/qt/MacText.h"

#include "text/MacRoman.h"

namespace qtui {

namespace {

// CR and CR LF as the one line end LF.
QString withLineFeeds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

} // namespace

QString fromMacText(const std::string& bytes)
{
    std::optional<std::string> utf8 = platform::readAsUtf8(bytes);
    if (!utf8)
        return fromMacRoman(bytes);
    QString text = QString::fromUtf8(utf8->data(), qsizetype(utf8->size()));
    if (text.startsWith(QChar(0xFEFF))) // the mark some editors put at the start of a UTF-8 file
        text.remove(0, 1);
    return withLineFeeds(text);
}

QString fromMacRoman(const std::string& bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (char byte : bytes)
        text += QChar(platform::macRomanCharacter(UInt8(byte)));
    return withLineFeeds(text);
}

std::optional<UInt8> toMacRoman(QChar character)
{
    char16_t code = character.unicode();
    if (code < 0x80)
        return UInt8(code);
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (platform::macRomanCharacter(UInt8(byte)) == code)
            return UInt8(byte);
    }
    return std::nullopt;
}

} // namespace qtui
