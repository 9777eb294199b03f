#include "reaction/planner_window.h"

namespace molarix {

TForm15::TForm15(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Reaktionsplaner"));
    move(585, 136);
    resize(311, 269);
}

}  // namespace molarix
