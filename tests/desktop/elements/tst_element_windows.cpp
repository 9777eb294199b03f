// The element windows: the periodic-table picker with the "&PSE" page, the atomic-number
// prompt, and the message windows "Datenfehler" and "Fehlende Daten".

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "desktop/elements/element_page.h"
#include "desktop/formula/molecule_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/startup.h"
#include "desktop/widgets/mask_edit.h"
#include "program_test_support.h"

using namespace molarix;
using molarix::test::shownErrors;

namespace {

struct Program : test::Program {
    using test::Program::Program;
    // Clicks into the number field, which brings the picker up, and makes the main window
    // the active one again: the offscreen platform activates every window it shows.
    void enterPage() {
        main.PageControl1->setCurrentWidget(page.page);
        QTest::mouseClick(page.OZ_edit, Qt::LeftButton);
        QApplication::processEvents();
        f->activateWindow();
    }
};

// The period an element stands in: each period ends with its noble gas.
int periodOf(int z) {
    const int nobleGases[] = {2, 10, 18, 36, 54, 86};
    int period = 1;
    for (int g : nobleGases) period += z > g;
    return period;
}

}  // namespace

class ElementWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void pickerIsAPeriodicTable() {
        PickerWindow picker;
        QCOMPARE(picker.windowTitle(), QStringLiteral("Periodensystem der Elemente"));
        QVERIFY(!(picker.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(picker.size(), QSize(370, 235));
        QCOMPARE(test::control<QLabel>(&picker, "Label1")->text(),
                 QStringLiteral("Periodensystem der chemischen Elemente"));
        const auto buttons = picker.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 103);
        QCOMPARE(test::pickerButton(&picker, 6)->text(), QStringLiteral("C"));
        QCOMPARE(test::pickerButton(&picker, 53)->text(), QStringLiteral("J"));
        QCOMPARE(test::pickerButton(&picker, 103)->text(), QStringLiteral("Lr"));

        // Columns of whole groups, and the two rows below, which run from the column of
        // group 4 to that of group 17.
        const struct {
            int left;
            std::vector<int> elements;
        } columns[] = {
            {9, {1, 3, 11, 19, 37, 55, 87}},      // alkali metals and H
            {28, {4, 12, 20, 38, 56, 88}},        // alkaline earth metals
            {48, {21, 39, 57, 89}},               // Sc, Y, La, Ac
            {67, {22, 40, 72, 58, 90}},           // Ti, Zr, Hf; Ce and Th begin their rows
            {203, {29, 47, 79}},                  // Cu, Ag, Au
            {320, {9, 17, 35, 53, 85, 71, 103}},  // halogens; Lu and Lr end their rows
            {339, {2, 10, 18, 36, 54, 86}},       // noble gases
        };
        for (const auto& c : columns) {
            for (int z : c.elements) QCOMPARE(test::pickerButton(&picker, z)->x(), c.left);
        }
        const int rowTop[] = {0, 27, 46, 66, 85, 104, 124, 143};
        QSet<QPoint> places;
        for (int z = 1; z <= 103; ++z) {
            QPushButton* b = test::pickerButton(&picker, z);
            QCOMPARE(b->objectName(), QStringLiteral("Button%1").arg(z));
            const bool lanthanoid = z >= 58 && z <= 71, actinoid = z >= 90;
            const int top = lanthanoid ? 182 : actinoid ? 202 : rowTop[periodOf(z)];
            QCOMPARE(b->y(), top);
            QCOMPARE(b->size(), QSize(21, top == 104 ? 22 : 21));
            QVERIFY(picker.rect().contains(b->geometry()));
            places.insert(b->pos());
        }
        QCOMPARE(places.size(), 103);  // no two in one place
    }

    // Shown while the focus is on the "&PSE" page; selecting the tab alone, moving within
    // the page and using another window leave it as it is.
    void pickerFollowsTheFocusOfThePage() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        PickerWindow* picker = p.windows->picker.get();
        p.main.PageControl1->setCurrentWidget(p.page.page);
        QVERIFY(!picker->isVisible());
        p.enterPage();
        QVERIFY(picker->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        QTest::keyClick(p.page.OZ_edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.page.Sy_Edit));
        QVERIFY(picker->isVisible());

