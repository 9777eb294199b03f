#include "reaction/reaction_page.h"

#include <QLabel>
#include <QLineEdit>

#include "app/program_state.h"
#include "common/ui_fonts.h"
#include "common/ui_layout.h"

namespace molarix {

ReactionPage::ReactionPage(ProgramState& state, CompanionWindows& windows, QWidget* parent)
    : QWidget(parent), state_(state), windows_(windows) {
    setObjectName(QStringLiteral("TabSheet3"));
    setFont(sansFont(8));
    Label13 = place(new QLabel(QStringLiteral("Reaktionsplaner"), this), "Label13", 48, 24);
    QFont title = sansFont(12);
    title.setUnderline(true);
    Label13->setFont(title);
    Label13->adjustSize();
    Label12 = place(new QLabel(QStringLiteral("&Ausbeute:"), this), "Label12", 403, 64);

    auto line = [this](const char* name, int y, int width) {
        return place(new QLineEdit(this), name, 52, y, width, 21);
    };
    auto yield = [this](const char* name, int y) {
        return place(new QLineEdit(QStringLiteral("1"), this), name, 412, y, 37, 21);
    };
    Edit5 = line("Edit5", 63, 345);
    Edit6 = line("Edit6", 104, 347);
    yield2 = yield("yield2", 104);
    Edit8 = line("Edit8", 144, 347);
    yield3 = yield("yield3", 144);
    Edit9 = line("Edit9", 184, 347);
    yield4 = yield("yield4", 184);
    Edit10 = line("Edit10", 224, 347);
    yield5 = yield("yield5", 224);
    Edit7 = place(new QLineEdit(QStringLiteral("0"), this), "Edit7", 412, 301, 37, 21);
    // "&Ausbeute:" has an accelerator but no field of its own: it leads to the first yield.
    Label12->setBuddy(yield2);

    Label10 = place(buddyLabel(new QLabel(QStringLiteral("&Edukte"), this), Edit5), "Label10", 3, 66);
    Label11 = place(buddyLabel(new QLabel(QStringLiteral("Stufe &1"), this), Edit6), "Label11", 3, 107);
    Label15 = place(buddyLabel(new QLabel(QStringLiteral("Stufe &2"), this), Edit8), "Label15", 3, 147);
    Label16 = place(buddyLabel(new QLabel(QStringLiteral("Stufe &3"), this), Edit9), "Label16", 3, 187);
    Label17 = place(buddyLabel(new QLabel(QStringLiteral("Stufe &4"), this), Edit10), "Label17", 3, 227);
    Label14 =
        place(buddyLabel(new QLabel(QStringLiteral("a&kt. Pos.:"), this), Edit7), "Label14", 353, 304);

    chainTabOrder({Edit5, Edit6, Edit8, Edit9, Edit10, yield2, yield3, yield4, yield5, Edit7});
}

}  // namespace molarix
