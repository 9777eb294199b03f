#include "isotopes/comparison_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "app/program_state.h"
#include "common/ui_fonts.h"
#include "common/ui_layout.h"

namespace molarix {

ComparisonPage::ComparisonPage(ProgramState& state, CompanionWindows& windows, QWidget* parent)
    : QWidget(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("TabSheet1"));
    Edit2 = place(new QLineEdit(this), "Edit2", 48, 8, 385, 22);
    Edit2->setFont(courierFont(8));
    Label8 = place(buddyLabel(new QLabel(QStringLiteral("&Formel"), this), Edit2), "Label8", 8, 12);

    // The form gives the grid five columns of width 46; start-up makes them six.
    StringGrid4 = place(new QTableWidget(22, 5, this), "StringGrid4", 48, 67, 238, 293);
    StringGrid4->horizontalHeader()->hide();
    StringGrid4->verticalHeader()->hide();
    StringGrid4->horizontalHeader()->setDefaultSectionSize(46);
    StringGrid4->horizontalHeader()->setMinimumSectionSize(10);
    StringGrid4->verticalHeader()->setMinimumSectionSize(12);
    StringGrid4->verticalHeader()->setDefaultSectionSize(12);
    StringGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid4->setFont(courierFont(6));

    Masse = place(new QLabel(QStringLiteral("Masse"), this), "Masse", 302, 64);
    Label9 = place(new QLabel(QStringLiteral("Häufigkeit"), this), "Label9", 374, 64);
    Edit3 = place(new QLineEdit(this), "Edit3", 302, 82, 44, 21);
    Edit4 = place(new QLineEdit(this), "Edit4", 376, 81, 55, 21);
    Button3 = place(new QPushButton(QStringLiteral("&Hinzufügen"), this), "Button3", 302, 105, 64, 19);
    Button4 = place(new QPushButton(QStringLiteral("&Entfernen"), this), "Button4", 369, 105, 64, 19);
    ListBox2 = place(new QListWidget(this), "ListBox2", 301, 128, 131, 233);
    ListBox2->setFont(courierFont(8));

    chainTabOrder({Edit2, Edit3, Edit4, Button3, StringGrid4, ListBox2, Button4});
}

void ComparisonPage::setGridColumns() {
    StringGrid4->setColumnCount(6);
    const int widths[6] = {28, 42, 36, 42, 36, 40};
    for (int c = 0; c < 6; ++c) StringGrid4->setColumnWidth(c, widths[c]);
}

}  // namespace molarix
