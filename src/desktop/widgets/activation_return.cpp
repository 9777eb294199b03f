#include "desktop/widgets/activation_return.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace molarix {

void returnActivation(const QWidget* window, const QEvent* event, QWidget* back) {
    if (event->type() != QEvent::ActivationChange || !window->isActiveWindow() || !back) return;
    QMetaObject::invokeMethod(
        back,
        [target = QPointer<QWidget>(back)] {
            if (target && target->isVisible()) target->activateWindow();
        },
        Qt::QueuedConnection);
}

}  // namespace molarix
