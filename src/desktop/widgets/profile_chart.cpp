#include "desktop/widgets/profile_chart.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>

#include "desktop/widgets/molarix_application.h"
#include "engine/core/file_io.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"

namespace molarix {

namespace {

constexpr qreal kScreenDpi = 96.0;
// More points than a screen has pixels to show them gain nothing: a longer curve is drawn
// as the smallest and largest value of each of this many runs of points.
constexpr std::size_t kDrawnPoints = 8000;
constexpr int kDragPixels = 4;  // a shorter drag is a click

const QString kPngFilter = QStringLiteral("PNG-Bild (*.png)");
const QString kSvgFilter = QStringLiteral("SVG-Grafik (*.svg)");
const QString kCsvFilter = QStringLiteral("CSV-Datei des Profils (*.csv)");

QString suffixOf(const QString& fileName) {
    return QFileInfo(fileName).suffix().toLower();
}

QString number(double x, int decimals) {
    return QString::fromStdString(formatFixed(x, 0, decimals));
}

// A tick step of 1, 2 or 5 times a power of ten that cuts span into about `parts`.
double niceStep(double span, int parts) {
    if (!(span > 0)) return 1;
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0}) {
        if (raw <= f * power) return f * power;
    }
    return 10 * power;
}

// Decimals that tell ticks `step` apart.
int decimalsFor(double step) {
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
}

