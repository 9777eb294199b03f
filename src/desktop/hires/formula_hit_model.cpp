#include "desktop/hires/formula_hit_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/number_text.h"
#include "engine/formula/hill_formula.h"

namespace molarix {

namespace {

QString fixed(long double x, int decimals) {
    return QString::fromStdString(formatFixed(x, 0, decimals));
}

// A deviation with its sign, so the column lines up on the decimal point: "+0.12", "-1.05".
QString signedFixed(long double x, int decimals) {
    const QString t = fixed(x, decimals);
    return t.startsWith(QLatin1Char('-')) ? t : QLatin1Char('+') + t;
}

}  // namespace

FormulaHitModel::FormulaHitModel(QObject* parent) : QAbstractTableModel(parent) {}

int FormulaHitModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_rows_.size());
}

int FormulaHitModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FormulaHitModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.column(), index.row());
    if (role == Qt::TextAlignmentRole) {
        return index.column() <= kIon ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant FormulaHitModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case kFormel:
            return QStringLiteral("Formel");
        case kIon:
            return QStringLiteral("Ion");
        case kMz:
            return QStringLiteral("m/z");
        case kDeltaPpm:
            return QStringLiteral("Δ ppm");
        case kDeltaMda:
            return QStringLiteral("Δ mDa");
        case kRdbe:
            return QStringLiteral("RDBE");
        case kScore:
            return QStringLiteral("Score");
        default:
            return {};
    }
}

void FormulaHitModel::showHits(AccurateHits hits, std::vector<std::optional<double>> scores,
                               std::shared_ptr<const PseTabelle> pse) {
    beginResetModel();
    hits_ = std::move(hits);
    scores_ = std::move(scores);
    pse_ = std::move(pse);
    sortRows();
    endResetModel();
}

void FormulaHitModel::clear() {
    beginResetModel();
    hits_.reset();
    scores_.clear();
    order_rows_.clear();
    endResetModel();
}

void FormulaHitModel::setOrder(Order order) {
    if (order == order_) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    order_ = order;
    sortRows();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FormulaHitModel::sortRows() {
    if (!hits_) {
        order_rows_.clear();
        return;
    }
    order_rows_ = orderByDeviation(*hits_);
    if (order_ == Order::score && !scores_.empty()) {
        std::stable_sort(
            order_rows_.begin(), order_rows_.end(), [this](std::size_t a, std::size_t b) {
                const double sa = scores_[a].value_or(-1), sb = scores_[b].value_or(-1);
                return sa > sb;
            });
    }
}

QString FormulaHitModel::formula(int row) const {
    if (!hits_ || row < 0 || row >= rowCount()) return {};
    return QString::fromLatin1(hillFormula(hits_->molecule(hitIndex(row)), *pse_));
}

QString FormulaHitModel::text(int column, int row) const {
    if (!hits_ || row < 0 || row >= rowCount()) return {};
    const std::size_t i = hitIndex(row);
    switch (column) {
        case kFormel:
            return formula(row);
        case kIon:
            return QString::fromLatin1(hillFormula(hits_->ion(i), *pse_));
        case kMz:
            return fixed(hits_->mz(i), 6);
        case kDeltaPpm:
            // Two decimals tell 0.1 ppm apart wherever the rounding falls.
            return signedFixed(hits_->deltaPpm(i), 2);
        case kDeltaMda:
            return signedFixed(hits_->hit(i).deltaMda, 4);
        case kRdbe: {
            const std::optional<long double> r = hits_->hit(i).rdbe;
            return r ? fixed(*r, 1) : QStringLiteral("–");
        }
        case kScore:
            if (scores_.empty()) return {};
            return scores_[i] ? fixed(*scores_[i], 1) : QStringLiteral("–");
        default:
            return {};
    }
}

}  // namespace molarix
