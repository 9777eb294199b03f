/*
 * Bare top-level window "Datenfehler" with a fixed screen position and size.
 */
#include "elements/data_error_window.h"

namespace molarix {

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Datenfehler"));
    move(579, 115);
    resize(311, 125);
}

}  // namespace molarix
