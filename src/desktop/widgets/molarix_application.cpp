#include "desktop/widgets/molarix_application.h"

#include <QKeyEvent>
#include <QPushButton>

#include <QMessageBox>
#include <exception>
#include <new>

#include "engine/core/run_error.h"

namespace molarix {

MolarixApplication::MolarixApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The user's settings (the switch "Erweiterte Formeln") go to Molarix/Molarix.conf in
    // the user's configuration folder.
    setOrganizationName(QStringLiteral("Molarix"));
    setApplicationName(QStringLiteral("Molarix"));
    setApplicationDisplayName(QString());
}

bool MolarixApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Enter or Return on a focused button presses it, in every window, as Space does.
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QPushButton*>(receiver);
            if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier && button->isEnabled() && button->hasFocus()) {
                button->click();
                return true;
            }
        }
        return QApplication::notify(receiver, event);
    } catch (const RunError& e) {
        showError(QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        showError(QString::fromUtf8(msg::kOutOfMemory));
    } catch (const std::exception& e) {
        // A fault the program did not foresee ends this event only, as a run-time error does.
        showError(QStringLiteral("Interner Fehler: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        showError(QStringLiteral("Interner Fehler"));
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
