// The desktop program. It takes no arguments and works in the current folder, where it
// reads and writes "PSE.DAT".

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "desktop/startup.h"
#include "desktop/widgets/molarix_application.h"

int main(int argc, char** argv) {
    molarix::MolarixApplication app(argc, argv);
    // Qt's own dialogs and menus (the file dialog of "Bild speichern …", "Strg+C") speak
    // German like the program, where Qt's translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }
    // The icon and the name of the menu entry, so that task bars show the program as the
    // menu does, installed or not.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/org.molarix.Molarix.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.molarix.Molarix"));
    auto windows = molarix::createWindows();
    windows->mainWindow->show();
    return app.exec();
}
