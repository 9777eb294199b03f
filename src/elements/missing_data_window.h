#pragma once
// Message window "Fehlende Daten": an element of the formula has no isotope data.

#include <QWidget>

class QLabel;

namespace molarix {

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    QLabel* Label1;  // the symbol of the element concerned
};

}  // namespace molarix
