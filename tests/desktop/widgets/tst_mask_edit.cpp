// The masked edit field: one character per mask position, blanks for unfilled positions,
// a change signal only for real changes, and an exit only when the focus goes to another
// control of the same window.

#include <QPushButton>
#include <QSignalSpy>

#include "desktop/widgets/mask_edit.h"
#include "ui_test_support.h"

using namespace molarix;

namespace {

// A window with the field and a button after it in the tab order, shown and active.
struct Window {
    explicit Window(const char* mask) {
        field = new MaskEdit(QString::fromLatin1(mask), &widget);
        next = new QPushButton(QStringLiteral("next"), &widget);
        next->move(0, 40);
        widget.show();
        widget.activateWindow();
    }
    // Tab into the field from the button (the field must not hold the focus already).
    void enterByKeyboard() {
        next->setFocus();
        field->setFocus(Qt::TabFocusReason);
    }
    QWidget widget;
    MaskEdit* field;
    QPushButton* next;
};

}  // namespace

class MaskEditTest : public QObject {
    Q_OBJECT

  private slots:
    void typingFillsOnePositionPerCharacter_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");  // the text before the user enters the field
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number, one digit") << "99;1;_"
                                           << "6"
                                           << "5"
                                           << "5 ";
        QTest::newRow("number over two digits") << "99;1;_"
                                                << "12"
                                                << "7"
                                                << "7 ";
        QTest::newRow("number, two digits") << "99;1;_"
                                            << "6"
                                            << "12"
                                            << "12";
        QTest::newRow("symbol, first position") << "cc;1;_"
                                                << " C"
                                                << "H"
                                                << "H ";
        QTest::newRow("symbol, second position") << "cc;1;_"
                                                 << "Cl"
                                                 << " H"
                                                 << " H";
        QTest::newRow("symbol, two letters") << "cc;1;_"
                                             << " C"
                                             << "He"
                                             << "He";
        // '.' jumps to the literal; the positions skipped stay blank.
        QTest::newRow("mass with point") << "999.999999;1;_"
                                         << " 12.011000"
                                         << "14.0067"
                                         << "14 .0067  ";
        QTest::newRow("mass, full") << "999.999999;1;_"
                                    << ""
                                    << "123.456789"
                                    << "123.456789";
        QTest::newRow("count, required digit") << "09;1;_"
                                               << "2"
                                               << "3"
                                               << "3 ";
        QTest::newRow("past the last position") << "99;1;_"
                                                << ""
                                                << "123"
                                                << "12";
        QTest::newRow("letter in a digit field") << "99;1;_"
                                                 << ""
                                                 << "a"
                                                 << "  ";
    }
    void typingFillsOnePositionPerCharacter() {
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Window w(mask.toLatin1().constData());
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.field->setMaskedText(shown);
        // Entering by keyboard selects the text: typing replaces it from the first position.
        w.enterByKeyboard();
        QTest::keyClicks(w.field, typed);
        QCOMPARE(w.field->maskedText(), expected);
    }

    void setMaskedTextSpreadsOverThePositions_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank first") << "99;1;_"
                                     << " 5"
                                     << " 5";
        QTest::newRow("blank in a required position") << "09;1;_"
                                                      << " 5"
                                                      << " 5";
        QTest::newRow("empty") << "999.999999;1;_"
                               << ""
                               << "   .      ";
        QTest::newRow("blanks around the point") << "999.999999;1;_"
                                                 << "  1.5     "
                                                 << "  1.5     ";
        QTest::newRow("short text") << "999;1;_"
                                    << "8"
                                    << "8  ";
        QTest::newRow("cut at the last position") << "99;1;_"
                                                  << "100"
                                                  << "10";
        QTest::newRow("symbol with blank") << "cc;1;_"
                                           << " H"
                                           << " H";
    }
    void setMaskedTextSpreadsOverThePositions() {
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        MaskEdit field(mask);
        field.setMaskedText(QStringLiteral("12.3456789"));  // something else first
        field.setMaskedText(text);
        QCOMPARE(field.maskedText(), expected);
        QCOMPARE(field.maskedText().size(), field.positions());
    }

    // QLineEdit::textChanged also fires for keystrokes that change nothing; the form's
    // change event must not.
    void changeSignalOnlyForChangedText() {
        Window w("99;1;_");
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        QSignalSpy changes(w.field, &MaskEdit::maskedTextChanged);
        w.field->setMaskedText(QStringLiteral("12"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toString(), QStringLiteral("12"));
        w.field->setMaskedText(QStringLiteral("12"));
        QCOMPARE(changes.size(), 0);
        w.enterByKeyboard();
        QTest::keyClick(w.field, Qt::Key_Home);           // no selection, cursor at the start
        QTest::keyClicks(w.field, QStringLiteral("12"));  // the same digits over the text
        QCOMPARE(changes.size(), 0);
        QTest::keyClick(w.field, Qt::Key_5);  // at the end of the mask: goes nowhere
        QCOMPARE(changes.size(), 0);
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.takeFirst().at(0).toString(), QStringLiteral("1 "));
    }

    // A change handler that shows the number again (as the element page does) must not
    // move the cursor: the second digit of "12" lands in the second position.
    void typingGoesOnWhileAHandlerShowsTheTextAgain() {
        Window w("99;1;_");
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        QStringList seen;
        connect(w.field, &MaskEdit::maskedTextChanged, w.field, [&](const QString& t) {
            seen << t;
            w.field->setMaskedText(t.trimmed());  // "1 " again, then "12"
        });
        w.field->setMaskedText(QStringLiteral("6"));
        seen.clear();
        w.enterByKeyboard();
        QTest::keyClicks(w.field, QStringLiteral("12"));
        QCOMPARE(w.field->maskedText(), QStringLiteral("12"));
        QCOMPARE(seen, (QStringList{QStringLiteral("1 "), QStringLiteral("12")}));
    }

    void newMaskAndTextChangeOnce() {
        MaskEdit field(QStringLiteral("99;1;_"));
        field.setMaskedText(QStringLiteral("6"));
        QSignalSpy changes(&field, &MaskEdit::maskedTextChanged);
        field.setMaskedText(QStringLiteral("100"), QStringLiteral("999;1;_"));
        QCOMPARE(field.maskedText(), QStringLiteral("100"));
        QCOMPARE(changes.size(), 1);
        field.setMaskedText(QStringLiteral("7"), QStringLiteral("99;1;_"));
        QCOMPARE(field.maskedText(), QStringLiteral("7 "));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toString(), QStringLiteral("7 "));
    }

    // Leaving for another control is an exit; switching to another window is not, as the
    // field keeps its window's focus.
    void exitOnlyWhenTheFocusGoesToAnotherControl() {
        Window w("09;1;_");
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.enterByKeyboard();
        QSignalSpy exits(w.field, &MaskEdit::exited);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(exits.size(), 0);
        w.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.field));
        QTest::keyClick(w.field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.next));
        QCOMPARE(exits.size(), 1);
    }
};

MOLARIX_TEST_MAIN(MaskEditTest)
#include "tst_mask_edit.moc"
