#include "generator/fragment_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/program_state.h"
#include "common/qt_text.h"
#include "common/ui_fonts.h"
#include "common/ui_layout.h"

namespace molarix {

FragmentPage::FragmentPage(ProgramState& state, CompanionWindows& windows, QWidget* parent)
    : QWidget(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("TabSheet4"));
    Edit11 = place(new QLineEdit(this), "Edit11", 48, 8, 385, 22);
    Edit11->setFont(courierFont(8));
    Label18 = place(buddyLabel(new QLabel(QStringLiteral("&Formel"), this), Edit11), "Label18", 8, 12);
    Edit12 = place(new QLineEdit(this), "Edit12", 48, 45, 56, 21);
    Label19 = place(buddyLabel(new QLabel(QStringLiteral("&Masse"), this), Edit12), "Label19", 8, 49);
    // A little right of the form's 162 so that the label "&Toleranz:" never runs into it.
    Edit13 = place(new QLineEdit(this), "Edit13", 170, 45, 57, 21);
    Label20 =
        place(buddyLabel(new QLabel(QStringLiteral("&Toleranz:"), this), Edit13), "Label20", 114, 49);
    Button5 = place(new QPushButton(QStringLiteral("&Rechne"), this), "Button5", 354, 43, 79, 25);

    StringGrid1 = place(new QTableWidget(15, 3, this), "StringGrid1", 48, 85, 171, 282);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(50);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFont(courierFont(8));

    StringGrid2 = place(new QTableWidget(0, 3, this), "StringGrid2", 230, 85, 203, 282);
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->horizontalHeader()->setDefaultSectionSize(200);
    StringGrid2->verticalHeader()->setDefaultSectionSize(13);
    StringGrid2->verticalHeader()->setMinimumSectionSize(13);
    StringGrid2->setShowGrid(false);
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid2->setFont(courierFont(8));

    chainTabOrder({Edit11, Edit12, Edit13, StringGrid1, Button5, StringGrid2});
}

void FragmentPage::setGridHeadings() {
    setCell(StringGrid1, 0, 0, QStringLiteral("Element"));
    setCell(StringGrid1, 1, 0, QStringLiteral(" von "));
    setCell(StringGrid1, 2, 0, QStringLiteral(" bis"));
}

void FragmentPage::PageControl1Enter() {
    StringGrid2->setColumnWidth(0, 80);
    StringGrid2->setColumnWidth(1, 60);
}

}  // namespace molarix
