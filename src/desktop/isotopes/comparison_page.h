#pragma once
// The "&Vergleich" page: the observed spectrum typed in peak by peak and its comparison
// with the calculated pattern of the formula, as a table here and as bars in the plot
// window, which accompanies the page.

#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace molarix {

class FocusWatcher;
struct ProgramState;
struct CompanionWindows;

class ComparisonPage : public QWidget {
    Q_OBJECT
  public:
    ComparisonPage(ProgramState& state, CompanionWindows& windows, QWidget* parent = nullptr);

    // Start-up: six columns of the comparison grid with their widths.
    void setGridColumns();
    // The formula check writes its marker line under the formula of the "&Molekel" page.
    void setMarkerLine(QLabel* label) { markerLine_ = label; }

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

    // The whole comparison for one formula text: pattern, alignment, table, plot window.
    void vergleichen(const QString& text);
    void tabelleleeren();
    void TabSheet1Enter();
    void TabSheet1Exit();
    void Edit2Change();
    void Edit2KeyPress();
    void Edit3KeyPress();
    void Edit4KeyPress();
    void Button3Click();
    void Button4Click();

  protected:
    // The Enter key in the three fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setTableCell(int col, int row, const std::string& text);

    ProgramState& state_;
    CompanionWindows& windows_;
    FocusWatcher* focus_;
    QLabel* markerLine_ = nullptr;
};

}  // namespace molarix
