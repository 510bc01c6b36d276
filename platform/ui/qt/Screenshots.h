#pragma once
// PNG pictures of windows and alerts in a folder, numbered in the order they
// were taken: "003-window128-page2.png". A relaunched process goes on after
// the highest number already in the folder. The folder is the one handed
// over to this process, else the one PLATFORM_SCREENSHOTS names (made if
// missing); pictures are written into it through its descriptor.

#include <string>

class QPixmap;
class QWidget;

namespace qtui {

class Screenshots {
public:
    Screenshots();
    ~Screenshots();
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    bool enabled() const { return folder >= 0; }
    // Saves a picture of the widget named after `what`; false when the
    // picture could not be written (a message then goes to stderr).
    bool take(QWidget& widget, const std::string& what);
    // Saves a picture already taken.
    bool save(const QPixmap& picture, const std::string& what);

private:
    int nextNumber() const;

    int folder = -1;
};

} // namespace qtui
