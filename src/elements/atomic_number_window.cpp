/*
 * Bare top-level window titled "Eingabe Ordnungszahl", opened at a fixed screen position and size.
 */
#include "elements/atomic_number_window.h"

namespace molarix {

TForm9::TForm9(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Eingabe Ordnungszahl"));
    move(593, 109);
    resize(223, 136);
}

}  // namespace molarix
