#include "desktop/elements/picker_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "desktop/elements/element_page.h"
#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"

namespace molarix {

namespace {

// The captions as the user reads them, without the table's leading blank; iodine is "J".
const char* const kSymbols[104] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "J",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};

// Rows: periods 1 to 7, then the lanthanides and the actinides below the table.
constexpr int kRowTop[9] = {27, 46, 66, 85, 104, 124, 143, 182, 202};
// Groups 1 to 18.
constexpr int kGroupLeft[19] = {0,   9,   28,  48,  67,  87,  106, 126, 145, 164,
                                184, 203, 223, 242, 262, 281, 301, 320, 339};

struct Place {
    int row;    // 0..8, index into kRowTop
    int group;  // 1..18
};

// Where element z stands. La and Ac stand in group 3; the 14 elements after each of them
// form the two rows below, from the column of group 4 to that of group 17.
Place placeOf(int z) {
    // Periods 2 and 3: groups 1 and 2, then 13 to 18.
    auto shortPeriod = [](int row, int first, int z) {
        const int k = z - first;
        return Place{row, k < 2 ? k + 1 : k + 11};
    };
    if (z == 1) return {0, 1};
    if (z == 2) return {0, 18};
    if (z <= 10) return shortPeriod(1, 3, z);
    if (z <= 18) return shortPeriod(2, 11, z);
    if (z <= 36) return {3, z - 18};
    if (z <= 54) return {4, z - 36};
    if (z <= 57) return {5, z - 54};
    if (z <= 71) return {7, z - 58 + 4};
    if (z <= 86) return {5, z - 68};
    if (z <= 89) return {6, z - 86};
    return {8, z - 90 + 4};
}

}  // namespace

PickerWindow::PickerWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Periodensystem der Elemente"));
    // No close box: only leaving the "&PSE" page hides the picker. The picker comes up
    // while the user works in the page's fields and is used with the mouse: it never takes
    // the keyboard from the fields, neither when it appears nor when it is clicked.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    move(579, 109);
    setFixedSize(370, 235);
    setFont(sansFont(8));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, 370, 235);

    Label1 = place(new QLabel(QStringLiteral("Periodensystem der chemischen Elemente"), panel),
                   "Label1", 57, 15);
    Label1->setFont(sansFont(10));
    Label1->adjustSize();

    const QFont buttonFont = sansFont(6);
    for (int z = 1; z <= 103; ++z) {
        const Place p = placeOf(z);
        const int height = p.row == 4 ? 22 : 21;
        auto* b = new QPushButton(QString::fromLatin1(kSymbols[z]), panel);
        place(b, QStringLiteral("Button%1").arg(z).toLatin1().constData(), kGroupLeft[p.group],
              kRowTop[p.row], 21, height);
        b->setFont(buttonFont);
        connect(b, &QPushButton::clicked, this, [this, b] { Button1Click(b); });
        Button[static_cast<std::size_t>(z)] = b;
    }
}

void PickerWindow::Button1Click(QPushButton* sender) {
    emit symbolChosen(sender->text().left(2));
}

void PickerWindow::closeEvent(QCloseEvent* event) {
    // The program itself only ever hides the window.
    event->ignore();
}

}  // namespace molarix
