/*
 * Translates the forms' mask letters into a Qt input mask and converts between the edit's display
 * text and a text with one character per mask position. Qt fills unfilled positions with kBlank,
 * so maskedText maps kBlank back to ' ' and setMaskedText maps ' ' to kBlank, both only where the
 * pattern holds a mask letter; literals pass through unchanged. focusOutEvent emits exited after
 * the base handling.
 */
#include "common/mask_edit.h"

#include <QFocusEvent>

namespace molarix {

namespace {
constexpr QChar kBlank = QChar(0x2007);  // figure space: looks like a blank, never typed
bool isMaskChar(QChar c) { return c == '9' || c == '0' || c == 'c'; }
}  // namespace

MaskEdit::MaskEdit(const QString& formMask, QWidget* parent)
    : QLineEdit(parent), pattern_(formMask.section(';', 0, 0)) {
    setInputMask(qtMask(formMask));
}

// Only the part before the first ';' is read, so the form's tail is dropped and replaced by kBlank
// as the fill character: "99;1;_" gives "00;" plus kBlank.
QString MaskEdit::qtMask(const QString& formMask) {
    QString out;
    for (QChar c : formMask.section(';', 0, 0)) {
        if (c == '9') {
            out += '0';  // Qt: digit permitted, not required
        } else if (c == '0') {
            out += '9';  // Qt: digit required
        } else if (c == 'c') {
            out += 'x';  // Qt: any non-blank character permitted, not required
        } else {
            // A literal that Qt would read as a mask letter or meta character is escaped so that
            // it stays a literal.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(c)) out += '\\';
            out += c;
        }
    }
    return out + ';' + kBlank;
}

QString MaskEdit::maskedText() const {
    QString shown = displayText();
    QString out;
    for (int i = 0; i < pattern_.size(); ++i) {
        // Positions past the display text count as blanks, so the result always has exactly
        // pattern_.size() characters.
        QChar c = i < shown.size() ? shown[i] : QChar(' ');
        if (isMaskChar(pattern_[i]) && c == kBlank) c = ' ';
        out += c;
    }
    return out;
}

void MaskEdit::setMaskedText(const QString& text) {
    QString t;
    for (int i = 0; i < pattern_.size(); ++i) {
        // Text longer than the pattern is cut, shorter text is padded with unfilled positions.
        QChar c = i < text.size() ? text[i] : QChar(' ');
        if (isMaskChar(pattern_[i]) && c == ' ') c = kBlank;
        t += c;
    }
    setText(t);
}

void MaskEdit::focusOutEvent(QFocusEvent* event) {
    // The base handling runs first, so the field has finished losing focus before the exited
    // handlers run.
    QLineEdit::focusOutEvent(event);
    emit exited();
}

}  // namespace molarix
