#include "desktop/widgets/message_window.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"

namespace molarix {

MessageWindow::MessageWindow(const char* objectName, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    // Fixed size, title, system menu and minimise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(sansFont(8));
}

void MessageWindow::buildPanel(QRect panel, QRect memo, const QStringList& lines, QRect button) {
    Panel1 = place(new QFrame(this), "Panel1", panel.x(), panel.y(), panel.width(), panel.height());
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    // A QTextEdit: the plain-text edit ignores line alignment.
    Memo1 = place(new QTextEdit(Panel1), "Memo1", memo.x(), memo.y(), memo.width(), memo.height());
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFont(sansFont(10));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    Memo1->setPalette(pal);
    Memo1->setAcceptRichText(false);
    Memo1->setPlainText(lines.join('\n'));
    QTextCursor cursor(Memo1->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);

    Button1 = place(new QPushButton(QStringLiteral("OK"), Panel1), "Button1", button.x(),
                    button.y(), button.width(), button.height());
    Button1->setFocus();  // the focus the window starts with when activated
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The memo handles its own mouse; panels and labels pass clicks on to the window.
    Memo1->viewport()->installEventFilter(this);
}

void MessageWindow::showInFront() {
    show();
    raise();
    activateWindow();
}

void MessageWindow::activated() {
    Button1->setFocus();
}

void MessageWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activated();
}

bool MessageWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        Button1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MessageWindow::mouseReleaseEvent(QMouseEvent*) {
    Button1Click();
}

}  // namespace molarix
