#include "formula/molecule_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTableWidget>

#include "app/program_state.h"
#include "common/ui_fonts.h"
#include "common/ui_layout.h"

namespace molarix {

MoleculePage::MoleculePage(ProgramState& state, CompanionWindows& windows, QWidget* parent)
    : QWidget(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("Molekel"));
    Edit1 = place(new QLineEdit(this), "Edit1", 48, 8, 385, 22);
    Edit1->setFont(courierFont(8));
    Label7 = place(buddyLabel(new QLabel(QStringLiteral("&Formel"), this), Edit1), "Label7", 8, 12);

    Label1 = place(new QLabel(QString(123, QLatin1Char(' ')), this), "Label1", 50, 40, 383, 14);
    Label1->setFont(courierFont(8));

    MassPeak = place(new QScrollArea(this), "MassPeak", 48, 64, 185, 169);
    MassPeak->setBackgroundRole(QPalette::Base);
    ShowMassPeak = new QWidget;
    ShowMassPeak->setObjectName(QStringLiteral("ShowMassPeak"));
    MassPeak->setWidget(ShowMassPeak);
    MassPeak->setWidgetResizable(true);

    Peak_Box = place(new QListWidget(this), "Peak_Box", 256, 64, 177, 169);
    Peak_Box->setFont(courierFont(8));

    Panel1 = place(new QLabel(QStringLiteral("Elementaranalüge"), this), "Panel1", 48, 247, 385, 25);
    Panel1->setFont(sansFont(10));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    StringGrid3 = place(new QTableWidget(4, 9, this), "StringGrid3", 48, 281, 385, 81);
    StringGrid3->horizontalHeader()->hide();
    StringGrid3->verticalHeader()->hide();
    StringGrid3->verticalHeader()->setDefaultSectionSize(15);
    StringGrid3->verticalHeader()->setMinimumSectionSize(15);
    StringGrid3->setShowGrid(false);
    StringGrid3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid3->setFont(courierFont(8));

    chainTabOrder({Edit1, Peak_Box, MassPeak, Panel1, StringGrid3});
}

}  // namespace molarix
