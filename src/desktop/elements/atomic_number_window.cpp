#include "desktop/elements/atomic_number_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "desktop/widgets/mask_edit.h"
#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"
#include "engine/core/number_text.h"
#include "engine/elements/element_symbols.h"

namespace molarix {

AtomicNumberWindow::AtomicNumberWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Eingabe Ordnungszahl"));
    // A resizable border and a minimise button; no close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint);
    setFont(sansFont(8));
    move(593, 109);
    resize(223, 136);

    Label1 = place(new QLabel(QStringLiteral("Label1"), this), "Label1", 32, 14, 73, 25);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2 = place(new QLabel(QStringLiteral("OZ:"), this), "Label2", 98, 14);
    MaskEdit1 =
        place(new MaskEdit(QStringLiteral("999;1;_"), this), "MaskEdit1", 138, 8, 33 + 8, 21);
    MaskEdit1->setFont(courierFont(8));
    Button1 = place(new QPushButton(QStringLiteral("OK"), this), "Button1", 32, 72, 81, 25);
    chainTabOrder({MaskEdit1, Button1});

    connect(MaskEdit1, &MaskEdit::exited, this, &AtomicNumberWindow::MaskEdit1Change);
    connect(Button1, &QPushButton::clicked, this, &AtomicNumberWindow::Button1Click);
}

void AtomicNumberWindow::askFor(const QString& symbol) {
    Label1->setText(symbol);
    show();
    raise();
    activateWindow();
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    // Selected also when the window becomes active only later, as on a desktop: the first
    // digit typed replaces the number of the last time.
    MaskEdit1->selectAll();
}

void AtomicNumberWindow::MaskEdit1Change() {
    const std::int64_t n = readInteger(toLatin1(MaskEdit1->maskedText()));
    // The field takes up to 999, the table ends at 120: a larger number names no record
    // and writes nothing (kept to 8 bits it would land on an unrelated one, 300 on 44).
    if (!pse_ || n > PseTabelle::kLast) return;
    (*pse_)[static_cast<int>(n)].symbol.assign(storedSymbol(toLatin1(Label1->text().left(2))));
}

void AtomicNumberWindow::Button1Click() {
    hide();
}

void AtomicNumberWindow::closeEvent(QCloseEvent* event) {
    // The program itself only ever hides the window.
    event->ignore();
}

}  // namespace molarix
