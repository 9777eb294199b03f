#include "elements/missing_data_window.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include "widgets/ui_fonts.h"
#include "widgets/ui_layout.h"
#include "elements/message_parts.h"

namespace molarix {

TForm7::TForm7(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Fehlende Daten"));
    messageWindowFrame(this);
    move(677, 104);
    setFixedSize(303, 134);

    Panel1 = place(new QFrame(this), "Panel1", 8, 8, 281, 113);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Memo1 = place(new QTextEdit(Panel1), "Memo1", 8, 8, 265, 49);
    fillMessage(Memo1, {QString(), QStringLiteral("Die Daten zu diesem Element fehlen!"), QString(),
                        QString()});
    Button1 = place(new QPushButton(QStringLiteral("OK"), Panel1), "Button1", 8, 88, 81, 17);
    Panel2 = place(new QFrame(Panel1), "Panel2", 224, 64, 49, 41);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = place(new QLabel(QStringLiteral("EL"), Panel2), "Label1", 10, 6, 32, 28);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(sansFont(18));
    Button1->setFocus();  // the focus the window starts with when activated

    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    // The memo handles its own mouse; panels and label pass clicks on to the window.
    Memo1->viewport()->installEventFilter(this);
}

void TForm7::showSymbol(const QString& symbol) {
    Label1->setText(symbol);
    show();
    raise();
    activateWindow();
}

void TForm7::FormActivate() {
    Button1->setFocus();
}

void TForm7::Button1Click() {
    if (QWidget* field = formulaField_) {
        // The focus can only go into a field that is visible: its page comes to the front
        // first (the window may have been shown from another page's calculation).
        for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
            auto* tabs = qobject_cast<QTabWidget*>(w);
            if (!tabs) continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
            }
        }
        field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    }
    hide();
}

void TForm7::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

bool TForm7::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        Button1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm7::mouseReleaseEvent(QMouseEvent*) {
    Button1Click();
}

}  // namespace molarix
