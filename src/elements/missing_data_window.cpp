#include "elements/missing_data_window.h"

namespace molarix {

TForm7::TForm7(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Fehlende Daten"));
    move(677, 104);
    resize(303, 134);
}

}  // namespace molarix
