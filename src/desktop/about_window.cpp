/*
 * Builds a fixed-size window showing the About text in a read-only memo on a raised panel, every
 * line right-aligned, with a button that only hides the window so it can be shown again unchanged.
 */
#include "desktop/about_window.h"

#include <QFrame>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "desktop/widgets/ui_fonts.h"
#include "desktop/widgets/ui_layout.h"

namespace molarix {

namespace {
// The About text; each line is right-aligned in the memo.
const char* const kAboutLines[] = {
    "Ein Progrämmchen zur Berechnung des Molgewichts, ",
    "der Elementaranalyse, des Molpeaks und dessen ",
    "Isotopenverteilung sowie von Ansätzen.",
    "Generator für Summenformeln zu",
    "einer gegebenen Masse",
    "",
    "Die Bedienung sollte selftalking sein. Zu beachten ist ",
    "lediglich, daß bei der Ergänzung von Werten im ",
    "Periodensystem die Werte mit dem Übernahme",
    "Button übernommen werden sollten.",
    "(Speichern nicht vergessen!)",
    "",
    "Bei der Eingabe der Molekülformel ist auf ",
    "Groß/Kleinschreibung zu achten.",
    "",
    "Die Elementdaten stehen in der Datei PSE.DAT",
    "im Arbeitsordner des Programms.",
};
}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Über Molarix 1.01.02"));
    // This replaces the flags passed to the constructor; with CustomizeWindowHint only the listed
    // decorations appear, so there is no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    move(522, 82);
    // A fixed size keeps the memo and button positions, given in pixels, valid.
    setFixedSize(402, 486);
    setFont(sansFont(8));

    auto* panel = place(new QFrame(this), "Panel1", 8, 7, 385, 429);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Memo1 = place(new QTextEdit(panel), "Memo1", 8, 8, 369, 410);
    Memo1->setReadOnly(true);
    Memo1->setFont(sansFont(10));
    QStringList lines;
    // The literals hold non-ASCII letters and are read as UTF-8.
    for (const char* line : kAboutLines) lines << QString::fromUtf8(line);
    // Each array entry becomes one text block; empty entries give blank lines between the
    // paragraphs.
    Memo1->setPlainText(lines.join('\n'));
    // The plain text carries no alignment, so each block is given right alignment afterwards
    // through its own cursor.
    for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next()) {
        QTextCursor cursor(b);
        QTextBlockFormat right = b.blockFormat();
        right.setAlignment(Qt::AlignRight);
        cursor.setBlockFormat(right);
    }

    Button1 =
        place(new QPushButton(QStringLiteral("&Schließen"), this), "Button1", 16, 448, 81, 25);
    connect(Button1, &QPushButton::clicked, this, &AboutWindow::Button1Click);
}

// Hiding keeps the window and its text alive for the next show.
void AboutWindow::Button1Click() {
    hide();
}

}  // namespace molarix
