#include "ui/qt/MacText.h"

#include <QStringDecoder>

namespace qtui {

namespace {

// Mac OS Roman 0x80 to 0xFF.
constexpr char16_t upperHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7,
    0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5,
    0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9,
    0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248,
    0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7,
    0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD,
    0x02DB, 0x02C7,
};

bool isAscii(const std::string& bytes)
{
    for (char byte : bytes) {
        if (UInt8(byte) >= 0x80)
            return false;
    }
    return true;
}

// The bytes without a UTF-8 sequence cut short at their end: a text set as
// a length-prefixed string is cut at 255 bytes, which may fall inside a
// character. A text of another length is taken as it is.
std::string withoutCutCharacter(const std::string& bytes)
{
    constexpr std::size_t kLengthPrefixedLimit = 255;
    if (bytes.size() != kLengthPrefixedLimit)
        return bytes;
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        auto byte = UInt8(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead byte
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
    }
    return bytes;
}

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
    if (isAscii(bytes))
        return fromMacRoman(bytes);
    std::string whole = withoutCutCharacter(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(whole.data(), qsizetype(whole.size())));
    if (utf8.hasError())
        return fromMacRoman(bytes);
    if (text.startsWith(QChar(0xFEFF))) // the mark some editors put at the start of a UTF-8 file
        text.remove(0, 1);
    return withLineFeeds(text);
}

QString fromMacRoman(const std::string& bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (char byte : bytes)
        text += UInt8(byte) < 0x80 ? QChar(UInt8(byte)) : QChar(upperHalf[UInt8(byte) - 0x80]);
    return withLineFeeds(text);
}

std::optional<UInt8> toMacRoman(QChar character)
{
    char16_t code = character.unicode();
    if (code < 0x80)
        return UInt8(code);
    for (int index = 0; index < 128; ++index) {
        if (upperHalf[index] == code)
            return UInt8(0x80 + index);
    }
    return std::nullopt;
}

} // namespace qtui