QList<QPointF> sticksAsLine(const std::vector<QPointF>& sticks) {
    std::vector<QPointF> sorted = sticks;
    std::sort(sorted.begin(), sorted.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    // Each stick up from the axis and back; the way between two sticks runs along the
    // axis, under its line.
    QList<QPointF> line;
    line.reserve(static_cast<qsizetype>(3 * sorted.size()));
    for (const QPointF& s : sorted) {
        line << QPointF(s.x(), 0) << s << QPointF(s.x(), 0);
    }
    return line;
}

QList<QPointF> drawnCurve(const std::vector<QPointF>& points) {
    QList<QPointF> out;
    if (points.size() <= kDrawnPoints * 2) {
        out.reserve(static_cast<qsizetype>(points.size()));
        for (const QPointF& p : points) out << p;
        return out;
    }
    const std::size_t run = (points.size() + kDrawnPoints - 1) / kDrawnPoints;
    out.reserve(static_cast<qsizetype>(2 * kDrawnPoints + 2));
    for (std::size_t i = 0; i < points.size(); i += run) {
        const std::size_t end = std::min(points.size(), i + run);
        auto [lo, hi] =
            std::minmax_element(points.begin() + static_cast<std::ptrdiff_t>(i),
                                points.begin() + static_cast<std::ptrdiff_t>(end),
                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        if (lo->x() <= hi->x()) {
            out << *lo << *hi;
        } else {
            out << *hi << *lo;
        }
    }
    return out;
}

}  // namespace

// The chart's view: the mouse's zoom, range and cursor.
class ProfileChartView : public QChartView {
  public:
    explicit ProfileChartView(ProfileChart* owner) : owner_(owner) {
        auto* c = new QChart;
        c->setAnimationOptions(QChart::NoAnimation);
        c->legend()->setAlignment(Qt::AlignBottom);
        c->setBackgroundRoundness(0);
        c->setMargins(QMargins(4, 4, 4, 4));
        setChart(c);
        setRenderHint(QPainter::Antialiasing);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
        setContextMenuPolicy(Qt::CustomContextMenu);

        curve = new QLineSeries;
        curve->setName(QStringLiteral("Profil"));
        curve->setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
        centroids = new QLineSeries;
        centroids->setName(QStringLiteral("Zentroide"));
        centroids->setPen(QPen(QColor(0, 0, 255), 1.5));
        observed = new QLineSeries;
        observed->setName(QStringLiteral("Beobachtet"));
        observed->setPen(QPen(QColor(255, 0, 0), 1.5));
        // The curve last, over the sticks: where the sticks run along the axis between
        // their peaks, the curve hides them.
        for (QLineSeries* s : {observed, centroids, curve}) c->addSeries(s);

        x = new QValueAxis;
        x->setTitleText(QStringLiteral("m/z"));
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(0);
        y = new QValueAxis;
        y->setTitleText(QStringLiteral("rel. Intensität (%)"));
        y->setRange(0, 105);
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setTickInterval(20);
        y->setLabelFormat(QStringLiteral("%.0f"));
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        for (QLineSeries* s : {curve, centroids, observed}) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
        QObject::connect(x, &QValueAxis::rangeChanged, owner, [owner] { owner->updateAxes(); });
    }

    // The m/z at a point of the view; nullopt outside the plot area.
    std::optional<double> mzAt(QPoint pos) const {
        const QPointF inChart = chart()->mapFromScene(mapToScene(pos));
        if (!chart()->plotArea().contains(inChart)) return std::nullopt;
        return chart()->mapToValue(inChart, curve).x();
    }

    QLineSeries* curve;
    QLineSeries* centroids;
    QLineSeries* observed;
    QValueAxis* x;
    QValueAxis* y;

  protected:
    void wheelEvent(QWheelEvent* event) override {
        const auto at = mzAt(event->position().toPoint());
        const int steps = event->angleDelta().y();
        if (!at || steps == 0) return;
        owner_->zoomAbout(*at, std::pow(0.8, steps / 120.0));
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            dragStart_ = event->position().toPoint();
            dragging_ = mzAt(dragStart_).has_value();
        }
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint pos = event->position().toPoint();
        const auto at = mzAt(pos);
        if (at) {
            owner_->showCursorAt(*at);
        } else {
            owner_->cursor_->clear();
        }
        if (dragging_ && (event->buttons() & Qt::LeftButton)) {
            if (!band_) band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
            const QRectF area = chart()->plotArea();
            const QPoint top = mapFromScene(chart()->mapToScene(area.topLeft()));
            const QPoint bottom = mapFromScene(chart()->mapToScene(area.bottomLeft()));
            band_->setGeometry(QRect(QPoint(std::min(dragStart_.x(), pos.x()), top.y()),
                                     QPoint(std::max(dragStart_.x(), pos.x()), bottom.y())));
            band_->show();
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && dragging_) {
            dragging_ = false;
            if (band_) band_->hide();
            const QPoint end = event->position().toPoint();
            if (std::abs(end.x() - dragStart_.x()) >= kDragPixels) {
                const auto a = mzAt(dragStart_);
                const QRectF area = chart()->plotArea();
                const QPointF clamped(std::clamp<qreal>(chart()->mapFromScene(mapToScene(end)).x(),
                                                        area.left(), area.right()),
                                      area.center().y());
                const double b = chart()->mapToValue(clamped, curve).x();
                if (a) owner_->setVisibleRange({std::min(*a, b), std::max(*a, b)});
            }
        }
        event->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) owner_->showWholePattern();
        event->accept();
    }
    void leaveEvent(QEvent* event) override {
        owner_->cursor_->clear();
        QChartView::leaveEvent(event);
    }

  private:
    ProfileChart* owner_;
    QRubberBand* band_ = nullptr;
    QPoint dragStart_;
    bool dragging_ = false;
};

ProfileChart::ProfileChart(QWidget* parent) : QWidget(parent) {
    view_ = new ProfileChartView(this);
    view_->setObjectName(QStringLiteral("ProfileChartView"));
    cursor_ = new QLabel(this);
    cursor_->setObjectName(QStringLiteral("ProfileCursor"));
    cursor_->setTextFormat(Qt::PlainText);
    // The line keeps its height when empty, so the plot does not jump as the mouse leaves it.
    cursor_->setMinimumHeight(cursor_->fontMetrics().height());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(view_, 1);
    layout->addWidget(cursor_);
    connect(view_, &QWidget::customContextMenuRequested, this, &ProfileChart::showContextMenu);
    showWholePattern();
}

