#include "desktop/widgets/fit_text.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QStyle>

namespace molarix {

namespace {

// The blank the item views leave on each side of a cell's text.
int textMargin(const QWidget* view) {
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

}  // namespace

int cellWidthFor(const QWidget* view, const QString& text) {
    return view->fontMetrics().horizontalAdvance(text) + 2 * textMargin(view) + 1;
}

void fitFixedPitch(QAbstractScrollArea* view, int chars) {
    const int room = view->width() - 2 * view->frameWidth() -
                     view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) -
                     2 * textMargin(view) - 1;
    QFont font = view->font();
    const QString line(chars, QLatin1Char('0'));
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > 6 && QFontMetrics(font).horizontalAdvance(line) > room) {
        font.setPixelSize(--pixels);
    }
    view->setFont(font);
}

}  // namespace molarix
