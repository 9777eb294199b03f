#pragma once
// Message window "Fehlende Daten": an element of the formula has no isotope data.

#include <QWidget>

class QLabel;

namespace molarix {

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    // Label1 := symbol (as stored, " H" with its blank), then the window is shown.
    void showSymbol(const QString& symbol);

    QLabel* Label1;
};

}  // namespace molarix
