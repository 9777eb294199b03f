#include "elements/picker_window.h"

namespace molarix {

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Periodensystem der Elemente"));
    move(579, 109);
    resize(370, 235);
}

}  // namespace molarix
