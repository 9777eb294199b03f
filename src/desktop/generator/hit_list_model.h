#pragma once
// The rows of the Fragment page's hit list: mass, deviation and formula of each hit. The
// texts are made when the view asks for a row, so a list of millions of hits costs no more
// than the hits themselves and scrolls like a short one.

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "engine/formula/formula_scanner.h"
#include "engine/generator/candidate_search.h"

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
    // Its value as copied: the mass and the deviation without the " : " after them, the
    // formula without blanks.
    QString copyText(int column, int row) const;

    // Shows the hits, their formulas named after the composition entries (after names
    // where given: "13C" for a labelled isotope) and their deviations taken from zielmasse,
    // both as they are now. Without hits the list is empty: nothing of an earlier search
    // stays under a new target.
    void showHits(Trefferliste hits, const Formelteile& teile, Real48 zielmasse,
                  const std::vector<std::string>& names = {});
    // No hits at all, as after a search that was stopped.
    void clear();

  private:
    Trefferliste hits_;
    Formelteile teile_;
    std::vector<std::string> names_;
    Real48 zielmasse_;
};

}  // namespace molarix