        // Regression: activating another window moved the application's focus off the
        // page and hid the picker (and with it the way back to the page's elements).
        p.windows->dataError->showMessage();
        QVERIFY(QTest::qWaitForWindowActive(p.windows->dataError.get()));
        QVERIFY(picker->isVisible());
        p.f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(p.page.Sy_Edit));
        QVERIFY(picker->isVisible());

        QTabBar* tabs = p.main.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(!picker->isVisible());
    }

    // A button shows the element whose record carries its symbol (the last one, if
    // several do), makes it current and ends take-over mode.
    void pickerShowsTheElementOfItsSymbol() {
        PseTabelle table = test::fixtureTable();
        table[53].symbol.assign(" J");
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        p.enterPage();
        QTest::mouseClick(p.page.Button1, Qt::LeftButton);  // take-over mode on element 1
        const PseTabelle before = p.st().pse;
        PickerWindow* picker = p.windows->picker.get();
        QTest::mouseClick(test::pickerButton(picker, 6), Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 6);
        QVERIFY(!p.st().uebernahme);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("6 "));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" C"));
        QCOMPARE(p.page.mass_Edit->maskedText(), QStringLiteral(" 12.011000"));
        QVERIFY(p.st().pse == before);
        QTest::mouseClick(test::pickerButton(picker, 53), Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 53);
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" J"));

        p.record(106).symbol.assign(" C");  // as "Eingabe Ordnungszahl" would put it there
        QTest::mouseClick(test::pickerButton(picker, 6), Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 106);
        QCOMPARE(p.page.OZ_edit->maskedText(), QStringLiteral("106"));
        QVERIFY(!p.windows->atomicNumber->isVisible());
    }

    // With the supplied element file every button finds its own element: the captions
    // (iodine "J" among them) match the symbols as the file stores them.
    void everyButtonFindsItsElementInTheSuppliedFile() {
        PseTabelle supplied;
        pseinit(supplied);
        pseladen(supplied, MOLARIX_SOURCE_DIR "/data/PSE.DAT");
        Program p(supplied);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        p.enterPage();
        for (int z = 1; z <= 103; ++z) {
            QTest::mouseClick(test::pickerButton(p.windows->picker.get(), z), Qt::LeftButton);
            QCOMPARE(int{p.st().aktuelles_element}, z);
            QCOMPARE(p.page.OZ_edit->maskedText().trimmed(), QString::number(z));
        }
        QVERIFY(!p.windows->atomicNumber->isVisible());
        QVERIFY(shownErrors().isEmpty());
    }

    // No record with " O": the picker asks for the number, "OK" writes the symbol into
    // that record, and the next click finds it.
    void unknownSymbolAsksForItsNumber() {
        PseTabelle table = test::fixtureTable();
        table[8].symbol.assign("");
        Program p(table);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        p.enterPage();
        PickerWindow* picker = p.windows->picker.get();
        AtomicNumberWindow* ask = p.windows->atomicNumber.get();
        QTest::mouseClick(test::pickerButton(picker, 8), Qt::LeftButton);
        QVERIFY(ask->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(ask));
        QCOMPARE(test::control<QLabel>(ask, "Label1")->text(), QStringLiteral(" O"));
        QCOMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(test::control<MaskEdit>(ask, "MaskEdit1")));
        QCOMPARE(int{p.st().aktuelles_element}, 1);  // the page shows what it showed

        QTest::keyClicks(test::control<MaskEdit>(ask, "MaskEdit1"), QStringLiteral("8"));
        // Another unknown symbol while the window is open: its label changes, the typed
        // number stays, and nothing was written yet.
        QTest::mouseClick(test::pickerButton(picker, 7), Qt::LeftButton);
        QCOMPARE(test::control<QLabel>(ask, "Label1")->text(), QStringLiteral(" N"));
        QCOMPARE(test::control<MaskEdit>(ask, "MaskEdit1")->maskedText(), QStringLiteral("8  "));
        QVERIFY(p.st().pse[8].symbol.empty());
        QTest::mouseClick(test::pickerButton(picker, 8), Qt::LeftButton);

        QTest::mouseClick(test::control<QPushButton>(ask, "Button1"), Qt::LeftButton);
        QVERIFY(!ask->isVisible());
        QCOMPARE(p.st().pse[8].symbol.str(), std::string(" O"));
        QCOMPARE(p.page.Sy_Edit->maskedText(), QStringLiteral(" H"));  // nothing displayed
        QTest::mouseClick(test::pickerButton(picker, 8), Qt::LeftButton);
        QCOMPARE(int{p.st().aktuelles_element}, 8);
        QCOMPARE(p.page.mass_Edit->maskedText(), QStringLiteral(" 15.999000"));
    }

    // The number typed into "Eingabe Ordnungszahl" names the record; an empty field is 0.
    // Regression: a number above 120 wrote the symbol into the record of its lowest 8 bits
    // (300 into 44) or behind the table.
    void atomicNumberChoosesTheRecord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("record");  // -1: nothing written
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("120") << QStringLiteral("120") << 120;
        QTest::newRow("121") << QStringLiteral("121") << -1;
        QTest::newRow("300") << QStringLiteral("300") << -1;
        QTest::newRow("999") << QStringLiteral("999") << -1;
    }
    void atomicNumberChoosesTheRecord() {
        QFETCH(QString, typed);
        QFETCH(int, record);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        p.enterPage();
        AtomicNumberWindow* ask = p.windows->atomicNumber.get();
        QTest::mouseClick(test::pickerButton(p.windows->picker.get(), 7), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(ask));
        const PseTabelle before = p.st().pse;
        QTest::keyClicks(test::control<MaskEdit>(ask, "MaskEdit1"), typed);
        QTest::mouseClick(test::control<QPushButton>(ask, "Button1"), Qt::LeftButton);
        PseTabelle expected = before;
        if (record >= 0) expected[record].symbol.assign(" N");
        QVERIFY(p.st().pse == expected);
    }

    void messageWindowsCloseWithOkOrAClickOnTheirSurface_data() {
        QTest::addColumn<bool>("missingData");  // "Fehlende Daten", else "Datenfehler"
        QTest::addColumn<QString>("target");
        for (bool missing : {false, true}) {
            const char* name = missing ? "Fehlende Daten" : "Datenfehler";
            for (const char* target : {"Button1", "Memo1", "Panel1", "Label1"}) {
                if (!missing && QByteArray(target) == "Label1") continue;
                QTest::addRow("%s, %s", name, target) << missing << QString::fromLatin1(target);
            }
        }
    }
    void messageWindowsCloseWithOkOrAClickOnTheirSurface() {
        QFETCH(bool, missingData);
        QFETCH(QString, target);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        p.main.PageControl1->setCurrentWidget(p.main.TabSheet1);  // shown from "&Vergleich"
        QWidget* window;
        if (missingData) {
            p.windows->missingData->showSymbol(QStringLiteral("Xx"));
            QCOMPARE(test::control<QLabel>(p.windows->missingData.get(), "Label1")->text(),
                     QStringLiteral("Xx"));
            window = p.windows->missingData.get();
        } else {
            p.windows->dataError->showMessage();
            window = p.windows->dataError.get();
        }
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));
        QWidget* clicked = window->findChild<QWidget*>(target);
        QVERIFY(clicked);
        if (auto* memo = qobject_cast<QTextEdit*>(clicked)) clicked = memo->viewport();
        // A point of the panel that none of its controls covers.
        const QPoint at =
            target == QStringLiteral("Panel1") ? QPoint(150, 68) : clicked->rect().center();
        QTest::mouseClick(clicked, Qt::LeftButton, {}, at);
        QVERIFY(!window->isVisible());
        if (missingData) {
            QCOMPARE(p.main.PageControl1->currentWidget(), static_cast<QWidget*>(p.main.Molekel));
            QTRY_COMPARE(QApplication::focusWidget(),
                         static_cast<QWidget*>(test::MoleculeView(p.main.Molekel).Edit1));
        }
        QVERIFY(shownErrors().isEmpty());
    }

    // Enter and Return press the focused "OK", as Space does, in every message window.
    void returnOrEnterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("window");  // 6 "Datenfehler", 7 "Fehlende Daten", 9 the prompt
        for (int window : {6, 7, 9}) {
            QTest::addRow("Return, %d", window) << int(Qt::Key_Return) << window;
            QTest::addRow("Enter, %d", window) << int(Qt::Key_Enter) << window;
        }
    }
    void returnOrEnterPressesTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(int, window);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        QWidget* w = nullptr;
        if (window == 6) {
            p.windows->dataError->showMessage();
            w = p.windows->dataError.get();
        } else if (window == 7) {
            p.windows->missingData->showSymbol(QStringLiteral("Xx"));
            w = p.windows->missingData.get();
        } else {
            p.enterPage();
            QTest::mouseClick(test::pickerButton(p.windows->picker.get(), 7), Qt::LeftButton);
            w = p.windows->atomicNumber.get();
        }
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* ok = test::control<QPushButton>(w, "Button1");
        ok->setFocus();
        QTest::keyClick(ok, static_cast<Qt::Key>(key));
        QVERIFY(!w->isVisible());
    }

    // Typing a formula with an element without data at normal speed: "Fehlende Daten"
    // comes up naming it, but the keys go on into the formula field, and the main window
    // keeps the keyboard. Activated by the user, the window has the focus on "OK".
    void missingDataNeverTakesTheKeyboardWhileTyping_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addRow("Molekel") << QStringLiteral("Molekel") << QStringLiteral("Edit1");
        QTest::addRow("Vergleich") << QStringLiteral("TabSheet1") << QStringLiteral("Edit2");
    }
    void missingDataNeverTakesTheKeyboardWhileTyping() {
        QFETCH(QString, page);
        QFETCH(QString, field);
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        auto* pageWidget = test::control<QWidget>(p.f, page);
        auto* edit = test::control<QLineEdit>(pageWidget, field);
        p.main.PageControl1->setCurrentWidget(pageWidget);
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        MissingDataWindow* missing = p.windows->missingData.get();
        for (QChar c : QStringLiteral("MgCl2")) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::qWait(30);  // a quick typist
        }
        QCOMPARE(edit->text(), QStringLiteral("MgCl2"));
        QVERIFY(missing->isVisible());
        QCOMPARE(test::control<QLabel>(missing, "Label1")->text(), QStringLiteral("Mg"));
        QTRY_VERIFY(p.f->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        // Later the user turns to the window: it takes the focus onto "OK".
        QTest::qWait(300);
        missing->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(missing));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));
    }

    // "OK" in "Fehlende Daten" shown from "&Vergleich": the focus goes into the "&Molekel"
    // formula, which enters that page (the plot window comes up as "Molpeak"), and the
    // formula, still without data, brings the window up again, every time.
    void missingDataComesBackAndOkEntersTheMoleculePage() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        test::ComparisonView v(p.main.TabSheet1);
        p.main.PageControl1->setCurrentWidget(v.page);
        QTest::mouseClick(v.Edit2, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        MissingDataWindow* missing = p.windows->missingData.get();
        for (const char* formula : {"CX", "CXH"}) {
            v.Edit2->setFocus();
            v.Edit2->clear();
            QTest::keyClicks(v.Edit2, formula);
            QVERIFY(missing->isVisible());
            missing->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(missing));
            QTest::keyClick(test::control<QPushButton>(missing, "Button1"), Qt::Key_Return);
            test::MoleculeView m(p.main.Molekel);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m.Edit1));
            QCOMPARE(m.Edit1->text(), QString::fromLatin1(formula));
            QVERIFY(p.windows->plot->isVisible());
            QCOMPARE(p.windows->plot->windowTitle(), QStringLiteral("Molpeak"));
            QVERIFY(missing->isVisible());  // "X" still has no data
            missing->hide();
            p.main.PageControl1->setCurrentWidget(v.page);
            QTest::mouseClick(v.Edit2, Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowActive(p.f));
        }
    }

    // The picker and "Eingabe Ordnungszahl" have no close box, and a window manager's
    // request to close them is refused.
    void pickerAndPromptRefuseToClose() {
        Program p(test::fixtureTable());
        QVERIFY(QTest::qWaitForWindowActive(p.f));
        p.enterPage();
        QTest::mouseClick(test::pickerButton(p.windows->picker.get(), 7), Qt::LeftButton);
        for (QWidget* w : {static_cast<QWidget*>(p.windows->picker.get()),
                           static_cast<QWidget*>(p.windows->atomicNumber.get())}) {
            QVERIFY(w->isVisible());
            QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!w->close());
            QVERIFY(w->isVisible());
        }
    }
};

MOLARIX_TEST_MAIN(ElementWindowsTest)
#include "tst_element_windows.moc"
