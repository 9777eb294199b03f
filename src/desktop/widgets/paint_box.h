#pragma once
// A drawing area in the manner of the program's plots: every paint fills the box white
// and draws the lines its producer computes for the box's current size. It keeps the
// lines of its last paint, so a test can see what was drawn without reading pixels.

#include <QWidget>
#include <functional>
#include <vector>

#include "core/plot_line.h"

class QPainter;

namespace molarix {

class PaintBox : public QWidget {
    Q_OBJECT
  public:
    using Producer = std::function<std::vector<PlotLine>(int width, int height)>;

    explicit PaintBox(QWidget* parent = nullptr);

    void setProducer(Producer producer) { producer_ = std::move(producer); }

    // Draws the plot now (when the box is on the screen) instead of at the next paint.
    void redraw();
    // Paints the box plain white now; the next paint draws the plot again.
    void paintWhite();

    // The lines of the last paint; empty after a white one.
    const std::vector<PlotLine>& drawnLines() const { return drawn_; }

    // One line with the program's end-point rule: the end point is not painted.
    static void drawLine(QPainter& painter, const PlotLine& line);

  signals:
    // A mouse button pressed and released over the box.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Producer producer_;
    std::vector<PlotLine> drawn_;
    bool white_ = false;
    bool pressed_ = false;
};

}  // namespace molarix
