#pragma once
// "Summenformel suchen": the accurate-mass formula search beside the high-resolution page.
// A target m/z (typed, or the page's monoisotopic observed peak taken with Alt+P), an ion,
// a tolerance in ppm or mDa, a grid of elements with their ranges of counts, and the
// chemical filters, each switched on with its limits beside it. Enter starts the search;
// it runs on a thread of its own while every field stays open for typing; after half a
// second a progress bar shows how far it has come, and "Abbrechen" or Esc stops it.
//
// The hits list every formula in Hill order with its ion, m/z, deviation and RDBE, and the
// isotope-pattern score against the page's observed peaks when the page has any; a click on
// the "Δ ppm" or "Score" heading orders them. Double click, Enter or "Übernehmen" hands the
// chosen hit's formula to the page (formulaChosen).
//
// The page talks to the window through setPageContext and formulaChosen alone.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/abbreviations.h"
#include "engine/hires/observed_peaks.h"

class QCheckBox;
class QComboBox;
class QElapsedTimer;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;
class QThreadPool;
class QTimer;

namespace molarix {

class FormulaHitModel;
class NoticeLabel;
struct FormulaSearchJob;

class FormulaSearchWindow : public QWidget {
    Q_OBJECT
  public:
    // pse is the program's element table; every search works on a copy of it as it is when
    // the search starts.
    explicit FormulaSearchWindow(const PseTabelle& pse, QWidget* parent = nullptr);
    ~FormulaSearchWindow() override;

    // What the page hands over: its ion (UTF-8 text, as its ion field shows it), its
    // observed peaks (empty: none, and no score column) and the observed peak it takes for
    // the monoisotopic one (none: the key that takes it is off). The ion field takes the
    // page's ion; the target field is left as the user typed it.
    void setPageContext(const QString& ion, std::vector<ObservedPeak> observed,
                        std::optional<double> monoisotopicPeak);
    // The abbreviations the ion may use; without a list the program's defaults.
    void setAbbreviations(const Abbreviations* abbreviations) { abbreviations_ = abbreviations; }
    // How long a search runs before its progress bar appears (half a second).
    void setProgressDelay(int ms) { progressDelayMs_ = ms; }

    // Shows the window in front with the keyboard in the target field.
    void activate();

    // Starts a search with the fields as they stand; a search under way is stopped first.
    // Fields that cannot be read are named under them and nothing starts.
    void startSearch();
    // Stops the search under way; its hits are not shown.
    void cancelSearch();
    bool searching() const;
    // Hands the hit of the current row to the page.
    void takeHit();

    FormulaHitModel* hitModel() const { return model_; }
    QTableView* hitView() const { return hitView_; }
    QString statusText() const;

  signals:
    // A hit was chosen: the molecule's formula in Hill order ("C8H10N4O2") and the ion it was
    // searched as ("[M+H]+").
    void formulaChosen(const QString& formula, const QString& ion);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void addElementRow(const QString& symbol, int von, int bis);
    void removeElementRow();
    void takeMonoisotopicPeak();
    void showProgress();
    void searchFinished(const std::shared_ptr<FormulaSearchJob>& job);
    void setSearching(bool on);
    void headingClicked(int section);
    void showRatioLimits();
    void setStatus(const QString& text);

    const PseTabelle& pse_;
    const Abbreviations* abbreviations_ = nullptr;
    Abbreviations defaultAbbreviations_;
    std::vector<ObservedPeak> observed_;
    std::optional<double> monoisotopicPeak_;
    int progressDelayMs_ = 500;

    QLineEdit* mzEdit_;
    QPushButton* peakButton_;
    QComboBox* ionCombo_;
    QLineEdit* toleranceEdit_;
    QComboBox* toleranceUnit_;
    QTableWidget* elementGrid_;
    QPushButton* addRowButton_;
    QPushButton* removeRowButton_;
    QCheckBox* rdbeCheck_;
    QLineEdit* rdbeMinEdit_;
    QLineEdit* rdbeMaxEdit_;
    QCheckBox* parityCheck_;
    QComboBox* parityCombo_;
    QCheckBox* nitrogenCheck_;
    QCheckBox* ratioCheck_;
    QComboBox* ratioCombo_;
    QLabel* ratioLimits_;
    QCheckBox* lewisCheck_;
    NoticeLabel* notice_;
    QPushButton* searchButton_;
    QPushButton* cancelButton_;
    QProgressBar* progressBar_;
    QLabel* status_;
    QTableView* hitView_;
    QPushButton* takeButton_;
    FormulaHitModel* model_;

    std::unique_ptr<QThreadPool> pool_;
    std::shared_ptr<FormulaSearchJob> job_;  // the search under way, or none
    QTimer* progressTimer_;
};

}  // namespace molarix
