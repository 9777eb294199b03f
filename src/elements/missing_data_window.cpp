/*
 * Top-level message window showing an element symbol in large centred type; the constructor puts a
 * placeholder text there, and showSymbol replaces it.
 */
#include "elements/missing_data_window.h"

#include <QLabel>

#include "common/ui_fonts.h"
#include "common/ui_layout.h"

namespace molarix {

TForm7::TForm7(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Fehlende Daten"));
    move(677, 104);
    resize(303, 134);
    Label1 = place(new QLabel(QStringLiteral("EL"), this), "Label1", 242, 78, 32, 28);
    Label1->setFont(sansFont(18));
    Label1->setAlignment(Qt::AlignCenter);
}

void TForm7::showSymbol(const QString& symbol) {
    Label1->setText(symbol);
    // show, raise and activateWindow together also bring an already open window to the front.
    show();
    raise();
    activateWindow();
}

}  // namespace molarix
