// The desktop program. It takes no arguments and works in the current folder, where it
// reads and writes "PSE.DAT".

#include "startup.h"
#include "widgets/molarix_application.h"

int main(int argc, char** argv) {
    molarix::MolarixApplication app(argc, argv);
    auto windows = molarix::createWindows();
    windows->form1->show();
    return app.exec();
}
