// The application object: whatever a handler throws ends that event only; the error box
// says what went wrong and the events after it run as usual.

#include <QLineEdit>
#include <functional>
#include <stdexcept>

#include "engine/core/run_error.h"
#include "ui_test_support.h"

using namespace molarix;

namespace {

// An object whose handler of one event type runs what the test gives it.
class Thrower : public QObject {
  public:
    static QEvent::Type type() {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    std::function<void()> handler;
    int handled = 0;

    bool event(QEvent* e) override {
        if (e->type() != type()) return QObject::event(e);
        ++handled;
        handler();
        return true;
    }
};

}  // namespace

class MolarixApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void everyExceptionIsShownAndTheProgramGoesOn_data() {
        QTest::addColumn<std::function<void()>>("fault");
        QTest::addColumn<QString>("shown");
        QTest::newRow("run-time error") << std::function<void()>([] { fail(msg::kRangeError); })
                                        << QStringLiteral("Bereichsüberschreitung");
        QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                       << QStringLiteral("Speicher reicht nicht aus");
        QTest::newRow("standard exception")
            << std::function<void()>([] { throw std::out_of_range("vector::at"); })
            << QStringLiteral("Interner Fehler: vector::at");
        QTest::newRow("anything else")
            << std::function<void()>([] { throw 42; }) << QStringLiteral("Interner Fehler");
    }
    void everyExceptionIsShownAndTheProgramGoesOn() {
        QFETCH(std::function<void()>, fault);
        QFETCH(QString, shown);
        test::shownErrors().clear();
        Thrower thrower;
        thrower.handler = fault;
        // Posted, so the fault happens inside the event loop as a user's key would; the
        // event after it is handled normally.
        QCoreApplication::postEvent(&thrower, new QEvent(Thrower::type()));
        QCoreApplication::sendPostedEvents(&thrower);
        QCOMPARE(test::shownErrors(), QStringList{shown});

        thrower.handler = [] {};
        QCoreApplication::postEvent(&thrower, new QEvent(Thrower::type()));
        QCoreApplication::sendPostedEvents(&thrower);
        QCOMPARE(thrower.handled, 2);
        QCOMPARE(test::shownErrors().size(), 1);

        // Typing still reaches a field after the fault.
        QLineEdit field;
        field.show();
        QTest::keyClicks(&field, QStringLiteral("H2O"));
        QCOMPARE(field.text(), QStringLiteral("H2O"));
    }
};

MOLARIX_TEST_MAIN(MolarixApplicationTest)
#include "tst_molarix_application.moc"
