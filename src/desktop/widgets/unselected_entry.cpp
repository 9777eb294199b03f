#include "desktop/widgets/unselected_entry.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace molarix {

namespace {

// Hands the field a plain focus-in instead of one by Tab or accelerator: the field then
// sets its cursor without selecting anything.
class UnselectedEntry : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
            reason != Qt::ShortcutFocusReason) {
            return false;
        }
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
};

}  // namespace

void keepUnselectedOnEntry(QLineEdit* edit) {
    edit->installEventFilter(new UnselectedEntry(edit));
}

}  // namespace molarix
