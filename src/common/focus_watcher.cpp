#include "common/focus_watcher.h"

#include <QApplication>
#include <QWidget>

namespace molarix {

namespace {
bool inside(QWidget* w, QWidget* container) {
    return w && container && (w == container || container->isAncestorOf(w));
}
}  // namespace

FocusWatcher::FocusWatcher(QObject* parent) : QObject(parent) {
    connect(qApp, &QApplication::focusChanged, this, &FocusWatcher::focusChanged);
}

void FocusWatcher::watch(QWidget* container, std::function<void()> enter,
                         std::function<void()> leave) {
    watched_.push_back({container, std::move(enter), std::move(leave)});
}

void FocusWatcher::focusChanged(QWidget* old, QWidget* now) {
    // Leaving events first (innermost first), then entering events (outermost first),
    // as the focus travels out of one container and into the next.
    std::vector<const Watched*> leaving, entering;
    for (const Watched& w : watched_) {
        const bool wasIn = inside(old, w.container);
        const bool isIn = inside(now, w.container);
        if (wasIn && !isIn && w.leave) leaving.push_back(&w);
        if (!wasIn && isIn && w.enter) entering.push_back(&w);
    }
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->leave();
    for (const Watched* w : entering) w->enter();
}

}  // namespace molarix
