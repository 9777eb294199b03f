#pragma once
// Starting the whole program in a test, and reaching its controls as a user sees them:
// every control is private to its page or window and found here by its object name.

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "desktop/elements/element_page.h"
#include "desktop/formula/molecule_page.h"
#include "desktop/generator/fragment_page.h"
#include "desktop/isotopes/comparison_page.h"
#include "desktop/reaction/reaction_page.h"
#include "desktop/startup.h"
#include "desktop/widgets/mask_edit.h"
#include "desktop/widgets/page_exchange.h"
#include "desktop/widgets/paint_box.h"
#include "ui_test_support.h"

namespace molarix::test {

// The control called name below root; a test without it cannot go on.
template <class T = QWidget>
T* control(const QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (!found) qFatal("no control %s in %s", qPrintable(name), qPrintable(root->objectName()));
    return found;
}

template <class Page>
Page* pageOf(const QWidget* form) {
    Page* p = form->findChild<Page*>();
    if (!p) qFatal("no such page");
    return p;
}

// The main window's own controls and its five pages.
struct MainView {
    explicit MainView(MainWindow& f)
        : form(&f),
          PageControl1(control<QTabWidget>(&f, "PageControl1")),
          Exit(control<QPushButton>(&f, "Exit")),
          Button2(control<QPushButton>(&f, "Button2")),
          PSE_Sheet(pageOf<ElementPage>(&f)),
          Molekel(pageOf<MoleculePage>(&f)),
          TabSheet1(pageOf<ComparisonPage>(&f)),
          TabSheet3(pageOf<ReactionPage>(&f)),
          TabSheet4(pageOf<FragmentPage>(&f)),
          exchange(f.findChild<PageExchange*>()) {}
    MainWindow* operator->() const { return form; }
    operator MainWindow&() const { return *form; }

    MainWindow* form;
    QTabWidget* PageControl1;
    QPushButton* Exit;
    QPushButton* Button2;
    ElementPage* PSE_Sheet;
    MoleculePage* Molekel;
    ComparisonPage* TabSheet1;
    ReactionPage* TabSheet3;
    FragmentPage* TabSheet4;
    PageExchange* exchange;  // what the pages hand each other
};

struct ElementView {
    explicit ElementView(ElementPage* p)
        : page(p),
          OZ_edit(control<MaskEdit>(p, "OZ_edit")),
          Sy_Edit(control<MaskEdit>(p, "Sy_Edit")),
          mass_Edit(control<MaskEdit>(p, "mass_Edit")),
          Isotopen_zahl(control<MaskEdit>(p, "Isotopen_zahl")),
          PSE_GRID(control<QTableWidget>(p, "PSE_GRID")),
          Speichern1(control<QPushButton>(p, "Speichern1")),
          Laden1(control<QPushButton>(p, "Laden1")),
          Check1(control<QPushButton>(p, "Check1")),
          Button1(control<QPushButton>(p, "Button1")),
          Weiter(control<QPushButton>(p, "Weiter")),
          Zurueck(control<QPushButton>(p, "Zurueck")) {}
    ElementPage* operator->() const { return page; }

    ElementPage* page;
    MaskEdit* OZ_edit;
    MaskEdit* Sy_Edit;
    MaskEdit* mass_Edit;
    MaskEdit* Isotopen_zahl;
    QTableWidget* PSE_GRID;
    QPushButton* Speichern1;
    QPushButton* Laden1;
    QPushButton* Check1;
    QPushButton* Button1;
    QPushButton* Weiter;
    QPushButton* Zurueck;
};

struct MoleculeView {
    explicit MoleculeView(MoleculePage* p)
        : page(p),
          Edit1(control<QLineEdit>(p, "Edit1")),
          Label1(control<QLabel>(p, "Label1")),
          MassPeak(control<QScrollArea>(p, "MassPeak")),
          ShowMassPeak(control<PaintBox>(p, "ShowMassPeak")),
          Peak_Box(control<QListWidget>(p, "Peak_Box")),
          Panel1(control<QLabel>(p, "Panel1")),
          StringGrid3(control<QTableWidget>(p, "StringGrid3")) {}
    MoleculePage* operator->() const { return page; }

    MoleculePage* page;
    QLineEdit* Edit1;
    QLabel* Label1;
    QScrollArea* MassPeak;
    PaintBox* ShowMassPeak;
    QListWidget* Peak_Box;
    QLabel* Panel1;
    QTableWidget* StringGrid3;
};

struct ComparisonView {
    explicit ComparisonView(ComparisonPage* p)
        : page(p),
          Edit2(control<QLineEdit>(p, "Edit2")),
          StringGrid4(control<QTableWidget>(p, "StringGrid4")),
          Edit3(control<QLineEdit>(p, "Edit3")),
          Edit4(control<QLineEdit>(p, "Edit4")),
          Button3(control<QPushButton>(p, "Button3")),
          Button4(control<QPushButton>(p, "Button4")),
          ListBox2(control<QListWidget>(p, "ListBox2")),
          Hinweis(control<QLabel>(p, "Hinweis")) {}
    ComparisonPage* operator->() const { return page; }

