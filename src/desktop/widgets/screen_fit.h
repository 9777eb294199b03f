#pragma once
// Windows that open inside the screen. Every window has its fixed place and size; on a
// small screen, or one scaled up (QT_SCALE_FACTOR=2 on 1280 x 1024), that place may lie
// partly beyond the screen's edge, where the buttons at the bottom cannot be reached.

#include <QRect>

class QWidget;

namespace molarix {

// The window's frame moved the least distance that puts it inside area: a frame that fits
// where it is stays there; one wider or taller than the area is cut to the area's width or
// height and put at its left or top edge.
QRect fitInside(const QRect& frame, const QRect& area);

// Where a companion window goes that must not hide the window it accompanies (avoid): its
// frame where it is, when that lies inside area clear of avoid; else cut to fit the part of
// area right of avoid, or below it, when that part holds the minimum frame; else of the
// minimum frame's size in the area's bottom-right corner, away from where the fields of the
// window it accompanies begin.
QRect besideWindow(const QRect& frame, const QRect& avoid, const QRect& area,
                   const QSize& minimum);

// From now on, each time the window is shown it is moved (and, when its size may change,
// made smaller) to lie wholly inside the available area of its screen. Once the window
// manager has told the size of the frame, the window is fitted again with it.
void keepInsideScreen(QWidget* window);

}  // namespace molarix
