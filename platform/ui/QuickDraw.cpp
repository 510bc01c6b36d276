/*
 * Emulates the part of QuickDraw that decodes PICT pictures and works on in-memory graphics worlds
 * of 16-bit RGB pixels. One process-wide current port, set with SetGWorld, is where DrawPicture
 * draws, GetCPixel reads and RGBBackColor writes. DrawPicture records its outcome for QDError.
 * Pixel maps and bitmaps are the worlds themselves, so locking and port lookup do no work.
 */
#include "ui/QuickDraw.h"

#include "core/MacMemory.h"

#include <Magick++.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Cleared by DisposeGWorld when the world it names is deleted, so later calls see no port rather
// than freed memory.
CGrafPtr currentPort = nullptr;
OSErr lastError = noErr;

SInt16 bigEndian16(const unsigned char* bytes)
{
    // Reads a signed 16-bit big-endian value; the bytes 0x01 0xF4 give 500.
    return SInt16((bytes[0] << 8) | bytes[1]);
}

UInt16 toColor16(Magick::Quantum value)
{
    // Maps the decoder's quantum onto 0..65535 with rounding, so full intensity becomes 0xFFFF
    // whatever the decoder's quantum depth.
    return UInt16(Magick::Color::scaleQuantumToDouble(value) * 65535.0 + 0.5);
}

void initializeDecoder()
{
    static std::once_flag initialized;
    // Runs once per process even if several threads draw a picture at the same time.
    std::call_once(initialized, [] {
        Magick::InitializeMagick(nullptr);
        // A picture, or an image inside one, that claims a larger size is
        // refused by the decoder before it allocates anything for it.
        using namespace MagickLib;
        SetMagickResourceLimit(WidthResource, kLargestImageSide);
        SetMagickResourceLimit(HeightResource, kLargestImageSide);
        SetMagickResourceLimit(PixelsResource, magick_int64_t(kLargestImageSide) * kLargestImageSide);
    });
}

bool decode(PicHandle picture, Magick::Image& image)
{
    // The decoder reads a PICT file, which starts with a 512-byte header.
    std::string file(512, '\0');
    file.append(*picture, std::size_t(GetHandleSize(picture)));
    // Any Magick exception the read throws becomes false, which DrawPicture reports as paramErr.
    try {
        Magick::Blob blob(file.data(), file.size());
        image.magick("PICT");
        image.read(blob);
        return true;
    } catch (const Magick::Exception&) {
        return false;
    }
}

} // namespace

RGBColor* GWorld::at(SInt16 h, SInt16 v)
{
    if (h < 0 || v < 0 || h >= width() || v >= height())
        return nullptr;
    // Row-major index: in a world 10 pixels wide, (h 3, v 2) is element 23.
    return &pixels[std::size_t(v) * std::size_t(width()) + std::size_t(h)];
}

OSErr GetPictInfo(PicHandle picture, PictInfo* info, SInt16, SInt16, SInt16, SInt16)
{
    // Ten bytes cover the leading 16-bit picture size and the four 16-bit frame coordinates that
    // follow it.
    if (!picture || !*picture || GetHandleSize(picture) < 10)
        return paramErr;
    auto* bytes = reinterpret_cast<const unsigned char*>(*picture);
    std::memset(info, 0, sizeof *info);
    info->sourceRect = {bigEndian16(bytes + 2), bigEndian16(bytes + 4), bigEndian16(bytes + 6), bigEndian16(bytes + 8)};
    info->version = 2;
    return noErr;
}

