#pragma once
// The periodic-table picker shown beside the "&PSE" page.

#include <QWidget>

namespace molarix {

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};

}  // namespace molarix
