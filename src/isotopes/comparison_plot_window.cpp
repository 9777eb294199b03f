#include "isotopes/comparison_plot_window.h"

namespace molarix {

TForm12::TForm12(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Vergleich beobachtetes Spektrum mit dem berechneten"));
    move(548, 109);
    resize(201, 640);
}

}  // namespace molarix
