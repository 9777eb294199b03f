#include "desktop/widgets/missing_data_window.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"

namespace molarix {

namespace {
// How long after showing an activation counts as the platform's rather than the user's.
constexpr int kActivationGraceMs = 250;
}  // namespace

MissingDataWindow::MissingDataWindow(QWidget* parent)
    : MessageWindow("Form7", QStringLiteral("Fehlende Daten"), parent) {
    move(677, 104);
    setFixedSize(303, 134);
    buildPanel(
        {8, 8, 281, 113}, {8, 8, 265, 49},
        {QString(), QStringLiteral("Die Daten zu diesem Element fehlen!"), QString(), QString()},
        {8, 88, 81, 17});
    Panel2 = place(new QFrame(Panel1), "Panel2", 224, 64, 49, 41);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = place(new QLabel(QStringLiteral("EL"), Panel2), "Label1", 10, 6, 32, 28);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(sansFont(18));
}

void MissingDataWindow::showSymbol(const QString& symbol) {
    Label1->setText(symbol);
    QWidget* active = QApplication::activeWindow();
    const bool typing = active && active != this && qobject_cast<QLineEdit*>(active->focusWidget());
    if (!typing) {
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        showInFront();
        return;
    }
    // A window manager honours the request not to activate the window; some platforms
    // activate every window they show all the same, and then the activation goes straight
    // back to the window typed in. Only right after showing: later the user may activate it.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    typingIn_ = active;
    show();
    raise();
    QTimer::singleShot(kActivationGraceMs, this, [this] { typingIn_ = nullptr; });
}

void MissingDataWindow::activated() {
    if (QWidget* back = typingIn_) {
        typingIn_ = nullptr;
        QMetaObject::invokeMethod(
            back,
            [back = QPointer<QWidget>(back)] {
                if (back && back->isVisible()) back->activateWindow();
            },
            Qt::QueuedConnection);
        return;
    }
    FormActivate();
}

void MissingDataWindow::FormActivate() {
    Button1->setFocus();
}

// The window goes first, so that the formula field's page, entered now, may show it again
// for a formula that still lacks data.
void MissingDataWindow::Button1Click() {
    hide();
    if (onOk_) onOk_();
}

void showMissingData(MissingDataWindow* window, const std::vector<std::string>& fehlende) {
    if (!window || fehlende.empty()) return;
    window->showSymbol(fromLatin1(fehlende.back()));
}

}  // namespace molarix
