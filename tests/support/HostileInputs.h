#pragma once
// Inputs that claim more than any reader should take on: a layout nested
// deeper than the framework builds, a picture claiming an absurd size.

#include <cstdint>
#include <string>

// A window layout of depth nested blocks: the window and panes inside panes.
inline std::string nestedLayout(int depth)
{
    std::string text = "window 128 'Cpel' {\n";
    for (int level = 1; level < depth; ++level)
        text += "pane " + std::to_string(level) + " 'view' {\n";
    for (int level = 0; level < depth; ++level)
        text += "}\n";
    return text;
}

// The PICT file pict with its frame (after the 512-byte header and the
// picture's 2-byte size) set to top, left, bottom, right.
inline std::string withPictureFrame(std::string pict, int16_t top, int16_t left, int16_t bottom,
                                    int16_t right)
{
    const int16_t frame[] = {top, left, bottom, right};
    for (int i = 0; i < 4; ++i) {
        pict.at(514 + 2 * i) = char(uint16_t(frame[i]) >> 8);
        pict.at(515 + 2 * i) = char(frame[i] & 0xFF);
    }
    return pict;
}
