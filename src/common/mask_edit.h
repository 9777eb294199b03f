#pragma once
// An edit field with an input mask. Masks are written as the program's forms give them:
// '9' an optional digit, '0' a required digit, 'c' an optional character, anything else a
// literal; ";1;_" at the end as usual. maskedText() returns one character per mask
// position, an unfilled position as a blank, literals included: "   .      " for an empty
// "999.999999" field.

#include <QLineEdit>

namespace molarix {

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(const QString& formMask, QWidget* parent = nullptr);

    QString maskedText() const;
    // Fills the positions from the start of text; a blank leaves a position unfilled.
    void setMaskedText(const QString& text);
    int positions() const { return static_cast<int>(pattern_.size()); }

    // The Qt mask for a form mask: "99;1;_" -> "00;_", "cc;1;_" -> "xx;_".
    static QString qtMask(const QString& formMask);

signals:
    // Focus leaves the field (the form's exit event).
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString pattern_;  // the form mask without its ";1;_" tail
};

}  // namespace molarix
