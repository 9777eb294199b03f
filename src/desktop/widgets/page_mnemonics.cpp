#include "desktop/widgets/page_mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTabWidget>

namespace molarix {

namespace {

// Alt and the key, nothing else: what a mnemonic answers to.
int mnemonicKey(const QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return 0;
    return event->key();
}

QString mnemonicText(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        return label->buddy() ? label->text() : QString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return {};
}

}  // namespace

PageMnemonics::PageMnemonics(QTabWidget* pages) : QObject(pages), pages_(pages) {
    // The keys go to the focused control first, which may sit anywhere in the window: only
    // the application sees them all before any control does.
    qApp->installEventFilter(this);
}

bool PageMnemonics::pageKey(const QKeyEvent* event) const {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    // Ctrl+PgDn and Ctrl+PgUp leaf through the pages as Ctrl+Tab and Ctrl+Shift+Tab do.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_PageDown) return QCoreApplication::sendEvent(pages_, &tab);
    if (event->key() == Qt::Key_PageUp) return QCoreApplication::sendEvent(pages_, &backtab);
    return false;
}

bool PageMnemonics::tabUses(int key) const {
    if (key == 0) return false;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    for (int i = 0; i < pages_->count(); ++i) {
        if (QKeySequence::mnemonic(pages_->tabText(i)) == wanted) return true;
    }
    return false;
}

QWidgetList PageMnemonics::ownersOf(int key) const {
    QWidgetList owners;
    QWidget* page = pages_->currentWidget();
    if (!page || key == 0) return owners;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || !w->isEnabled()) continue;
        const QString text = mnemonicText(w);
        if (!text.isEmpty() && QKeySequence::mnemonic(text) == wanted) owners << w;
    }
    return owners;
}

bool PageMnemonics::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != pages_->window()) return false;
    if (type == QEvent::KeyPress && pageKey(static_cast<QKeyEvent*>(event))) return true;
    const int key = mnemonicKey(static_cast<QKeyEvent*>(event));
    // A letter no tab carries is no one's but the page's: Qt's own handling stands.
    if (!tabUses(key)) return false;
    const QWidgetList owners = ownersOf(key);
    if (owners.isEmpty()) return false;
    if (type == QEvent::ShortcutOverride) {
        // Taken from the shortcuts: the key comes as a key press, handled below.
        event->accept();
        return true;
    }
    activate(owners);
    return true;
}

void PageMnemonics::activate(const QWidgetList& owners) const {
    auto target = [](QWidget* owner) {
        auto* label = qobject_cast<QLabel*>(owner);
        return label ? label->buddy() : owner;
    };
    qsizetype next = 0;
    QWidget* focus = QApplication::focusWidget();
    for (qsizetype i = 0; i < owners.size(); ++i) {
        if (target(owners[i]) == focus) next = (i + 1) % owners.size();
    }
    QWidget* t = target(owners[next]);
    if (!t || !t->isEnabled()) return;
    if (t->focusPolicy() != Qt::NoFocus) t->setFocus(Qt::ShortcutFocusReason);
    t->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (auto* button = qobject_cast<QAbstractButton*>(t)) button->click();
}

}  // namespace molarix
