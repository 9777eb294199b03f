#include "elements/data_error_window.h"

#include <QPushButton>

namespace molarix {

TForm6::TForm6(QWidget* parent) : MessageWindow("Form6", QStringLiteral("Datenfehler"), parent) {
    move(579, 115);
    setFixedSize(311, 125);
    buildPanel({16, 8, 281, 105}, {8, 8, 265, 41},
               {QStringLiteral("Die Daten der relativen Häufigkeiten"),
                QStringLiteral("sind inkonsitent!"), QString()},
               {8, 72, 81, 17});
}

void TForm6::showMessage() {
    showInFront();
}

void TForm6::FormCreate() {
    Button1->setFocus();
}

void TForm6::Button1Click() {
    hide();
}

}  // namespace molarix
