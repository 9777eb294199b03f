#pragma once
// The "&Vergleich" page: the observed spectrum typed in peak by peak and its comparison
// with the calculated pattern of the formula, as a table here and as bars in the plot
// window, which accompanies the page.

#include <QWidget>
#include <memory>
#include <string>

#include "engine/elements/element_table.h"
#include "engine/isotopes/formula_calculation.h"
#include "engine/isotopes/spectrum_alignment.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace molarix {

class FixedCellGrid;
class FocusWatcher;
class NoticeLabel;
class PageExchange;
class MissingDataWindow;
class ComparisonPlotWindow;
struct FormulaLanguageState;

class ComparisonPage : public QWidget {
    Q_OBJECT
  public:
    // formeln: the language the formula is read in, which the main window switches.
    ComparisonPage(const PseTabelle& pse, const FormulaLanguageState& formeln,
                   SpectrumState& spektrum, PageExchange& exchange, QWidget* parent = nullptr);

    // The page\'s focus-enters and focus-leaves events, from the main window\'s watcher.
    void watchFocus(FocusWatcher& watcher);
    ~ComparisonPage() override;

    // The plot window that draws the alignment, and "Fehlende Daten".
    void setWindows(ComparisonPlotWindow* plot, MissingDataWindow* missingData) {
        plot_ = plot;
        missingData_ = missingData;
    }
    // The observed spectrum and its alignment with the pattern calculated last.
    const SpectrumState& spektrum() const { return spektrum_; }

    // Start-up: six columns of the comparison grid with their widths.
    void setGridColumns();

    // The whole comparison for one formula text: pattern, alignment, table, plot window.
    void vergleichen(const QString& text);
    void tabelleleeren();
    void TabSheet1Enter();
    void TabSheet1Exit();
    void Edit2Change();
    // The formula language has changed: the formula, if any, is compared again.
    void formelNeuLesen();
    void Edit2KeyPress();
    void Edit3KeyPress();
    void Edit4KeyPress();
    void Button3Click();
    void Button4Click();
    // Aligns the observed spectrum with a pattern calculated elsewhere and redraws the plot
    // window; the table stays as it is.
    void alignWith(const Peaktabelle& peaks);
    // A formula handed over from a hit of the fragment search: into the formula field and
    // compared, with the plot window shown.
    void compareHit(const QString& formula);

  protected:
    // The Enter key in the three fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setTableCell(int col, int row, const std::string& text);
    // The alignment with the peaks and what it tells the user about peaks it left out.
    void align(const Peaktabelle& peaks);
    // Shows the notice about the last refused peak and those of the last alignment.
    void showNotices();
    // Refuses the peak in the two fields: says why and selects the field to retype.
    void refusePeak(QLineEdit* field, const QString& why);

    QLabel* Label8;
    QLineEdit* Edit2;
    FixedCellGrid* StringGrid4;
    QLabel* Masse;
    QLabel* Label9;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QPushButton* Button3;
    QPushButton* Button4;
    QListWidget* ListBox2;
    NoticeLabel* Hinweis;

    const PseTabelle& pse_;
    const FormulaLanguageState& formeln_;
    SpectrumState& spektrum_;
    PageExchange& exchange_;
    ComparisonPlotWindow* plot_ = nullptr;
    MissingDataWindow* missingData_ = nullptr;
    std::unique_ptr<Formelrechnung> rechnung_;
    QString peakNotice_;
    QStringList alignmentNotices_;
    QString formulaNotice_;  // why the formula cannot be read as typed
};

}  // namespace molarix
