#include "desktop/widgets/mask_edit.h"

#include <QFocusEvent>

namespace molarix {

namespace {
constexpr QChar kBlank = QChar(0x2007);  // figure space: looks like a blank, never typed
bool isMaskChar(QChar c) {
    return c == '9' || c == '0' || c == 'c';
}
QString patternOf(const QString& formMask) {
    return formMask.section(';', 0, 0);
}
}  // namespace

MaskEdit::MaskEdit(const QString& formMask, QWidget* parent)
    : QLineEdit(parent), pattern_(patternOf(formMask)) {
    setInputMask(qtMask(formMask));
    last_ = maskedText();
    connect(this, &QLineEdit::textChanged, this, &MaskEdit::noteChange);
}

QString MaskEdit::qtMask(const QString& formMask) {
    QString out;
    for (QChar c : patternOf(formMask)) {
        if (c == '9' || c == '0') {
            // Qt: digit permitted, not required. A required digit ('0' in the form) is
            // mapped the same way: Qt refuses to hold a blank in a required position even
            // when the program assigns one (" 5" would lose its 5), and nothing in the
            // program relies on a required position being filled.
            out += '0';
        } else if (c == 'c') {
            out += 'x';  // Qt: any printable character permitted, not required
        } else {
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
        QChar c = i < shown.size() ? shown[i] : QChar(' ');
        if (isMaskChar(pattern_[i]) && c == kBlank) c = ' ';
        out += c;
    }
    return out;
}

QString MaskEdit::positionsFor(const QString& text, QString* qt) const {
    QString wanted;  // what maskedText() will give
    for (int i = 0; i < pattern_.size(); ++i) {
        QChar c = i < text.size() ? text[i] : QChar(' ');
        if (!isMaskChar(pattern_[i])) c = pattern_[i];
        wanted += c;
        *qt += isMaskChar(pattern_[i]) && c == ' ' ? kBlank : c;
    }
    return wanted;
}

void MaskEdit::setMaskedText(const QString& text) {
    QString qt;
    // QLineEdit::setText moves the cursor to the end even when the text stays the same,
    // which would swallow the next keystroke of a user typing into this very field while
    // a change handler shows the same text again.
    if (positionsFor(text, &qt) == maskedText()) return;
    assign(qt, cursorPosition());
}

void MaskEdit::setMaskedText(const QString& text, const QString& formMask) {
    const int cursor = cursorPosition();
    {
        const QSignalBlocker quiet(this);  // the half-done text is nobody's business
        pattern_ = patternOf(formMask);
        setInputMask(qtMask(formMask));
        setText(QString());
    }
    QString qt;
    positionsFor(text, &qt);
    assign(qt, cursor);
}

void MaskEdit::assign(const QString& qt, int cursor) {
    // The cursor stays where it was rather than jumping to the end, so a user typing into
    // the field goes on at the next position when a change handler rewrites the text.
    setText(qt);
    setCursorPosition(cursor < positions() ? cursor : positions());
    noteChange();
}

void MaskEdit::noteChange() {
    const QString now = maskedText();
    if (now == last_) return;
    last_ = now;  // before the signal: a handler may assign the text again
    emit maskedTextChanged(now);
}

void MaskEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
        case Qt::MouseFocusReason:         // the cursor goes where the user clicked
        case Qt::ActiveWindowFocusReason:  // back from another window: as it was left
        case Qt::PopupFocusReason:
            break;
        default:
            selectAll();
    }
}

void MaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit exited();
}

}  // namespace molarix