ProfileChart::~ProfileChart() = default;

void ProfileChart::setProfile(const std::vector<QPointF>& points) {
    profile_ = points;
    view_->curve->replace(drawnCurve(profile_));
    showWholePattern();
}

void ProfileChart::setCentroids(const std::vector<QPointF>& sticks) {
    centroids_ = sticks;
    view_->centroids->replace(sticksAsLine(centroids_));
}

void ProfileChart::setObserved(const std::vector<QPointF>& sticks) {
    observed_ = sticks;
    view_->observed->replace(sticksAsLine(observed_));
}

void ProfileChart::setTitle(const QString& title) {
    view_->chart()->setTitle(title);
}

void ProfileChart::clear() {
    profile_.clear();
    centroids_.clear();
    observed_.clear();
    view_->curve->clear();
    view_->centroids->clear();
    view_->observed->clear();
    cursor_->clear();
    showWholePattern();
}

MzRange ProfileChart::visibleRange() const {
    return {view_->x->min(), view_->x->max()};
}

void ProfileChart::setVisibleRange(MzRange range) {
    if (!(range.to > range.from)) return;
    // The ticks' step for the new range first: the old one over a range a thousand times
    // wider would make a thousand times the ticks and labels, if only for a moment.
    view_->x->setTickInterval(niceStep(range.to - range.from, 5));
    view_->x->setRange(range.from, range.to);
}

MzRange ProfileChart::wholeRange() const {
    double lo = 0, hi = 0;
    bool any = false;
    auto span = [&](const std::vector<QPointF>& list) {
        for (const QPointF& p : list) {
            lo = any ? std::min(lo, p.x()) : p.x();
            hi = any ? std::max(hi, p.x()) : p.x();
            any = true;
        }
    };
    span(profile_);
    span(centroids_);
    // Observed peaks far from the pattern (other ions of the spectrum) would shrink it to
    // a line: they span the plot only when there is no pattern.
    if (!any) span(observed_);
    if (!any) return {0, 1};
    // A margin of 5 % on each side, and at least half a unit around a lone line.
    const double margin = std::max((hi - lo) * 0.05, hi == lo ? 0.5 : 0.0);
    return {lo - margin, hi + margin};
}

void ProfileChart::showWholePattern() {
    setVisibleRange(wholeRange());
    updateAxes();
}

void ProfileChart::zoomAbout(double at, double factor) {
    const MzRange r = visibleRange();
    setVisibleRange({at - (at - r.from) * factor, at + (r.to - at) * factor});
}

void ProfileChart::updateAxes() {
    const MzRange r = visibleRange();
    const double step = niceStep(r.to - r.from, 5);
    view_->x->setTickInterval(step);
    view_->x->setLabelFormat(QStringLiteral("%.%1f").arg(decimalsFor(step)));
    // The intensity axis reaches just above the highest point in view, so that a small
    // peak zoomed into fills the plot.
    double top = 0;
    for (const auto* list : {&profile_, &centroids_, &observed_}) {
        for (const QPointF& p : *list) {
            if (p.x() >= r.from && p.x() <= r.to) top = std::max(top, p.y());
        }
    }
    if (!(top > 0) || top > 100) top = 100;
    const double yStep = niceStep(top, 5);
    view_->y->setRange(0, top * 1.05);
    view_->y->setTickInterval(yStep);
    view_->y->setLabelFormat(QStringLiteral("%.%1f").arg(decimalsFor(yStep)));
}

double ProfileChart::intensityAt(double mz) const {
    if (profile_.empty() || mz < profile_.front().x() || mz > profile_.back().x()) return 0;
    auto it = std::lower_bound(profile_.begin(), profile_.end(), mz,
                               [](const QPointF& p, double m) { return p.x() < m; });
    if (it == profile_.begin()) return it->y();
    const QPointF& b = *it;
    const QPointF& a = *(it - 1);
    if (b.x() == a.x()) return b.y();
    return a.y() + (b.y() - a.y()) * (mz - a.x()) / (b.x() - a.x());
}