    ComparisonPage* page;
    QLineEdit* Edit2;
    QTableWidget* StringGrid4;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QPushButton* Button3;
    QPushButton* Button4;
    QListWidget* ListBox2;
    QLabel* Hinweis;
};

struct ReactionView {
    explicit ReactionView(ReactionPage* p)
        : page(p),
          Label12(control<QLabel>(p, "Label12")),
          Edit5(control<QLineEdit>(p, "Edit5")),
          Edit6(control<QLineEdit>(p, "Edit6")),
          Edit8(control<QLineEdit>(p, "Edit8")),
          Edit9(control<QLineEdit>(p, "Edit9")),
          Edit10(control<QLineEdit>(p, "Edit10")),
          yield2(control<QLineEdit>(p, "yield2")),
          yield3(control<QLineEdit>(p, "yield3")),
          yield4(control<QLineEdit>(p, "yield4")),
          yield5(control<QLineEdit>(p, "yield5")),
          Edit7(control<QLineEdit>(p, "Edit7")) {}
    ReactionPage* operator->() const { return page; }

    ReactionPage* page;
    QLabel* Label12;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* yield2;
    QLineEdit* yield3;
    QLineEdit* yield4;
    QLineEdit* yield5;
    QLineEdit* Edit7;
};

struct FragmentView {
    explicit FragmentView(FragmentPage* p)
        : page(p),
          Edit11(control<QLineEdit>(p, "Edit11")),
          Edit12(control<QLineEdit>(p, "Edit12")),
          Edit13(control<QLineEdit>(p, "Edit13")),
          Button5(control<QPushButton>(p, "Button5")),
          StringGrid1(control<QTableWidget>(p, "StringGrid1")),
          StringGrid2(control<QTableView>(p, "StringGrid2")) {}
    FragmentPage* operator->() const { return page; }

    FragmentPage* page;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QPushButton* Button5;
    QTableWidget* StringGrid1;
    QTableView* StringGrid2;
};

// The program as main() starts it, on a working folder holding table as its PSE.DAT, its
// main window shown and active; null when the window did not come up.
inline std::unique_ptr<AllWindows> startProgram(WorkFolder& folder,
                                                const PseTabelle& table = tableWithBromine()) {
    folder.writePse(table);
    auto w = createWindows();
    w->mainWindow->show();
    if (!QTest::qWaitForWindowExposed(w->mainWindow.get())) return nullptr;
    w->mainWindow->activateWindow();
    if (!QTest::qWaitForWindowActive(w->mainWindow.get())) return nullptr;
    return w;
}

// Clicks the page's tab: the tab bar takes the focus, the page comes to the front.
inline void clickTab(const MainView& f, QWidget* page) {
    QTabBar* bar = f.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(f.PageControl1->indexOf(page)).center());
}

// Clicks the page's tab and then into one of its fields, as a user moves onto a page. The
// plot window that the page shows leaves the activation with the main window (the
// offscreen platform activates every window it shows; the plot window hands it back).
[[nodiscard]] inline bool enterPage(const MainView& f, QWidget* page, QWidget* field) {
    clickTab(f, page);
    QTest::mouseClick(field, Qt::LeftButton);
    // The page's enter handler may have moved the focus on to another of its fields.
    return QTest::qWaitForWindowActive(f.form) && page->isAncestorOf(QApplication::focusWidget());
}

inline const QRgb kRedPixel = qRgb(255, 0, 0);
inline const QRgb kGreenPixel = qRgb(0, 128, 0);
inline const QRgb kBluePixel = qRgb(0, 0, 255);
inline const QRgb kWhitePixel = qRgb(255, 255, 255);

// The widget as it paints itself now, pixel for pixel.
inline QImage paintedImage(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool allWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kWhitePixel) return false;
    return true;
}

}  // namespace molarix::test

namespace molarix::test {

// The program started on a working folder holding table as its PSE.DAT, its main window
// shown and asked to be active (test functions check that with qWaitForWindowActive).
struct Program {
    explicit Program(const PseTabelle& table)
        : windows(start(folder, table)),
          main(*windows->mainWindow),
          f(windows->mainWindow.get()),
          page(main.PSE_Sheet) {
        f->show();
        f->activateWindow();
    }
    const ElementState& st() const { return page->elemente(); }
    elementdaten& record(int i) { return page->pse()[i]; }

    WorkFolder folder;
    std::unique_ptr<AllWindows> windows;
    MainView main;
    MainWindow* f;
    ElementView page;

  private:
    static std::unique_ptr<AllWindows> start(WorkFolder& folder, const PseTabelle& table) {
        folder.writePse(table);
        return createWindows();
    }
};

// The picker's button of element z ("Button1" .. "Button103").
inline QPushButton* pickerButton(QWidget* picker, int z) {
    return control<QPushButton>(picker, QStringLiteral("Button%1").arg(z));
}

}  // namespace molarix::test
