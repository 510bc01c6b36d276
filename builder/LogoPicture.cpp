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
        picture.magick("PICT");
        Magick::Blob pict;
        picture.write(&pict);
        return std::string(static_cast<const char*>(pict.data()), pict.length());
    } catch (const Magick::Exception& error) {
        messages.error(file, 0, std::string("the picture cannot be read: ") + error.what());
        return std::nullopt;
    }
}
