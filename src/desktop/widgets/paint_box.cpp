#include "widgets/paint_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace molarix {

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
        if (n > 0) painter.fillRect(line.x1, static_cast<int>(y), 1, static_cast<int>(n), colour);
    } else if (line.y1 == line.y2) {
        auto [x, n] = clip(span(line.x1, line.x2), painter.device()->width());
        if (n > 0) painter.fillRect(static_cast<int>(x), line.y1, static_cast<int>(n), 1, colour);
    } else {
        painter.setPen(QPen(colour, 1));
        painter.drawLine(line.x1, line.y1, line.x2, line.y2);
    }
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawn_.clear();
    if (white_ || !producer_) return;
    drawn_ = producer_(width(), height());
    for (const PlotLine& line : drawn_) drawLine(painter, line);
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
