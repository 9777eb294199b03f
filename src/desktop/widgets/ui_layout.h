#pragma once
// Controls sit at fixed pixel positions within their parent, as the forms lay them out.

#include <QLabel>
#include <QWidget>

namespace molarix {

// Names the control (tests and the tab order find it by that name) and places it at
// x, y; a width or height of -1 keeps the control's own size hint (labels size to text).
template <class W>
W* place(W* w, const char* name, int x, int y, int width = -1, int height = -1) {
    w->setObjectName(QString::fromLatin1(name));
    const QSize hint = w->sizeHint();
    w->setGeometry(x, y, width < 0 ? hint.width() : width, height < 0 ? hint.height() : height);
    return w;
}

// A label with an accelerator whose focus goes to buddy.
inline QLabel* buddyLabel(QLabel* label, QWidget* buddy) {
    label->setBuddy(buddy);
    return label;
}

// Chains the tab order of the given widgets in sequence.
inline void chainTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* prev = nullptr;
    for (QWidget* w : widgets) {
        if (prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

}  // namespace molarix
