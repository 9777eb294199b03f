#pragma once
// An edit field with an input mask. Masks are written as the program's forms give them:
// '9' an optional digit, '0' a required digit, 'c' an optional character, anything else a
// literal; ";1;_" at the end as usual. maskedText() returns one character per mask
// position, an unfilled position as a blank, literals included: "   .      " for an empty
// "999.999999" field.
//
// Typing overwrites one position per character. Entering the field by keyboard (Tab,
// Backtab, a label's accelerator) selects the whole text, so the first typed character
// replaces it from the first position on; a mouse click puts the cursor where it was
// clicked.

#include <QLineEdit>

namespace molarix {

class MaskEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit MaskEdit(const QString& formMask, QWidget* parent = nullptr);

    QString maskedText() const;
    // Fills the positions from the start of text; a blank leaves a position unfilled, text
    // beyond the last position is cut. Assigning the text the field already shows changes
    // nothing, the cursor included.
    void setMaskedText(const QString& text);
    int positions() const { return static_cast<int>(pattern_.size()); }

    // Gives the field another mask and assigns text in one step: maskedTextChanged fires
    // once, when the new text differs from the one shown before.
    void setMaskedText(const QString& text, const QString& formMask);
    QString pattern() const { return pattern_; }  // "99" for "99;1;_"

    // The Qt mask for a form mask: "99;1;_" -> "00;_", "cc;1;_" -> "xx;_".
    static QString qtMask(const QString& formMask);

  signals:
    // The change event: the masked text is different from what it was at the last
    // signal, whether the user typed or the program assigned it. A keystroke that leaves
    // the text as it was (a digit typed over the same digit, a key at the end of the mask)
    // fires nothing, although QLineEdit::textChanged fires for it.
    void maskedTextChanged(const QString& maskedText);
    // Focus leaves the field for another control (the exit event). Switching to
    // another window or opening a popup is no exit: the field keeps its window's focus.
    void exited();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void noteChange();
    void assign(const QString& qt, int cursor);
    // text spread over the positions; qt receives the same with Qt's blank character.
    QString positionsFor(const QString& text, QString* qt) const;

    QString pattern_;  // the mask as the layout gives it, without its ";1;_" tail
    QString last_;     // the masked text at the last maskedTextChanged (or at start)
};

}  // namespace molarix
