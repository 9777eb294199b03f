#pragma once
// The "&Molekel" page: a formula, its marker line, the peak list and bar plot of the
// molecular peak and the elemental analysis. Every change of the formula recalculates
// everything and redraws the plot window, which accompanies the page as "Molpeak".

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QTableWidget;

namespace molarix {

class FocusWatcher;
class PaintBox;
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
    PaintBox* ShowMassPeak;
    QListWidget* Peak_Box;
    QLabel* Panel1;
    QTableWidget* StringGrid3;

    // The calculation of one formula: scan, molar mass, analysis, isotope pattern and the
    // peak list. A formula that fails the check stops after the marker line.
    void molekelrechnen();
    void peakboxleeren();
    void Edit1Change();
    void MolekelEnter();
    void MolekelExit();
    void init_ShowMassPeakPaint();
    void ShowMassPeakPaint();
    void ShowMassPeakClick();

  private:
    ProgramState& state_;
    CompanionWindows& windows_;
    FocusWatcher* focus_;
};

}  // namespace molarix
