/*
 * Sets up the "Datenfehler" message on MessageWindow's panel, with two text lines and an empty
 * third.
 */
#include "desktop/elements/data_error_window.h"

#include <QPushButton>

namespace molarix {

DataErrorWindow::DataErrorWindow(QWidget* parent)
    : MessageWindow("Form6", QStringLiteral("Datenfehler"), parent) {
    move(579, 115);
    setFixedSize(311, 125);
    buildPanel({16, 8, 281, 105}, {8, 8, 265, 41},
               {QStringLiteral("Die Daten der relativen Häufigkeiten"),
                QStringLiteral("sind inkonsitent!"), QString()},
               {8, 72, 81, 17});
}

void DataErrorWindow::showMessage() {
    showInFront();
}

void DataErrorWindow::FormCreate() {
    // Runs on each activation through activated(), so the focus returns to "OK" every time.
    Button1->setFocus();
}

void DataErrorWindow::Button1Click() {
    hide();
}

}  // namespace molarix
