/*
 * Finds the screenshots folder once, at construction, and keeps its descriptor for the object's
 * whole life; every picture is then written by name relative to that descriptor. A descriptor
 * handed to the process under the role "screenshots" comes first; only without one is the path in
 * the role's variable opened. With neither, folder stays -1, enabled() is false, and take and save
 * return false at once. Each save lists the folder again to find its number, so the numbers go on
 * across relaunches.
 */
#include "ui/qt/Screenshots.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QPixmap>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/HandedFiles.h"

namespace qtui {

Screenshots::Screenshots()
{
    const platform::HandedFiles::Role* role = platform::HandedFiles::roleNamed("screenshots");
    if (int handed = platform::HandedFiles::descriptor(role->name); handed >= 0) {
        // The handed descriptor is left open; this object owns a copy numbered 3 or higher that
        // closes on exec.
        folder = ::fcntl(handed, F_DUPFD_CLOEXEC, 3);
        return;
    }
    const char* path = std::getenv(role->variable);
    if (!path || !*path)
        return;
    folder = platform::HandedFiles::openByPath(*role, path);
    if (folder < 0)
        std::fprintf(stderr, "Could not open the screenshots folder %s: %s\n", path, std::strerror(errno));
}

Screenshots::~Screenshots()
{
    if (folder >= 0)
        ::close(folder);
}

int Screenshots::nextNumber() const
{
    int highest = 0;
    // fdopendir takes ownership of the descriptor it is given, so it gets a copy and closedir
    // closes only that copy; the copy shares folder's offset, hence the rewind. A failed copy
    // makes fdopendir fail, and numbering starts at 1.
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 3));
    if (!listing)
        return 1;
    ::rewinddir(listing);
    while (dirent* entry = ::readdir(listing)) {
        QString name = QString::fromLocal8Bit(entry->d_name);
        bool isNumber = false;
        // The number is the part before the first hyphen: "003-window128-page2.png" gives 3, while
        // "notes.png" does not parse and is skipped.
        int number = name.section('-', 0, 0).toInt(&isNumber);
        if (name.endsWith(".png") && isNumber && number > highest)
            highest = number;
    }
    ::closedir(listing);
    return highest + 1;
}

bool Screenshots::take(QWidget& widget, const std::string& what)
{
    return enabled() && save(widget.grab(), what);
}

bool Screenshots::save(const QPixmap& picture, const std::string& what)
{
    if (!enabled())
        return false;
    // Zero-padded to three digits, so 7 and "alert130" give "007-alert130.png"; from 1000 on, the
    // number just grows wider.
    QString name = QString("%1-%2.png").arg(nextNumber(), 3, 10, QChar('0')).arg(QString::fromStdString(what));
    QByteArray diskName = name.toLocal8Bit();
    // O_NOFOLLOW refuses a symbolic link in the file's place; O_TRUNC overwrites a file of the
    // same name.
    int descriptor =
        ::openat(folder, diskName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    QFile file;
    if (descriptor >= 0 && file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
        picture.save(&file, "PNG"))
        return true;
    // A QFile that opened the descriptor with AutoCloseHandle closes it itself; only a descriptor
    // it never took is closed here.
    if (descriptor >= 0 && !file.isOpen())
        ::close(descriptor);
    std::fprintf(stderr, "Could not save the screenshot %s\n", diskName.constData());
    return false;
}

} // namespace qtui
