#include "desktop/widgets/qt_text.h"

#include <QTableWidget>

namespace molarix {

void setCell(QTableWidget* grid, int col, int row, const QString& text) {
    QTableWidgetItem* item = grid->item(row, col);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, col, item);
    }
    item->setText(text);
}

QString cell(const QTableWidget* grid, int col, int row) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

}  // namespace molarix
