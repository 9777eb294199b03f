#include "elements/missing_data_window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "widgets/qt_text.h"
#include "widgets/ui_fonts.h"
#include "widgets/ui_layout.h"

namespace molarix {

TForm7::TForm7(QWidget* parent) : MessageWindow("Form7", QStringLiteral("Fehlende Daten"), parent) {
    move(677, 104);
    setFixedSize(303, 134);
    buildPanel({8, 8, 281, 113}, {8, 8, 265, 49},
               {QString(), QStringLiteral("Die Daten zu diesem Element fehlen!"), QString(),
                QString()},
               {8, 88, 81, 17});
    Panel2 = place(new QFrame(Panel1), "Panel2", 224, 64, 49, 41);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = place(new QLabel(QStringLiteral("EL"), Panel2), "Label1", 10, 6, 32, 28);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(sansFont(18));
}

void TForm7::showSymbol(const QString& symbol) {
    Label1->setText(symbol);
    showInFront();
}

void TForm7::FormActivate() {
    Button1->setFocus();
}

void TForm7::Button1Click() {
    if (onOk_) onOk_();
    hide();
}

void showMissingData(TForm7* window, const std::vector<std::string>& fehlende) {
    if (!window || fehlende.empty()) return;
    window->showSymbol(fromLatin1(fehlende.back()));
}

}  // namespace molarix
