// Pages built alone: each on states of its own and the fixture's element table, with an
// exchange of its own, no main window and no data file. Typing drives them as a user
// does; what they computed shows on the page, in the state they were given and in the
// exchange.

#include <QSignalSpy>

#include "desktop/formula/molecule_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/program_states.h"
#include "desktop/reaction/reaction_page.h"
#include "desktop/widgets/qt_text.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

struct Alone {
    Alone() : states(std::make_unique<ProgramStates>()) {
        states->elemente.pse = tableWithBromine();
    }
    // Shows the page as its own window and puts the focus into field.
    bool show(QWidget* page, QWidget* field) {
        page->resize(465, 385);
        page->show();
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page)) return false;
        field->setFocus(Qt::MouseFocusReason);
        return field->hasFocus();
    }
    std::unique_ptr<ProgramStates> states;
    PageExchange exchange;
};

}  // namespace

class PagesAloneTest : public QObject {
    Q_OBJECT

  private slots:
    void moleculePage() {
        Alone a;
        MoleculePage page(a.states->elemente.pse, a.states->formeln, a.exchange);
        MoleculeView p(&page);
        QVERIFY(a.show(&page, p.Edit1));
        QSignalSpy patterns(&a.exchange, &PageExchange::patternChanged);
        QTest::keyClicks(p.Edit1, QStringLiteral("H2O"));
        QCOMPARE(patterns.size(), 3);  // one pattern per key
        QCOMPARE(p.Peak_Box->item(0)->text(), QStringLiteral(" 1:  18.011  100.000000"));
        QCOMPARE(cell(p.StringGrid3, 1, 0), QStringLiteral(" 18.015"));
        QCOMPARE(a.exchange.formel(), std::string("H2O"));
        QVERIFY(shownErrors().isEmpty());
    }

    void comparisonPage() {
        Alone a;
        ComparisonPage page(a.states->elemente.pse, a.states->formeln, a.states->spektrum,
                            a.exchange);
        page.setGridColumns();
        ComparisonView v(&page);
        QVERIFY(a.show(&page, v.Edit2));
        QTest::keyClicks(v.Edit2, QStringLiteral("Cl2"));
        QTest::keyClick(v.Edit2, Qt::Key_Return);
        for (const char* typed : {"70", "100", "72", "64"}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(v.ListBox2->count(), 2);
        QCOMPARE(a.states->spektrum.beobachtetindex, 3);
        // The mean mass the fragment search would be offered: (70 * 100 + 72 * 64) / 164.
        QCOMPARE(a.exchange.mittelmasse().toDouble(),
                 Real48((70.0L * 100 + 72.0L * 64) / 164).toDouble());
        QCOMPARE(cell(v.StringGrid4, 3, 5), QStringLiteral("  73.9"));
        QVERIFY(shownErrors().isEmpty());
    }

    void reactionPage() {
        Alone a;
        ReactionPage page(a.states->elemente.pse, a.states->formeln, a.states->reaktion,
                          a.exchange);
        ReactionView r(&page);
        QVERIFY(a.show(&page, r.Edit5));
        QTest::keyClicks(r.Edit5, QStringLiteral("2 H2 + O2"));
        QTest::keyClick(r.Edit5, Qt::Key_Return);
        const ReactionState& batch = a.states->reaktion;
        QCOMPARE(substanzzahl(batch.ansatz), 2);
        QCOMPARE(batch.ansatz[1].formeltext.str(), std::string("H2"));
        QCOMPARE(batch.ansatz[1].stoech.toDouble(), 2.0);
        QCOMPARE(a.exchange.formel(), std::string("O2"));  // the last formula scanned
    }
};

MOLARIX_TEST_MAIN(PagesAloneTest)
#include "tst_pages_alone.moc"