QDErr NewGWorld(GWorldPtr* world, SInt16, const Rect* bounds, void*, GDHandle, UInt32)
{
    *world = nullptr;
    if (!bounds || bounds->right < bounds->left || bounds->bottom < bounds->top)
        return paramErr;
    if (long(bounds->right) - bounds->left > kLargestImageSide ||
        long(bounds->bottom) - bounds->top > kLargestImageSide)
        return memFullErr;
    auto* made = new GWorld;
    made->bounds = *bounds;
    made->pixels.assign(std::size_t(made->width()) * std::size_t(made->height()), RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
    *world = made;
    return noErr;
}

void DisposeGWorld(GWorldPtr world)
{
    if (currentPort == world)
        currentPort = nullptr;
    delete world;
}

void GetGWorld(CGrafPtr* port, GDHandle* device)
{
    *port = currentPort;
    if (device)
        *device = nullptr;
}

void SetGWorld(CGrafPtr port, GDHandle)
{
    currentPort = port;
}

void DrawPicture(PicHandle picture, const Rect* frame)
{
    initializeDecoder();
    Magick::Image image;
    lastError = noErr;
    if (!currentPort || !picture || !decode(picture, image)) {
        lastError = paramErr;
        return;
    }
    // The drawn area is the smaller of image and frame each way, so a larger picture is clipped,
    // not scaled.
    SInt16 width = SInt16(std::min<std::size_t>(image.columns(), std::size_t(frame->right - frame->left)));
    SInt16 height = SInt16(std::min<std::size_t>(image.rows(), std::size_t(frame->bottom - frame->top)));
    const Magick::PixelPacket* source = image.getConstPixels(0, 0, image.columns(), image.rows());
    for (SInt16 v = 0; v < height; ++v) {
        for (SInt16 h = 0; h < width; ++h) {
            const Magick::PixelPacket& pixel = source[std::size_t(v) * image.columns() + std::size_t(h)];
            // Frame coordinates are in the port's coordinate space; subtracting the port's bounds
            // origin gives pixel indices, and at() drops any that fall outside the world.
            RGBColor* target = currentPort->at(SInt16(frame->left - currentPort->bounds.left + h),
                                               SInt16(frame->top - currentPort->bounds.top + v));
            if (target)
                *target = {toColor16(pixel.red), toColor16(pixel.green), toColor16(pixel.blue)};
        }
    }
}

OSErr QDError()
{
    return lastError;
}

void GetCPixel(SInt16 h, SInt16 v, RGBColor* color)
{
    // Outside the port, or with no current port, the colour read is black.
    RGBColor* pixel = currentPort
        ? currentPort->at(SInt16(h - currentPort->bounds.left), SInt16(v - currentPort->bounds.top)) : nullptr;
    *color = pixel ? *pixel : RGBColor{0, 0, 0};
}

void RGBBackColor(const RGBColor* color)
{
    if (currentPort)
        currentPort->backColor = *color;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world)
{
    return world;
}

bool LockPixels(PixMapHandle pixels)
{
    return pixels != nullptr;
}

void UnlockPixels(PixMapHandle)
{
}

const BitMap* GetPortBitMapForCopyBits(CGrafPtr port)
{
    return port;
}

void CopyBits(const BitMap* source, const BitMap* destination, const Rect* sourceRect, const Rect* destRect,
              SInt16 mode, RgnHandle)
{
    if (!source || !destination)
        return;
    auto* from = const_cast<BitMap*>(source);
    auto* to = const_cast<BitMap*>(destination);
    // Copies the overlap of the two rectangles' sizes from their top-left corners without scaling;
    // pixels outside either world are skipped one by one.
    SInt16 width = SInt16(std::min(sourceRect->right - sourceRect->left, destRect->right - destRect->left));
    SInt16 height = SInt16(std::min(sourceRect->bottom - sourceRect->top, destRect->bottom - destRect->top));
    for (SInt16 v = 0; v < height; ++v) {
        for (SInt16 h = 0; h < width; ++h) {
            RGBColor* pixel = from->at(SInt16(sourceRect->left - from->bounds.left + h),
                                       SInt16(sourceRect->top - from->bounds.top + v));
            RGBColor* target = to->at(SInt16(destRect->left - to->bounds.left + h),
                                      SInt16(destRect->top - to->bounds.top + v));
            if (!pixel || !target)
                continue;
            // The colour compared against is the destination's background, set by RGBBackColor
            // while that port was current.
            const RGBColor& back = to->backColor;
            bool isBackground = pixel->red == back.red && pixel->green == back.green && pixel->blue == back.blue;
            if (mode != transparent || !isBackground)
                *target = *pixel;
        }
    }
}
