#pragma once
// Texts that must be shown whole in the pixel sizes the layout gives their controls. The
// fixed-pitch face at the layout's point size is wider on Linux than the controls were
// drawn for; where a control cannot hold its longest text, the face steps down a pixel at a
// time until the text fits, so the layout keeps its arrangement.

class QAbstractScrollArea;
class QString;
class QWidget;

namespace molarix {

// The pixels a cell or a list line takes for the text in the view's font: the text, the
// margins the view keeps on both sides, and the grid line.
int cellWidthFor(const QWidget* view, const QString& text);

// Sets the view's font to the largest pixel size, no larger than its own, in which a line of
// `chars` characters fits beside the vertical scroll bar.
void fitFixedPitch(QAbstractScrollArea* view, int chars);

}  // namespace molarix
