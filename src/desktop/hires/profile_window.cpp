#include "desktop/hires/profile_window.h"

#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "desktop/widgets/activation_return.h"
#include "desktop/widgets/profile_chart.h"
#include "desktop/widgets/screen_fit.h"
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
    if (!placed_) {
        // The first time: beside the main window where the screen has room, else smaller and
        // in a corner, so that the formula field and the results stay in view (at a scale
        // factor of 2 the screen holds little more than the main window). Later the window
        // stays where the user has put it.
        placed_ = true;
        QScreen* screen = pageWindow_->screen();
        const QRect main = pageWindow_->frameGeometry();
        const QMargins m(pageWindow_->geometry().left() - main.left(),
                         pageWindow_->geometry().top() - main.top(),
                         main.right() - pageWindow_->geometry().right(),
                         main.bottom() - pageWindow_->geometry().bottom());
        if (screen) {
            const QRect frame = besideWindow(QRect(pos(), size().grownBy(m)), main,
                                             screen->availableGeometry(), minimumSize().grownBy(m));
            resize(frame.size().shrunkBy(m));
            move(frame.topLeft());
        }
    }
    show();
}

void ProfileWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    returnActivation(this, event, pageWindow_);
}

}  // namespace molarix
