#pragma once
// The bridge between the engine's Latin-1 texts and Qt, and the (column, row) cell access
// the program uses for every string grid.

#include <QString>
#include <string>

class QTableWidget;

namespace molarix {

// Data texts (formulas, symbols, number texts) are 8-bit Latin-1.
inline QString fromLatin1(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string toLatin1(const QString& s) {
    return s.toLatin1().toStdString();
}
// Messages of run-time errors are UTF-8.
inline QString fromMessage(const char* s) {
    return QString::fromUtf8(s);
}

// Grid cells addressed as (column, row).
void setCell(QTableWidget* grid, int col, int row, const QString& text);
QString cell(const QTableWidget* grid, int col, int row);

}  // namespace molarix
