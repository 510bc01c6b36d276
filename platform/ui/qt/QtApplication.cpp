#include "ui/qt/QtApplication.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <string>

#include "ui/qt/ApplicationMenu.h"

namespace qtui {

void ensureApplication()
{
    if (QApplication::instance())
        return;
    // Qt keeps argc and argv for the whole run; the application object
    // lives until the process ends.
    static int argc = 1;
    static std::string name = applicationName().toStdString();
    static char* argv[] = {name.data(), nullptr};
    auto* application = new QApplication(argc, argv);
    application->setQuitOnLastWindowClosed(false);
    if (QStyle* fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    QFont font("DejaVu Sans", 10);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

} // namespace qtui

#ifdef DSL_SANITIZE
// Memory that Qt and fontconfig keep for the whole process (the input
// devices, the font cache) and never free is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:QInputDevice\n";
}

// The suppressions are used in every run that makes the application; their
// list would end the standard error of programs, such as the bundle
// builder, whose messages are read whole.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
