#include "desktop/hires/profile_window.h"

#include <QEvent>
#include <QVBoxLayout>

#include "desktop/widgets/profile_chart.h"
#include "desktop/widgets/ui_fonts.h"

namespace molarix {

ProfileWindow::ProfileWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ProfileWindow"));
    setWindowTitle(QStringLiteral("Profil"));
    setFont(sansFont(8));
    // Beside the main window, where "Molpeak" stands while "&Molekel" is shown.
    move(540, 222);
    resize(560, 420);
    setMinimumSize(320, 240);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);

    chart_ = new ProfileChart(this);
    chart_->setObjectName(QStringLiteral("ProfileChart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(chart_);
}

void ProfileWindow::showFor(QWidget* page) {
    pageWindow_ = page->window();
    show();
}

void ProfileWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Some platforms activate every window they show, whatever it asks for: the activation
    // goes back to the window the user was typing in, once the activation under way has
    // ended.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && pageWindow_) {
        QMetaObject::invokeMethod(
            pageWindow_,
            [back = pageWindow_] {
                if (back && back->isVisible()) back->activateWindow();
            },
            Qt::QueuedConnection);
    }
}

}  // namespace molarix
