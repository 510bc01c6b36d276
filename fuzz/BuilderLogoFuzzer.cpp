// The bundle builder's reader of a vendor's logo: any bytes, as a picture
// file of any name the builder takes, give either the PICT file of a picture
// within the room the window has for it, or one error about that file that
// says what is wrong with it in a vendor's terms, never the decoder's own.

#include <Magick++.h>

#include "FuzzTarget.h"
#include "builder/LogoPicture.h"

void prepareFuzzTarget() {}

void fuzzOneInput(const std::string& bytes)
{
    for (const char* file : {"src/InstallerFiles/logo.png", "src/InstallerFiles/logo.pct"}) {
        BuildMessages messages;
        std::optional<std::string> pict = logoAsPict(bytes, file, messages);
        if (pict) {
            if (messages.hasErrors() || pict->size() <= 512)
                fuzz::fail("a logo came with an error, or without its picture");
            Magick::Image picture;
            try {
                picture.magick("PICT");
                picture.ping(Magick::Blob(pict->data(), pict->size()));
            } catch (const Magick::Exception& error) {
                fuzz::fail(std::string("the logo made cannot be read again: ") + error.what());
            }
            if (picture.columns() > logoMaximumWidth || picture.rows() > logoMaximumHeight)
                fuzz::fail("a logo larger than the window's room was taken");
            continue;
        }
        if (messages.lines().size() != 1 || messages.lines()[0].rfind(std::string(file) + ": error: ", 0) != 0)
            fuzz::fail("a refused logo without one error about its file");
        if (messages.lines()[0].find("Magick") != std::string::npos)
            fuzz::fail("the decoder's own words reached the vendor: " + messages.lines()[0]);
    }
}
