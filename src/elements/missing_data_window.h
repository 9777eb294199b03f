#pragma once
// Message window "Fehlende Daten": an element of the formula has no isotope data.

#include <QWidget>

namespace molarix {

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
};

}  // namespace molarix