QString ProfileChart::cursorText() const {
    return cursor_->text();
}

void ProfileChart::showCursorAt(double mz) {
    const MzRange r = visibleRange();
    const int decimals = std::clamp(decimalsFor(niceStep(r.to - r.from, 5)) + 3, 4, 7);
    cursor_->setText(
        QStringLiteral("m/z %1   %2 %").arg(number(mz, decimals), number(intensityAt(mz), 2)));
}

QString ProfileChart::csv() const {
    QString out = QStringLiteral("m/z,Intensität (%)\n");
    for (const QPointF& p : profile_) {
        out += number(p.x(), 6) + QLatin1Char(',') + number(p.y(), 6) + QLatin1Char('\n');
    }
    return out;
}

QImage ProfileChart::picture(qreal ratio) const {
    QImage image(view_->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int dotsPerMetre = qRound(kScreenDpi * ratio / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view_->render(&painter, QRectF(QPointF(0, 0), view_->size()), view_->viewport()->rect());
    return image;
}

QByteArray ProfileChart::svg() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(view_->size());
    generator.setViewBox(QRect(QPoint(0, 0), view_->size()));
    generator.setResolution(static_cast<int>(kScreenDpi));
    generator.setTitle(QStringLiteral("Molarix"));
    generator.setDescription(view_->chart()->title());
    {
        QPainter painter(&generator);
        view_->render(&painter, QRectF(QPointF(0, 0), view_->size()), view_->viewport()->rect());
    }
    return buffer.data();
}

void ProfileChart::saveFile(const QString& fileName) const {
    QByteArray bytes;
    const QString suffix = suffixOf(fileName);
    if (suffix == QLatin1String("svg")) {
        bytes = svg();
    } else if (suffix == QLatin1String("csv")) {
        bytes = csv().toUtf8();
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(picture(devicePixelRatioF()));
    }
    const QByteArray path = QFile::encodeName(fileName);
    writeFile(std::string(path.constData(), static_cast<std::size_t>(path.size())),
              bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void ProfileChart::copyImage() const {
    auto* data = new QMimeData;
    data->setImageData(picture(devicePixelRatioF()));
    data->setData(QStringLiteral("image/svg+xml"), svg());
    QGuiApplication::clipboard()->setMimeData(data);
}

void ProfileChart::saveAs(QWidget* dialogParent) {
    QString filter = kPngFilter;
    QString fileName = QFileDialog::getSaveFileName(
        dialogParent ? dialogParent : this, QStringLiteral("Profil speichern"), QDir::currentPath(),
        kPngFilter + QStringLiteral(";;") + kSvgFilter + QStringLiteral(";;") + kCsvFilter,
        &filter);
    if (fileName.isEmpty()) return;
    // A name without a known ending gets the ending of the chosen kind.
    const QString suffix = suffixOf(fileName);
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("csv")) {
        fileName += filter == kSvgFilter   ? QStringLiteral(".svg")
                    : filter == kCsvFilter ? QStringLiteral(".csv")
                                           : QStringLiteral(".png");
    }
    try {
        saveFile(fileName);
    } catch (const RunError& e) {
        showErrorBox(QString::fromUtf8(e.what()));
    }
}

void ProfileChart::showContextMenu(const QPoint& pos) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Ganzes Muster zeigen")), &QAction::triggered, this,
            &ProfileChart::showWholePattern);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Bild kopieren")), &QAction::triggered, this,
            &ProfileChart::copyImage);
    connect(menu.addAction(QStringLiteral("Speichern (PNG, SVG, CSV) …")), &QAction::triggered,
            this, [this] { saveAs(); });
    menu.exec(view_->viewport()->mapToGlobal(pos));
}

}  // namespace molarix
