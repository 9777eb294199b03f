#pragma once
// The "&Fragment" page: candidate sum formulas of given elements for a target mass.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace molarix {

struct ProgramState;
struct CompanionWindows;

class FragmentPage : public QWidget {
    Q_OBJECT
public:
    FragmentPage(ProgramState& state, CompanionWindows& windows, QWidget* parent = nullptr);

    // Start-up: the headings of the ranges grid.
    void setGridHeadings();
    // The page control takes the focus: widths of the hit list's first two columns.
    void PageControl1Enter();

    QLabel* Label18;
    QLineEdit* Edit11;
    QLabel* Label19;
    QLineEdit* Edit12;
    QLabel* Label20;
    QLineEdit* Edit13;
    QPushButton* Button5;
    QTableWidget* StringGrid1;
    QTableWidget* StringGrid2;

private:
    ProgramState& state_;
    CompanionWindows& windows_;
};

}  // namespace molarix
