#pragma once
// Shared pieces of the window tests: an application whose error box records instead of
// blocking, and a temporary working folder (the program reads "PSE.DAT" from there).

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include "desktop/widgets/molarix_application.h"
#include "engine/elements/element_table.h"
#include "fixture_elements.h"

namespace molarix::test {

// The messages the standard error box would have shown, in order.
inline QStringList& shownErrors() {
    static QStringList errors;
    return errors;
}

// A fresh working folder for one test; optionally holding a PSE.DAT made from a table.
// The user's settings live below it as well, so every test starts from the program's
// defaults and none reads or writes the settings of whoever runs it.
class WorkFolder {
  public:
    WorkFolder() : previous_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        // In a folder of their own: a test may count the files the program writes.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           dir_.path() + QStringLiteral("/settings"));
        shownErrors().clear();
    }
    ~WorkFolder() { QDir::setCurrent(previous_); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    void writePse(const PseTabelle& table) { psespeichern(table, kPseFileName); }
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    QString previous_;
};

// Hydrogen, carbon, oxygen and chlorine of the shared fixture; with bromine as well.
inline PseTabelle fixtureTable() {
    return testing::fixturePse({1, 6, 8, 17});
}
inline PseTabelle tableWithBromine() {
    return testing::fixturePse({1, 6, 8, 17, 35});
}

// The offscreen platform's screen is 800 x 600 unless told otherwise, smaller than the
// places of the program's windows need: the tests run on a screen of 1280 x 1024. Call it
// before the application is made.
inline void useTestScreen() {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
    static QTemporaryFile config;
    if (!config.open()) return;
    config.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
                     "screens": [{"name": "Test", "x": 0, "y": 0, "width": 1280,
                     "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

}  // namespace molarix::test

// A test main with the program's application object, its error box recording.
#define MOLARIX_TEST_MAIN(TestClass)                                                   \
    int main(int argc, char** argv) {                                                  \
        molarix::test::useTestScreen();                                                \
        QStandardPaths::setTestModeEnabled(true);                                      \
        molarix::MolarixApplication app(argc, argv);                                   \
        app.setErrorSink([](const QString& m) { molarix::test::shownErrors() << m; }); \
        TestClass tc;                                                                  \
        return QTest::qExec(&tc, argc, argv);                                          \
    }
