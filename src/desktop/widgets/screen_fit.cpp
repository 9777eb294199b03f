#include "desktop/widgets/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace molarix {

QRect fitInside(const QRect& frame, const QRect& area) {
    if (area.isEmpty()) return frame;
    const int w = std::min(frame.width(), area.width());
    const int h = std::min(frame.height(), area.height());
    const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - w);
    const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - h);
    return {x, y, w, h};
}

QRect besideWindow(const QRect& frame, const QRect& avoid, const QRect& area,
                   const QSize& minimum) {
    if (area.isEmpty()) return frame;
    if (area.contains(frame) && !frame.intersects(avoid)) return frame;
    const QRect right(QPoint(avoid.right() + 1, area.top()), area.bottomRight());
    const QRect below(QPoint(area.left(), avoid.bottom() + 1), area.bottomRight());
    for (const QRect& part : {right, below}) {
        if (part.width() >= minimum.width() && part.height() >= minimum.height()) {
            // As near its own place as the part allows.
            return fitInside(frame, part);
        }
    }
    const QSize size = minimum.boundedTo(area.size());
    return {area.right() + 1 - size.width(), area.bottom() + 1 - size.height(), size.width(),
            size.height()};
}

namespace {

QMargins frameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Fits the window with the frame margins known now.
void fitWindow(QWidget* window) {
    const QMargins m = frameMargins(window);
    const QRect frame(window->pos(),
                      window->size().grownBy(m));  // pos() is where the frame begins
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QRect fitted = fitInside(frame, screen->availableGeometry());
    if (fitted == frame) return;
    const QSize client = fitted.size().shrunkBy(m);
    if (client != window->size() && window->minimumSize() != window->maximumSize()) {
        window->resize(client.expandedTo(window->minimumSize()));
    }
    window->move(fitted.topLeft());
}

class ScreenFit : public QObject {
  public:
    explicit ScreenFit(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
            case QEvent::Show:
                margins_ = frameMargins(window_);
                settling_ = margins_.isNull();
                fitWindow(window_);
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Paint:
                // The frame is known only after the window manager has put the window
                // into it, at the latest when it is first painted: fitted again once, with
                // the frame's real size. Later moves are the user's.
                if (settling_ && window_->isVisible()) {
                    const QMargins m = frameMargins(window_);
                    if (!m.isNull()) {
                        settling_ = false;
                        if (m != margins_) {
                            margins_ = m;
                            fitWindow(window_);
                        }
                    }
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    QWidget* window_;
    QMargins margins_;       // the frame as last fitted
    bool settling_ = false;  // shown, and the frame not yet known
};

}  // namespace

void keepInsideScreen(QWidget* window) {
    new ScreenFit(window);
}

}  // namespace molarix
