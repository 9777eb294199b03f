#pragma once
// The "&Molekel" page: a formula, its marker line, the peak list and bar plot of the
// molecular peak and the elemental analysis.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QTableWidget;

namespace molarix {

struct ProgramState;
struct CompanionWindows;

class MoleculePage : public QWidget {
    Q_OBJECT
public:
    MoleculePage(ProgramState& state, CompanionWindows& windows, QWidget* parent = nullptr);

    QLabel* Label7;
    QLineEdit* Edit1;
    QLabel* Label1;  // the marker line under the formula
    QScrollArea* MassPeak;
    QWidget* ShowMassPeak;
    QListWidget* Peak_Box;
    QLabel* Panel1;
    QTableWidget* StringGrid3;

private:
    ProgramState& state_;
    CompanionWindows& windows_;
};

}  // namespace molarix
