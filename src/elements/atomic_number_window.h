#pragma once
// Asks for the atomic number of a symbol the picker did not find in the table.

#include <QWidget>

namespace molarix {

class TForm9 : public QWidget {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);
};

}  // namespace molarix
