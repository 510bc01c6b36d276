#include "builder/LogoPicture.h"

#include <Magick++.h>

#include <cctype>
#include <filesystem>
#include <mutex>

namespace {

void initializeDecoder()
{
    static std::once_flag initialized;
    std::call_once(initialized, [] { Magick::InitializeMagick(nullptr); });
}

bool isPictFileName(const std::string& file)
{
    std::string extension = std::filesystem::path(file).extension();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".pct" || extension == ".pict";
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The kind of picture the bytes begin as, or nothing when they begin as
// none the builder knows by its first bytes. A PICT file has no signature
// and is known by its name.
std::optional<std::string> pictureKind(const std::string& bytes, const std::string& file)
{
    if (isPictFileName(file))
        return "PICT";
    const std::pair<const char*, std::string> signatures[] = {
        {"PNG", "\x89PNG"}, {"JPEG", "\xFF\xD8\xFF"}, {"GIF", "GIF8"},
        {"BMP", "BM"},      {"TIFF", std::string("II*\0", 4)}, {"TIFF", std::string("MM\0*", 4)},
    };
    for (const auto& [kind, signature] : signatures) {
        if (bytes.compare(0, signature.size(), signature) == 0)
            return kind;
    }
    return std::nullopt;
}

// Whether the bytes end before the picture of that kind does.
bool isCutShort(const std::string& bytes, const std::string& kind)
{
    if (kind == "PNG") {
        // Chunks of a length, a type, the data and a checksum, up to IEND.
        for (std::size_t at = 8; at + 8 <= bytes.size();) {
            if (bytes.compare(at + 4, 4, "IEND") == 0)
                return false;
            at += 12 + std::size_t(bigEndian32(bytes, at));
        }
        return true;
    }
    std::size_t end = bytes.find_last_not_of('\0');
    if (kind == "JPEG")
        return end == std::string::npos || end < 1 || bytes.compare(end - 1, 2, "\xFF\xD9") != 0;
    if (kind == "GIF")
        return end == std::string::npos || bytes[end] != '\x3B';
    if (kind == "BMP") {
        if (bytes.size() < 6)
            return true;
        std::uint32_t declared = 0;
        for (std::size_t i = 0; i < 4; ++i)
            declared |= std::uint32_t(static_cast<unsigned char>(bytes[2 + i])) << (8 * i);
        return declared > bytes.size();
    }
    return false;
}

// What the decoder said, without where in its sources it said it.
std::string decoderSays(const Magick::Exception& error)
{
    std::string text = error.what();
    if (text.rfind("Magick: ", 0) == 0)
        text.erase(0, 8);
    std::size_t where = text.find(" (");
    return where == std::string::npos ? text : text.substr(0, where);
}

std::string byteCount(std::size_t size)
{
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// Why the bytes are no picture the logo can be made of, in a vendor's terms.
std::string unreadable(const std::string& bytes, const std::string& file, const Magick::Exception& error)
{
    if (bytes.empty())
        return "the file is empty; it must hold the logo, a picture of at most 96 x 48 pixels";
    std::optional<std::string> kind = pictureKind(bytes, file);
    if (!kind)
        return "not a picture: its " + byteCount(bytes.size()) + " are none of the kinds of picture the builder "
               "reads (PNG, GIF, JPEG, BMP, TIFF, PICT and others)";
    if (isCutShort(bytes, *kind))
        return "the " + *kind + " picture is cut short: the file ends after " + byteCount(bytes.size()) +
               ", before the picture does (a copy or download that stopped?)";
    return "the " + *kind + " picture is damaged (" + decoderSays(error) + "); the file has " +
           byteCount(bytes.size());
}

// Whether a PICT file made of a picture reads back: the encoder writes some
// pictures (a few of an odd depth or format) into files that end too soon.
bool readsAsPict(const Magick::Blob& pict)
{
    try {
        Magick::Image check; // a warning about it is a failure too
        check.magick("PICT");
        check.ping(pict);
        return true;
    } catch (const Magick::Exception&) {
        return false;
    }
}

} // namespace

std::optional<std::string> logoAsPict(const std::string& bytes, const std::string& file, BuildMessages& messages)
{
    initializeDecoder();
    Magick::Image picture;
    picture.quiet(true); // warnings about a picture that still reads are no failure
    try {
        // The size is read first, so that a picture that claims a huge frame
        // is refused before its pixels are decoded.
        Magick::Blob blob(bytes.data(), bytes.size());
        if (isPictFileName(file))
            picture.magick("PICT");
        picture.ping(blob);
        if (picture.columns() > logoMaximumWidth || picture.rows() > logoMaximumHeight) {
            messages.error(file, 0, "the picture is " + std::to_string(picture.columns()) + " x " +
                                        std::to_string(picture.rows()) + " pixels; the wizard window has room "
                                        "for 96 x 48 at most");
            return std::nullopt;
        }
        picture.read(blob);
        if (picture.matte()) {
            Magick::Image white(Magick::Geometry(picture.columns(), picture.rows()), Magick::Color("white"));
            white.composite(picture, 0, 0, Magick::OverCompositeOp);
            picture = white;
            picture.matte(false);
        }
        // A picture decoded from a JPEG keeps JPEG as its compression, which
        // the PICT encoder cannot write (it crashes): the logo goes plain.
        picture.compressType(Magick::NoCompression);
        picture.magick("PICT");
        Magick::Blob pict;
        picture.write(&pict);
        if (!readsAsPict(pict)) {
            messages.error(file, 0, "the picture cannot be made into the PICT file the installer shows; save it "
                                    "again as a PNG of at most 96 x 48 pixels");
            return std::nullopt;
        }
        return std::string(static_cast<const char*>(pict.data()), pict.length());
    } catch (const Magick::Exception& error) {
        messages.error(file, 0, unreadable(bytes, file, error));
        return std::nullopt;
    }
}
