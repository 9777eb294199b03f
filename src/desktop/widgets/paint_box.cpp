#include "desktop/widgets/paint_box.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "desktop/widgets/molarix_application.h"
#include "desktop/widgets/ui_fonts.h"
#include "engine/core/file_io.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"

namespace molarix {

namespace {

// The screen's pixel size, for pictures whose physical size should match the screen's.
constexpr qreal kScreenDpi = 96.0;

const QString kPngFilter = QStringLiteral("PNG-Bild (*.png)");
const QString kSvgFilter = QStringLiteral("SVG-Grafik (*.svg)");

bool isSvgName(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
}

// Writes the bytes as the file's whole content. An error is a run-time error with the
// system's file message, as for the element data file; a file left half written goes.
void writeFile(const QString& fileName, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(fileName);
    molarix::writeFile(std::string(path.constData(), static_cast<std::size_t>(path.size())),
                       bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The captions' face, sized in pixels so that it keeps its size on a picture of any density.
QFont captionFont() {
    QFont f = sansFont();
    f.setPixelSize(11);
    return f;
}

// A mass under its bar: "101" for a whole one, "180.063" otherwise.
QString massLabel(long double m) {
    if (m == std::floor(m)) return QString::fromStdString(formatFixed(m, 0, 0));
    return QString::fromStdString(formatFixed(m, 0, 3));
}

constexpr int kGap = 6;   // between the plot, the labels and the picture's edge
constexpr int kTick = 4;  // the scale's ticks
const int kPercents[] = {0, 25, 50, 75, 100};

bool hasScale(const PlotCaption& c) {
    return !c.scale.marks.empty() && c.scale.fullHeight > 0;
}

}  // namespace

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    // The box paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::redraw() {
    repaint();
}

void PaintBox::paintWhite() {
    white_ = true;
    repaint();
    white_ = false;
}

void PaintBox::drawLine(QPainter& painter, const PlotLine& line) {
    const QColor colour(line.colour.r, line.colour.g, line.colour.b);
    const bool vector = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::SVG;
    // A vector line runs through the middle of the pixels the picture would fill, with
    // flat ends, so that it covers exactly those pixels at the box's own size.
    const QPen pen(colour, 1, Qt::SolidLine, Qt::FlatCap);
    // The program's lines are horizontal or vertical: they are filled pixel by pixel,
    // start included, end excluded. 64-bit arithmetic, since the ends may lie far
    // outside the box.
    auto span = [](long long from, long long to) {
        // The pixels from `from` towards `to`, without `to`: [lo, lo + count).
        return from <= to ? std::pair{from, to - from} : std::pair{to + 1, from - to};
    };
    auto clip = [](std::pair<long long, long long> s, long long size) {
        const long long lo = std::max(s.first, -1LL);
        const long long hi = std::min(s.first + s.second, size + 1);
        return std::pair{lo, std::max(hi - lo, 0LL)};
    };
    if (line.x1 == line.x2) {
        auto [y, n] = clip(span(line.y1, line.y2), painter.device()->height());
        if (n <= 0) return;
        if (vector) {
            painter.setPen(pen);
            painter.drawLine(QLineF(line.x1 + 0.5, static_cast<qreal>(y), line.x1 + 0.5,
                                    static_cast<qreal>(y + n)));
        } else {
            painter.fillRect(line.x1, static_cast<int>(y), 1, static_cast<int>(n), colour);
        }
    } else if (line.y1 == line.y2) {
        auto [x, n] = clip(span(line.x1, line.x2), painter.device()->width());
        if (n <= 0) return;
        if (vector) {
            painter.setPen(pen);
            painter.drawLine(QLineF(static_cast<qreal>(x), line.y1 + 0.5, static_cast<qreal>(x + n),
                                    line.y1 + 0.5));
        } else {
            painter.fillRect(static_cast<int>(x), line.y1, static_cast<int>(n), 1, colour);
        }
    } else {
        painter.setPen(QPen(colour, 1));
        painter.drawLine(line.x1, line.y1, line.x2, line.y2);
    }
}

std::vector<PlotLine> PaintBox::paintPlot(QPainter& painter, QSize size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (!producer_) return {};
    std::vector<PlotLine> lines = producer_(size.width(), size.height());
    for (const PlotLine& line : lines) drawLine(painter, line);
    return lines;
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (white_) {
        painter.fillRect(rect(), Qt::white);
        drawn_.clear();
        return;
    }
    drawn_ = paintPlot(painter, size());
}

QImage PaintBox::picture(qreal ratio) const {
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // The picture keeps the box's physical size on the screen it came from.
    const int dotsPerMetre = qRound(kScreenDpi * ratio / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    paintPlot(painter, size());
    return image;
}

PaintBox::Framing PaintBox::framing() const {
    Framing f;
    f.size = size();
    if (!caption_) return f;
    f.caption = caption_(width(), height());
    const QFontMetrics fm(captionFont());
    const int line = fm.height();
    int top = kGap;
    int titleWidth = 0;
    for (const QString& t : {f.caption.title, f.caption.key}) {
        if (t.isEmpty()) continue;
        top += line;
        titleWidth = std::max(titleWidth, fm.horizontalAdvance(t));
    }
    int left = kGap;
    int bottom = kGap;
    if (hasScale(f.caption)) {
        // The scale's title (turned upright), its numbers and ticks on the left; the masses
        // (turned upright) and their title below.
        left += line + kGap + fm.horizontalAdvance(QStringLiteral("100")) + 2 + kTick;
        int widest = 0;
        for (const PlotScale::Mark& m : f.caption.scale.marks) {
            widest = std::max(widest, fm.horizontalAdvance(massLabel(m.masse)));
        }
        bottom += widest + kGap + line + kGap;
    }
    f.plot = QPoint(left, top + kGap);
    f.size = QSize(std::max(left + width() + kGap, titleWidth + 2 * kGap),
                   f.plot.y() + height() + bottom);
    return f;
}

void PaintBox::paintFramed(QPainter& painter, const Framing& f) const {
    painter.fillRect(QRect(QPoint(0, 0), f.size), Qt::white);
    painter.save();
    painter.translate(f.plot);
    painter.setClipRect(QRect(QPoint(0, 0), size()));
    paintPlot(painter, size());
    painter.restore();
    if (!caption_) return;

    const PlotCaption& c = f.caption;
    painter.setFont(captionFont());
    painter.setPen(Qt::black);
    const QFontMetrics fm(captionFont());
    const int line = fm.height();
    int y = kGap;
    for (const QString& t : {c.title, c.key}) {
        if (t.isEmpty()) continue;
        painter.drawText(QRect(0, y, f.size.width(), line), Qt::AlignCenter, t);
        y += line;
    }
    if (!hasScale(c)) return;

    // The relative abundance: a tick and its number every 25 % of a full bar.
    const int axisX = f.plot.x() - 2;
    const int foot = f.plot.y() + c.scale.baseline;
    const int full = foot - c.scale.fullHeight;
    painter.drawLine(axisX, foot, axisX, full);
    const int numberWidth = fm.horizontalAdvance(QStringLiteral("100"));
    for (int percent : kPercents) {
        const int ty = foot - static_cast<int>(std::lround(c.scale.fullHeight * percent / 100.0));
        painter.drawLine(axisX - kTick, ty, axisX, ty);
        painter.drawText(QRect(axisX - kTick - 2 - numberWidth, ty - line / 2, numberWidth, line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(percent));
    }
    const QString abundance = QStringLiteral("rel. Häufigkeit (%)");
    const int titleLength = fm.horizontalAdvance(abundance);
    painter.save();
    painter.translate(kGap, (foot + full) / 2);
    painter.rotate(-90);
    painter.drawText(QRect(-titleLength / 2, 0, titleLength, line), Qt::AlignCenter, abundance);
    painter.restore();

    // The masses, upright under their bars; a label that would run into the one before it
    // is left out.
    const int labelTop = f.plot.y() + height() + kGap;
    int widest = 0;
    for (const PlotScale::Mark& m : c.scale.marks) {
        widest = std::max(widest, fm.horizontalAdvance(massLabel(m.masse)));
    }
    int lastX = 0;
    bool first = true;
    for (const PlotScale::Mark& m : c.scale.marks) {
        const int x = f.plot.x() + m.x;
        if (m.masse <= 0 || m.x < 0 || m.x >= width() || (!first && x - lastX < line)) continue;
        painter.save();
        painter.translate(x - line / 2, labelTop);
        painter.rotate(-90);
        painter.drawText(QRect(-widest, 0, widest, line), Qt::AlignRight | Qt::AlignVCenter,
                         massLabel(m.masse));
        painter.restore();
        lastX = x;
        first = false;
    }
    painter.drawText(QRect(f.plot.x(), labelTop + widest + kGap, width(), line), Qt::AlignCenter,
                     QStringLiteral("Masse"));
}

QImage PaintBox::exportedPicture(qreal ratio) const {
    if (!caption_) return picture(ratio);
    const Framing f = framing();
    QImage image(f.size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int dotsPerMetre = qRound(kScreenDpi * ratio / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    paintFramed(painter, f);
    return image;
}

QByteArray PaintBox::exportedSvg() const {
    if (!caption_) return svg();
    const Framing f = framing();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(f.size);
    generator.setViewBox(QRect(QPoint(0, 0), f.size));
    generator.setResolution(static_cast<int>(kScreenDpi));
    generator.setTitle(QStringLiteral("Molarix"));
    generator.setDescription(f.caption.title.isEmpty() ? window()->windowTitle() : f.caption.title);
    {
        QPainter painter(&generator);
        paintFramed(painter, f);
    }
    return buffer.data();
}

QByteArray PaintBox::svg() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size());
    generator.setViewBox(QRect(QPoint(0, 0), size()));
    generator.setResolution(static_cast<int>(kScreenDpi));
    generator.setTitle(QStringLiteral("Molarix"));
    generator.setDescription(window()->windowTitle());
    {
        QPainter painter(&generator);
        paintPlot(painter, size());
    }
    return buffer.data();
}

void PaintBox::saveImage(const QString& fileName) const {
    QByteArray bytes;
    if (isSvgName(fileName)) {
        bytes = exportedSvg();
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(exportedPicture(devicePixelRatioF()));
    }
    writeFile(fileName, bytes);
}

void PaintBox::copyImage() const {
    auto* data = new QMimeData;
    data->setImageData(exportedPicture(devicePixelRatioF()));
    data->setData(QStringLiteral("image/svg+xml"), exportedSvg());
    QGuiApplication::clipboard()->setMimeData(data);
}

void PaintBox::saveImageAs() {
    QString filter = kPngFilter;
    QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("Bild speichern"), QDir::currentPath(),
                                     kPngFilter + QStringLiteral(";;") + kSvgFilter, &filter);
    if (fileName.isEmpty()) return;
    // A name without ".png" or ".svg" gets the ending of the chosen kind.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        fileName += filter == kSvgFilter ? QStringLiteral(".svg") : QStringLiteral(".png");
    }
    try {
        saveImage(fileName);
    } catch (const RunError& e) {
        showErrorBox(QString::fromUtf8(e.what()));
    }
}

void PaintBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Bild kopieren")), &QAction::triggered, this,
            &PaintBox::copyImage);
    connect(menu.addAction(QStringLiteral("Bild speichern …")), &QAction::triggered, this,
            &PaintBox::saveImageAs);
    menu.exec(event->globalPos());
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit clicked();
}

}  // namespace molarix
