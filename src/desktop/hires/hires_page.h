#pragma once
// The "Hochauflösung" page: a formula in the extended language and an ion give the ion's
// m/z values, RDBE and formula at every keystroke; its isotopic fine structure, the
// centroids at the resolving power and the match with observed peaks fill the lists, and
// the profile window beside the page draws the profile. A pattern that takes long is
// computed on another thread while the page stays open for typing; a progress line and
// "Abbrechen" (or Esc) stop it.
//
// From the top: the formula with its caret line and notice line, the ion, resolution and
// threshold, the results, the fine structure beside the centroids, the observed peaks
// with tolerance and score, and a row of buttons whose right end is free for what works
// on the page's results next.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "engine/elements/element_table.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QThreadPool;

namespace molarix {

class Abbreviations;
class FocusWatcher;
class LazyTableModel;
class NoticeLabel;
class ProfileWindow;
struct HiresState;
struct PatternJob;
class FineStructure;

class HiresPage : public QWidget {
    Q_OBJECT
  public:
    HiresPage(const PseTabelle& pse, HiresState& state, QWidget* parent = nullptr);
    ~HiresPage() override;

    // The page's focus-enters and focus-leaves events: the profile window comes and goes.
    void watchFocus(FocusWatcher& watcher);
    void setProfileWindow(ProfileWindow* window);
    // The abbreviations the formula and the ion may use; without a list of the user's the
    // program's defaults.
    void setAbbreviations(const Abbreviations* abbreviations) { abbreviations_ = abbreviations; }
    // How long a keystroke waits for its pattern before the page goes on and shows the
    // progress line instead: long enough that a small formula's results come with the key.
    void setPatternWait(int ms) { patternWaitMs_ = ms; }

    const HiresState& state() const { return state_; }
    // Whether a pattern is being computed in the background.
    bool computing() const;

    // Takes the observed peaks from a text (the clipboard's, a file's).
    void takeObservedPeaks(const QByteArray& text, const QString& source);
    void pastePeaks();
    void loadPeaks();
    void saveProfile();
    void cancelPattern();

    // A formula chosen elsewhere (a hit of the formula search) into the formula field, with
    // the ion it was found as into the ion field.
    void takeFormula(const QString& formula, const QString& ion);
    // The observed peak taken for the monoisotopic one: the peak matched to the centroid of
    // the monoisotopic ion when the formula's pattern matches one, else the observed peak of
    // lowest m/z (a list of one ion's isotope peaks starts there); none without peaks.
    std::optional<double> monoisotopicObservedPeak() const;

  signals:
    // "Summenformel suchen …" (or Ctrl+F): the formula search beside the page is wanted.
    void formulaSearchWanted();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The fields read into the state and everything recomputed.
    void recalculate();
    // The fields that are numbers; their notices.
    QStringList readNumberFields();
    void showSetup(const QStringList& fieldNotices);
    void startPattern();
    void patternFinished(const std::shared_ptr<PatternJob>& job);
    void showPattern();
    // The profile window's plot for the pattern shown.
    void showChart();
    void showProgress();
    void clearPattern();
    // Keeps a fine structure that nothing shows any more for the next pattern's memory.
    void keepForReuse(std::shared_ptr<const FineStructure> fine);

    const PseTabelle& pse_;
    HiresState& state_;
    const Abbreviations* abbreviations_ = nullptr;
    QPointer<ProfileWindow> profileWindow_;
    int patternWaitMs_ = 40;
    // A protein's fine structure takes tens of megabytes; memory reused costs far less than
    // memory taken fresh, so the last structure given up waits here for the next pattern.
    std::shared_ptr<FineStructure> retired_;

    QLineEdit* formulaEdit;
    QLabel* caretLine;
    NoticeLabel* notice;
    QComboBox* ionCombo;
    QLineEdit* resolutionEdit;
    QLineEdit* thresholdEdit;
    QComboBox* thresholdKind;
    QLabel* monoValue;
    QLabel* averageValue;
    QLabel* mostAbundantValue;
    QLabel* nominalValue;
    QLabel* rdbeValue;
    QLabel* ionFormulaValue;
    QTableView* fineView;
    QTableView* centroidView;
    QProgressBar* progressBar;
    QLabel* progressText;
    QPushButton* cancelButton;
    QLineEdit* toleranceEdit;
    QLabel* scoreLabel;
    QTableView* matchView;
    QPushButton* pasteButton;
    QPushButton* fileButton;
    QPushButton* saveProfileButton;
    QPushButton* formulaSearchButton;
    QSplitter* patternSplit_;
    int centroidWidth_ = 0;
    bool splitPlaced_ = false;

    LazyTableModel* fineModel_;
    LazyTableModel* centroidModel_;
    LazyTableModel* matchModel_;

    std::unique_ptr<QThreadPool> pool_;
    std::shared_ptr<PatternJob> job_;  // the pattern under way, or the last one
    QTimer* progressTimer_;
    QTimer* chartTimer_;
    QString patternNotice_;  // why the lists are empty: the work bound, a stop
    QString peakNotice_;     // what reading the observed peaks skipped
    // A fine structure to reuse: of this ion under this threshold.
    std::string fineKey_;
};

}  // namespace molarix
