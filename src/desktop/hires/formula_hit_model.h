#pragma once
// The hits of the accurate-mass formula search, one row each: the molecule's formula in Hill
// order, the ion's formula, its m/z, the deviation from the target in ppm and in mDa, the
// molecule's RDBE and, when observed peaks were given, the isotope-pattern score. The model
// keeps the hits as their counts and makes a row's texts when the view asks for them, so a
// list of a million hits costs little more than the counts.

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/generator/accurate_search.h"

namespace molarix {

class FormulaHitModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kFormel, kIon, kMz, kDeltaPpm, kDeltaMda, kRdbe, kScore, kColumnCount };
    // By |Δ ppm| rising, or by score falling (a hit without a score last, ties by |Δ ppm|).
    enum class Order { deviation, score };

    explicit FormulaHitModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows the hits under the table they were searched with. scores is empty when no
    // observed peaks were given, else one per hit in the order found (nothing for a hit
    // whose pattern could not be computed). The rows come in the order set last.
    void showHits(AccurateHits hits, std::vector<std::optional<double>> scores,
                  std::shared_ptr<const PseTabelle> pse);
    void clear();

    void setOrder(Order order);
    Order order() const { return order_; }
    bool hasScores() const { return !scores_.empty(); }

    // The molecule's formula of a row as the formula field takes it: "C8H10N4O2",
    // "C7[13C]H10N4O2".
    QString formula(int row) const;
    // The cell's text as shown; empty outside the list.
    QString text(int column, int row) const;
    // The hit of a row: its index in the order found.
    std::size_t hitIndex(int row) const { return order_rows_[static_cast<std::size_t>(row)]; }

  private:
    void sortRows();

    std::optional<AccurateHits> hits_;
    std::vector<std::optional<double>> scores_;
    std::shared_ptr<const PseTabelle> pse_;
    std::vector<std::size_t> order_rows_;
    Order order_ = Order::deviation;
};

}  // namespace molarix
