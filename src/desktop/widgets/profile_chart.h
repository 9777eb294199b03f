#pragma once
// An interactive plot of a mass spectrum's profile: the curve, the centroids as sticks and
// observed peaks as sticks of a second colour, over m/z with the relative intensity in %.
// The mouse wheel zooms the m/z axis around the cursor, a range dragged with the left
// button is shown alone, a double click shows the whole pattern again; the label under the
// plot gives the m/z under the cursor and the curve's intensity there. The context menu
// copies the picture and saves it as PNG or SVG, or the curve's points as CSV.
//
// The drawing library stays inside this widget: its interface speaks of points and sticks
// only.

#include <QPointF>
#include <QString>
#include <QWidget>
#include <vector>

class QImage;
class QLabel;

namespace molarix {

class ProfileChartView;

// An m/z range of the plot.
struct MzRange {
    double from = 0;
    double to = 0;
};

class ProfileChart : public QWidget {
    Q_OBJECT
  public:
    explicit ProfileChart(QWidget* parent = nullptr);
    ~ProfileChart() override;

    // (m/z, intensity in %), in rising m/z. A new profile shows its whole pattern.
    void setProfile(const std::vector<QPointF>& points);
    // Sticks from the axis up to their intensity (in %), in any order.
    void setCentroids(const std::vector<QPointF>& sticks);
    void setObserved(const std::vector<QPointF>& sticks);
    // The title over the plot, in the pictures too: the ion's formula.
    void setTitle(const QString& title);
    // No curve, no sticks.
    void clear();

    const std::vector<QPointF>& profile() const { return profile_; }
    const std::vector<QPointF>& centroids() const { return centroids_; }
    const std::vector<QPointF>& observed() const { return observed_; }

    // What the plot shows of the m/z axis.
    MzRange visibleRange() const;
    void setVisibleRange(MzRange range);
    // The curve and the centroids with a margin of 5 % (half a unit about a lone line); the
    // observed peaks only when neither is set.
    MzRange wholeRange() const;
    void showWholePattern();
    // The visible range narrowed (factor < 1) or widened about the m/z at, which keeps its
    // place on the screen; as a turn of the mouse wheel does.
    void zoomAbout(double at, double factor);

    // The curve's intensity at m/z, interpolated between its points; 0 outside them.
    double intensityAt(double mz) const;
    // "m/z 195.08765   87.3 %": the text under the plot for the cursor at m/z; empty when
    // the cursor is not over the plot.
    QString cursorText() const;
    void showCursorAt(double mz);

    // The curve's points as CSV: a header line, then "m/z,intensity" per point, '.' as
    // the decimal mark.
    QString csv() const;
    // The plot as the screen shows it, with `ratio` pixels per pixel.
    QImage picture(qreal ratio = 1.0) const;
    QByteArray svg() const;
    // Writes SVG for a name ending in ".svg", CSV for ".csv", PNG otherwise; a file that
    // cannot be written is a run-time error with the system's file message.
    void saveFile(const QString& fileName) const;
    void copyImage() const;
    // Asks for a file name (PNG, SVG or CSV), in a dialog over dialogParent (the chart's
    // window without one), and saves there.
    void saveAs(QWidget* dialogParent = nullptr);

  private:
    friend class ProfileChartView;
    void rebuildSeries();
    void updateAxes();
    void showContextMenu(const QPoint& pos);

    ProfileChartView* view_;
    QLabel* cursor_;
    std::vector<QPointF> profile_;
    std::vector<QPointF> centroids_;
    std::vector<QPointF> observed_;
};

}  // namespace molarix
