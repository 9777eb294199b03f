#include "widgets/molarix_application.h"

#include <QMessageBox>
#include <new>

#include "core/run_error.h"

namespace molarix {

MolarixApplication::MolarixApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Molarix"));
    setApplicationDisplayName(QString());
}

bool MolarixApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const RunError& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        showError(QString::fromUtf8(msg::kOutOfMemory));
    }
    return true;
}

void MolarixApplication::showError(const QString& message) {
    if (sink_) {
        sink_(message);
        return;
    }
    QMessageBox::critical(activeWindow(), QStringLiteral("Molarix"), message);
}

void showErrorBox(const QString& message) {
    if (auto* app = qobject_cast<MolarixApplication*>(QCoreApplication::instance())) {
        app->showError(message);
    } else {
        QMessageBox::critical(nullptr, QStringLiteral("Molarix"), message);
    }
}

}  // namespace molarix
