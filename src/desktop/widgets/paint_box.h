#pragma once
// A drawing area in the manner of the program's plots: every paint fills the box white
// and draws the lines its producer computes for the box's current size. It keeps the
// lines of its last paint, so a test can see what was drawn without reading pixels.
//
// Its context menu takes the plot out of the window: "Bild kopieren" puts it on the
// clipboard, "Bild speichern …" writes it as PNG or SVG. The pictures are drawn by the same
// paint code as the screen, from the producer's lines for the box's current size; an SVG
// holds them as lines, so it stays sharp at any size. A box with a caption puts around the
// unchanged plot what a report needs to read it: the formula, the mass under each bar and
// the scale of the relative abundance.

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "engine/core/plot_line.h"

class QImage;
class QPainter;

namespace molarix {

// What a picture leaving the program shows around the plot.
struct PlotCaption {
    QString title;    // the formula; none leaves the line out
    QString key;      // a line under it, saying what the colours stand for
    PlotScale scale;  // the bars and their height for the box's size
};

class PaintBox : public QWidget {
    Q_OBJECT
  public:
    using Producer = std::function<std::vector<PlotLine>(int width, int height)>;
    using CaptionProducer = std::function<PlotCaption(int width, int height)>;

    explicit PaintBox(QWidget* parent = nullptr);

    void setProducer(Producer producer) { producer_ = std::move(producer); }
    // The labels of the pictures that leave the program; without one they hold the plot alone.
    void setCaption(CaptionProducer caption) { caption_ = std::move(caption); }

    // Draws the plot now (when the box is on the screen) instead of at the next paint.
    void redraw();
    // Paints the box plain white now; the next paint draws the plot again.
    void paintWhite();

    // The lines of the last paint; empty after a white one.
    const std::vector<PlotLine>& drawnLines() const { return drawn_; }

    // One line with the program's end-point rule: the end point is not painted. On a
    // picture of pixels the line fills its pixels exactly; on a vector device (SVG) it is a
    // line of width 1 through the middle of those pixels.
    static void drawLine(QPainter& painter, const PlotLine& line);

    // The plot as a picture of the box's size, with `ratio` pixels per pixel of the box
    // (a high-density screen shows the box with 2).
    QImage picture(qreal ratio = 1.0) const;
    // The plot as an SVG document of the box's size.
    QByteArray svg() const;
    // The pictures that leave the program: the plot as picture() draws it, with the caption
    // around it. Without a caption they are picture() and svg().
    QImage exportedPicture(qreal ratio = 1.0) const;
    QByteArray exportedSvg() const;
    // Writes the plot: SVG when the name ends in ".svg" (in any case), PNG otherwise, with
    // as many pixels as the screen shows the box with. A file that cannot be written is a
    // run-time error with the system's file message.
    void saveImage(const QString& fileName) const;
    // Puts the plot on the clipboard as a picture (and as SVG for programs that take it).
    void copyImage() const;

  signals:
    // A mouse button pressed and released over the box.
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // White, then the producer's lines for a box of the given size; returns the lines.
    std::vector<PlotLine> paintPlot(QPainter& painter, QSize size) const;
    // The caption's layout: the whole picture's size and where the plot lies in it.
    struct Framing {
        PlotCaption caption;
        QSize size;
        QPoint plot;
    };
    Framing framing() const;
    // The framed picture: white, the plot at its place, the labels around it.
    void paintFramed(QPainter& painter, const Framing& framing) const;
    // Asks for a file name and saves the plot there.
    void saveImageAs();

    Producer producer_;
    CaptionProducer caption_;
    std::vector<PlotLine> drawn_;
    bool white_ = false;
    bool pressed_ = false;
};

}  // namespace molarix
