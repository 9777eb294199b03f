#pragma once
// The plot window: observed against calculated peaks, row by row.

#include <QWidget>

namespace molarix {

class TForm12 : public QWidget {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent = nullptr);
};

}  // namespace molarix
