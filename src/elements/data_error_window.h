#pragma once
// Message window "Datenfehler": the abundances of an element do not add up.

#include <QWidget>

namespace molarix {

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
};

}  // namespace molarix
