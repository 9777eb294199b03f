#pragma once
// A table whose cells are made when the view asks for them: a list of a million
// isotopologues costs no more than the isotopologues themselves and scrolls like a short
// one. The page hands it the number of rows and a function that gives a cell's text.

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

namespace molarix {

class LazyTableModel : public QAbstractTableModel {
  public:
    // The text of cell (row, column), and optionally any other role of it (a colour, a
    // tooltip); a role the function leaves alone gives an invalid QVariant.
    using CellText = std::function<QString(int row, int column)>;
    using CellRole = std::function<QVariant(int row, int column, int role)>;

    // headings: one per column; rightAligned: the columns of numbers.
    LazyTableModel(QStringList headings, QList<int> rightAligned, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows rows rows whose cells text gives; what the view showed before goes.
    void show(int rows, CellText text, CellRole other = {});
    void clear();

  private:
    QStringList headings_;
    QList<int> rightAligned_;
    int rows_ = 0;
    CellText text_;
    CellRole other_;
};

}  // namespace molarix
