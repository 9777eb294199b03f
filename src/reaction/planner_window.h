#pragma once
// The reaction planner grid: one column per substance, one row per quantity.

#include <QWidget>

namespace molarix {

class TForm15 : public QWidget {
    Q_OBJECT
public:
    explicit TForm15(QWidget* parent = nullptr);
};

}  // namespace molarix
