#pragma once
// The "&Vergleich" page: the observed spectrum typed in peak by peak and its comparison
// with the calculated pattern of the formula.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace molarix {

struct ProgramState;
struct CompanionWindows;

class ComparisonPage : public QWidget {
    Q_OBJECT
public:
    ComparisonPage(ProgramState& state, CompanionWindows& windows, QWidget* parent = nullptr);

    // Start-up: six columns of the comparison grid with their widths.
    void setGridColumns();

    QLabel* Label8;
    QLineEdit* Edit2;
    QTableWidget* StringGrid4;
    QLabel* Masse;
    QLabel* Label9;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QPushButton* Button3;
    QPushButton* Button4;
    QListWidget* ListBox2;

private:
    ProgramState& state_;
    CompanionWindows& windows_;
};

}  // namespace molarix
