#include "elements/data_error_window.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

#include "widgets/ui_layout.h"
#include "elements/message_parts.h"

namespace molarix {

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Datenfehler"));
    messageWindowFrame(this);
    move(579, 115);
    setFixedSize(311, 125);

    Panel1 = place(new QFrame(this), "Panel1", 16, 8, 281, 105);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Memo1 = place(new QTextEdit(Panel1), "Memo1", 8, 8, 265, 41);
    fillMessage(Memo1, {QStringLiteral("Die Daten der relativen Häufigkeiten"),
                        QStringLiteral("sind inkonsitent!"), QString()});
    Button1 = place(new QPushButton(QStringLiteral("OK"), Panel1), "Button1", 8, 72, 81, 17);
    Button1->setFocus();  // the focus the window starts with when activated

    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
    // The memo handles its own mouse; the panel passes clicks on to the window.
    Memo1->viewport()->installEventFilter(this);
}

void TForm6::showMessage() {
    show();
    raise();
    activateWindow();
}

void TForm6::FormCreate() {
    Button1->setFocus();
}

void TForm6::Button1Click() {
    hide();
}

void TForm6::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormCreate();
}

bool TForm6::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        Button1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm6::mouseReleaseEvent(QMouseEvent*) {
    Button1Click();
}

}  // namespace molarix
