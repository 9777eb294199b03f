#pragma once
// The plot window: observed against calculated peaks, row by row. It keeps no data of its
// own; every paint draws the alignment as it stands.

#include <QPointer>
#include <QWidget>

namespace molarix {

class PaintBox;
struct SpectrumState;

class ComparisonPlotWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ComparisonPlotWindow(const SpectrumState& spektrum, QWidget* parent = nullptr);

    // Draws the plot now; the pages call it right after every alignment.
    void PaintBox1Paint();
    // The formula of the calculated pattern, the title of the pictures that leave the
    // program.
    void setFormula(const QString& formula) { formula_ = formula; }

    // Shows the window beside a page under its caption. The window never takes the focus
    // from the page's window.
    void showFor(QWidget* page, const QString& caption);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QPointer<QWidget> pageWindow_;  // the window of the page that showed it last
    QString formula_;

    // The drawing area, filling the client area.
    PaintBox* PaintBox1;
};

}  // namespace molarix
