#pragma once
// The rows of the Fragment page's hit list: mass, deviation and formula of each hit. The
// texts are made when the view asks for a row, so a list of millions of hits costs no more
// than the hits themselves and scrolls like a short one.

#include <QAbstractTableModel>
#include <QString>
#include <array>

#include "formula/formula_scanner.h"
#include "generator/candidate_search.h"

namespace molarix {

class HitListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit HitListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The text of cell (column, row); empty outside the list.
    QString text(int column, int row) const;

    // Shows the hits, their formulas named after the composition entries and their
    // deviations taken from zielmasse, both as they are now. Without hits the list keeps
    // one row with the texts its first row showed before.
    void showHits(Trefferliste hits, const Formelteile& teile, Real48 zielmasse);

  private:
    Trefferliste hits_;
    Formelteile teile_;
    Real48 zielmasse_;
    std::array<QString, 3> keptRow_;  // the only row when there are no hits
};

}  // namespace molarix
