#pragma once
// Pieces the two message windows "Datenfehler" and "Fehlende Daten" share.

#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include "widgets/ui_fonts.h"

namespace molarix {

// The window frame: fixed size, title, system menu and minimise button.
inline void messageWindowFrame(QWidget* w) {
    w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowCloseButtonHint);
    w->setFont(sansFont(8));
}

// The read-only message: 10 pt, every line centred, on the menu colour. It never takes the
// focus, which stays on "OK". (A QTextEdit: the plain-text edit ignores line alignment.)
inline void fillMessage(QTextEdit* memo, const QStringList& lines) {
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setFont(sansFont(10));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    memo->setPalette(pal);
    memo->setAcceptRichText(false);
    memo->setPlainText(lines.join('\n'));
    QTextCursor cursor(memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
}

}  // namespace molarix
