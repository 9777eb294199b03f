#include "desktop/generator/search_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <cmath>

namespace molarix {

namespace {
constexpr int kEventsEveryMs =
    25;  // often enough for a smooth repaint, rarely enough to cost nothing
}

SearchProgressWindow::SearchProgressWindow(QWidget* parent, int delayMs)
    : parent_(parent), delayMs_(delayMs) {
    running_.start();
}

SearchProgressWindow::~SearchProgressWindow() {
    delete dialog_.data();
}

bool SearchProgressWindow::operator()(double fraction) {
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventsEveryMs) {
        return !(dialog_ && dialog_->wasCanceled());
    }
    sinceEvents_.start();
    if (!dialog_ && running_.elapsed() >= delayMs_) {
        dialog_ = new QProgressDialog(QStringLiteral("Summenformeln werden gesucht …"),
                                      QStringLiteral("Abbrechen"), 0, 1000, parent_);
        dialog_->setObjectName(QStringLiteral("SearchProgress"));
        dialog_->setWindowTitle(QStringLiteral("Molarix"));
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->show();
    }
    if (!dialog_) {
        // Before the window is there, input waits: the search must not see the state change.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    dialog_->setValue(static_cast<int>(std::lround(fraction * 1000)));
    QCoreApplication::processEvents();
    return !(dialog_ && dialog_->wasCanceled());
}

}  // namespace molarix
