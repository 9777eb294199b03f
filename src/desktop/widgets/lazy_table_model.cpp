#include "desktop/widgets/lazy_table_model.h"

namespace molarix {

LazyTableModel::LazyTableModel(QStringList headings, QList<int> rightAligned, QObject* parent)
    : QAbstractTableModel(parent),
      headings_(std::move(headings)),
      rightAligned_(std::move(rightAligned)) {}

int LazyTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int LazyTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant LazyTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= headings_.size()) return {};
    if (role == Qt::DisplayRole) return text_ ? text_(index.row(), index.column()) : QString();
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (rightAligned_.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    }
    return other_ ? other_(index.row(), index.column(), role) : QVariant();
}

QVariant LazyTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < headings_.size()) {
        return headings_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void LazyTableModel::show(int rows, CellText text, CellRole other) {
    beginResetModel();
    rows_ = rows;
    text_ = std::move(text);
    other_ = std::move(other);
    endResetModel();
}

void LazyTableModel::clear() {
    show(0, {}, {});
}

}  // namespace molarix
