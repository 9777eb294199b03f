// The desktop program. It takes no arguments and works in the current folder, where it
// reads and writes "PSE.DAT".

#include <QIcon>

#include "startup.h"
#include "widgets/molarix_application.h"

int main(int argc, char** argv) {
    molarix::MolarixApplication app(argc, argv);
    // The icon and the name of the menu entry, so that task bars show the program as the
    // menu does, installed or not.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/org.molarix.Molarix.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.molarix.Molarix"));
    auto windows = molarix::createWindows();
    windows->form1->show();
    return app.exec();
}
