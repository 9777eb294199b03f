#include "desktop/generator/hit_list_model.h"

#include <limits>

#include "desktop/widgets/qt_text.h"
#include "desktop/widgets/table_copy.h"

namespace molarix {

HitListModel::HitListModel(QObject* parent) : QAbstractTableModel(parent) {}

int HitListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // A view counts its rows in int; a list longer than that shows its first 2^31 - 1.
    const std::size_t n = hits_.size();
    return n > static_cast<std::size_t>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(n);
}

int HitListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant HitListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.column(), index.row());
    if (role == kCopyTextRole) return copyText(index.column(), index.row());
    return {};
}

QString HitListModel::text(int column, int row) const {
    if (column < 0 || column > 2 || row < 0) return {};
    const auto i = static_cast<std::size_t>(row);
    if (i >= hits_.size()) return {};
    switch (column) {
        case 0:
            return fromLatin1(hitMassText(hits_.masse(i)));
        case 1:
            return fromLatin1(hitDeviationText(hits_.masse(i), zielmasse_));
        default:
            return fromLatin1(formelaufbereiten(teile_, names_, hits_.counts(i), hits_.slotCount));
    }
}

QString HitListModel::copyText(int column, int row) const {
    QString t = text(column, row);
    if (column == 2) {
        // The formula as the comparison takes it over: ' C6  13C2 H12 ' gives "C6[13C]2H12",
        // a labelled isotope in the brackets that the extended formulas read it in.
        QString formula;
        for (const QString& part : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!part.front().isDigit()) {
                formula += part;
                continue;
            }
            qsizetype n = 0;
            while (n < part.size() && part[n].isDigit()) ++n;
            while (n < part.size() && part[n].isLetter()) ++n;
            formula += QLatin1Char('[') + part.left(n) + QLatin1Char(']') + part.mid(n);
        }
        return formula;
    }
    return copiedValue(t);
}

void HitListModel::showHits(Trefferliste hits, const Formelteile& teile, Real48 zielmasse,
                            const std::vector<std::string>& names) {
    beginResetModel();
    hits_ = std::move(hits);
    teile_ = teile;
    names_ = names;
    zielmasse_ = zielmasse;
    endResetModel();
}

void HitListModel::clear() {
    beginResetModel();
    hits_ = Trefferliste{};
    endResetModel();
}

}  // namespace molarix
