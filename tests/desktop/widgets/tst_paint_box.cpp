// The plots' pictures: a known pattern drawn into a picture, saved as PNG and SVG and read
// back, copied to the clipboard, and the context menu with "Bild kopieren" and
// "Bild speichern …" on both plots of the program.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstring>
#include <functional>

#include "desktop/widgets/paint_box.h"
#include "engine/core/run_error.h"
#include "program_test_support.h"

using namespace molarix;
using namespace molarix::test;

namespace {

constexpr int kSize = 60;

// Bars, an axis and a bar far taller than the box, as the plots draw them.
std::vector<PlotLine> pattern(int, int) {
    return {
        {kRed, 10, 50, 10, 20},
        {kBlue, 20, 50, 20, 40},
        {kGreen, 5, 55, 30, 55},
        {kRed, 40, 50, 40, -1000000},
    };
}

// The pattern's pixels, worked out step by step from each line's start towards its end,
// the end itself left out.
std::vector<std::vector<QRgb>> expectedPixels() {
    std::vector<std::vector<QRgb>> px(kSize, std::vector<QRgb>(kSize, kWhitePixel));
    for (const PlotLine& l : pattern(kSize, kSize)) {
        const QRgb c = qRgb(l.colour.r, l.colour.g, l.colour.b);
        const int dx = l.x2 > l.x1 ? 1 : (l.x2 < l.x1 ? -1 : 0);
        const int dy = l.y2 > l.y1 ? 1 : (l.y2 < l.y1 ? -1 : 0);
        for (int x = l.x1, y = l.y1; x != l.x2 || y != l.y2; x += dx, y += dy) {
            if (x >= 0 && x < kSize && y >= 0 && y < kSize) px[y][x] = c;
        }
    }
    return px;
}

// Every pixel of a picture of the pattern with `ratio` pixels per pixel of the box.
void comparePixels(const QImage& picture, int ratio) {
    QCOMPARE(picture.size(), QSize(kSize * ratio, kSize * ratio));
    const auto expected = expectedPixels();
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) != expected[y / ratio][x / ratio]) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(img.pixel(x, y), 0, 16)
                                     .arg(expected[y / ratio][x / ratio], 0, 16)));
            }
        }
    }
}

struct SvgLine {
    QString stroke;
    QString points;
    bool operator==(const SvgLine&) const = default;
};

// The lines of an SVG document: each polyline with the stroke colour of its group.
std::vector<SvgLine> svgLines(const QByteArray& svg) {
    std::vector<SvgLine> lines;
    QXmlStreamReader xml(svg);
    QStringList strokes;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString stroke = xml.attributes().value(QLatin1String("stroke")).toString();
            strokes << (stroke.isEmpty() && !strokes.isEmpty() ? strokes.last() : stroke);
            if (xml.name() == QLatin1String("polyline")) {
                lines.push_back(
                    {strokes.last(),
                     xml.attributes().value(QLatin1String("points")).toString().trimmed()});
            }
        } else if (xml.isEndElement()) {
            strokes.removeLast();
        }
    }
    return lines;
}

// The texts of an SVG document, one per text element.
QStringList svgTexts(const QByteArray& svg) {
    QStringList texts;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("text")) {
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
    }
    return texts;
}

// Where `part` lies in `whole` pixel for pixel; (-1, -1) when nowhere.
QPoint findIn(const QImage& whole, const QImage& part) {
    // A row of the part that is not plain white pins the search down.
    int row = 0;
    while (row < part.height() - 1 && allWhite(part.copy(0, row, part.width(), 1))) ++row;
    const auto rowBytes = static_cast<std::size_t>(part.width()) * 4;
    for (int y = 0; y + part.height() <= whole.height(); ++y) {
        for (int x = 0; x + part.width() <= whole.width(); ++x) {
            if (std::memcmp(whole.constScanLine(y + row) + x * 4, part.constScanLine(row),
                            rowBytes) != 0) {
                continue;
            }
            if (whole.copy(x, y, part.width(), part.height()) == part) return {x, y};
        }
    }
    return {-1, -1};
}

// A box with the pattern, shown in a window of its own.
struct PatternWindow {
    PatternWindow() {
        box = new PaintBox(&window);
        box->setProducer(pattern);
        box->setGeometry(0, 0, kSize, kSize);
        window.resize(kSize, kSize);
        window.show();
    }
    QWidget window;
    PaintBox* box;
};

// Runs `act` once a widget of type T is shown as the active popup or modal widget, looking
// every 10 ms for up to a minute (a file dialog may take its time on a busy machine).
template <class T>
void whenShown(std::function<void(T*)> act, int triesLeft = 6000) {
    QTimer::singleShot(10, [act, triesLeft] {
        QWidget* w = QApplication::activePopupWidget();
        if (!qobject_cast<T*>(w)) w = QApplication::activeModalWidget();
        if (auto* t = qobject_cast<T*>(w)) {
            act(t);
        } else if (triesLeft > 0) {
            whenShown<T>(act, triesLeft - 1);
        }
    });
}

// Opens the box's context menu as a right click does and runs `pick` on the menu; returns
// the texts of its entries.
QStringList openMenu(PaintBox* box, std::function<void(QMenu*)> pick) {
    QStringList entries;
    whenShown<QMenu>([&entries, pick](QMenu* menu) {
        for (QAction* a : menu->actions()) entries << a->text();
        pick(menu);
        menu->close();
    });
    const QPoint at = box->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &event);
    return entries;
}

void triggerEntry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) a->trigger();
}

const QStringList kMenu = {QStringLiteral("Bild kopieren"), QStringLiteral("Bild speichern …")};

}  // namespace

class PaintBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void pictureHasThePatternsPixels() {
        PatternWindow w;
        comparePixels(w.box->picture(), 1);
        // On a high-density screen every pixel of the box is a square of pixels.
        comparePixels(w.box->picture(2), 2);
        QCOMPARE(w.box->picture(2).devicePixelRatio(), 2.0);
    }

    void savedPngReadsBackWithThePixels() {
        PatternWindow w;
        WorkFolder folder;
        w.box->saveImage(QStringLiteral("pattern.png"));
        QImageReader reader(QStringLiteral("pattern.png"));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage img = reader.read();
        comparePixels(img, 1);
        // 96 pixels per inch, the screen's.
        QCOMPARE(img.dotsPerMeterX(), 3780);
    }

    // The SVG holds the lines through the middle of the pixels each line fills, with flat
    // ends: a bar from y = 50 up to (not including) y = 20 fills y = 21 .. 50 and is the
    // line from 21 to 51 at x = 10.5. A bar far beyond the box is cut just outside it.
    void savedSvgHoldsTheLines() {
        PatternWindow w;
        WorkFolder folder;
        w.box->saveImage(QStringLiteral("pattern.SVG"));
        QFile file(QStringLiteral("pattern.SVG"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        QVERIFY(svg.startsWith("<?xml"));
        const std::vector<SvgLine> expected = {
            {"#ff0000", "10.5,21 10.5,51"},
            {"#0000ff", "20.5,41 20.5,51"},
            {"#008000", "5,55.5 30,55.5"},
            {"#ff0000", "40.5,-1 40.5,51"},
        };
        QCOMPARE(svgLines(svg), expected);
        QVERIFY(svg.contains("viewBox=\"0 0 60 60\""));

        // Drawn at four times the size, the lines cover exactly the pixels' squares: sharp.
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QImage big(kSize * 4, kSize * 4, QImage::Format_RGB32);
        big.fill(Qt::black);
        QPainter painter(&big);
        renderer.render(&painter);
        painter.end();
        comparePixels(big, 4);
    }

    void saveErrorsAreTheSystemsFileMessages() {
        PatternWindow w;
        WorkFolder folder;
        QDir().mkdir(QStringLiteral("folder"));
        const std::pair<const char*, const char*> cases[] = {
            {"no such folder/plot.png", msg::kFileNotFound},
            {"folder", msg::kAccessDenied},
            {"no such folder/plot.svg", msg::kFileNotFound},
        };
        for (auto [name, message] : cases) {
            try {
                w.box->saveImage(QString::fromUtf8(name));
                QFAIL(name);
            } catch (const RunError& e) {
                QCOMPARE(QString::fromUtf8(e.what()), QString::fromUtf8(message));
            }
        }
    }

    void copyPutsPictureAndSvgOnTheClipboard() {
        PatternWindow w;
        QGuiApplication::clipboard()->clear();
        QCOMPARE(openMenu(w.box, [](QMenu* m) { triggerEntry(m, kMenu[0]); }), kMenu);
        comparePixels(QGuiApplication::clipboard()->image(), 1);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(svgLines(data->data(QStringLiteral("image/svg+xml"))), svgLines(w.box->svg()));
    }

    // "Bild speichern …" asks for the name; a name without ending gets the chosen kind's.
    void saveAsAsksForTheNameAndKind_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("chooseSvg");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("svg chosen") << "plot" << true << "plot.svg" << QByteArray("svg");
        QTest::newRow("png chosen") << "plot" << false << "plot.png" << QByteArray("png");
        QTest::newRow("svg named") << "plot.svg" << false << "plot.svg" << QByteArray("svg");
        QTest::newRow("png named") << "plot.png" << true << "plot.png" << QByteArray("png");
    }
    void saveAsAsksForTheNameAndKind() {
        QFETCH(QString, typed);
        QFETCH(bool, chooseSvg);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        PatternWindow w;
        WorkFolder folder;
        bool dialogSeen = false;
        openMenu(w.box, [&](QMenu* menu) {
            whenShown<QFileDialog>([&](QFileDialog* dialog) {
                dialogSeen = true;
                const QStringList filters = dialog->nameFilters();
                QCOMPARE(filters.size(), 2);
                dialog->selectNameFilter(filters[chooseSvg ? 1 : 0]);
                // Typed into the name field, as a user does (the dialog's selectFile leaves a
                // field that has the focus alone).
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(typed);
                QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
            });
            triggerEntry(menu, kMenu[1]);
        });
        QVERIFY(dialogSeen);
        const QString file = QDir(folder.path()).filePath(written);
        QVERIFY2(QFile::exists(file), qPrintable(file));
        if (format == "svg") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(svgLines(f.readAll()), svgLines(w.box->svg()));
        } else {
            QImageReader reader(file);
            QCOMPARE(reader.format(), format);
            comparePixels(reader.read(), 1);
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
    }

    // Both plots of the program offer the pictures, and a picture is what the screen shows.
    void programsPlotsOfferThePictures() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        auto* tabs = w->mainWindow->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        tabs->setCurrentWidget(w->mainWindow->findChild<QWidget*>(QStringLiteral("Molekel")));
        w->mainWindow->findChild<QLineEdit*>(QStringLiteral("Edit1"))
            ->setText(QStringLiteral("CBr"));
        w->plot->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->plot.get()));
        for (auto [window, name] :
             {std::pair<QWidget*, const char*>{w->mainWindow.get(), "ShowMassPeak"},
              std::pair<QWidget*, const char*>{w->plot.get(), "PaintBox1"}}) {
            auto* box = window->findChild<PaintBox*>(QString::fromLatin1(name));
            QVERIFY2(box, name);
            QVERIFY2(!box->drawnLines().empty(), name);
            QCOMPARE(paintedImage(box), box->picture().convertToFormat(QImage::Format_RGB32));
            QGuiApplication::clipboard()->clear();
            QCOMPARE(openMenu(box, [](QMenu* m) { triggerEntry(m, kMenu[0]); }), kMenu);
            // The copied picture is the plot as the screen shows it, with its labels around.
            const QImage copied =
                QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
            QVERIFY(copied.width() > box->width() && copied.height() > box->height());
            QVERIFY(findIn(copied, paintedImage(box)) != QPoint(-1, -1));
        }
    }

    // The pictures that leave the program name the formula and the mass of every bar and
    // carry the scale of the relative abundance, around the plot the screen shows, which
    // stays as it was.
    void exportedPicturesAreLabelled() {
        WorkFolder folder;
        auto w = startProgram(folder);
        QVERIFY(w);
        auto* tabs = w->mainWindow->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        tabs->setCurrentWidget(w->mainWindow->findChild<QWidget*>(QStringLiteral("Molekel")));
        w->mainWindow->findChild<QLineEdit*>(QStringLiteral("Edit1"))
            ->setText(QStringLiteral("CBr"));
        w->plot->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->plot.get()));
        // The masses as the peak list shows them: ' 1:  90.919  ...'.
        QStringList masses;
        auto* peaks = w->mainWindow->findChild<QListWidget*>(QStringLiteral("Peak_Box"));
        for (int i = 0; i < peaks->count(); ++i) {
            masses << peaks->item(i)->text().mid(5, 6).trimmed();
        }
        QVERIFY(masses.size() >= 2);
        for (const char* name : {"ShowMassPeak", "PaintBox1"}) {
            auto* box = (QString::fromLatin1(name) == QLatin1String("PaintBox1")
                             ? static_cast<QWidget*>(w->plot.get())
                             : static_cast<QWidget*>(w->mainWindow.get()))
                            ->findChild<PaintBox*>(QString::fromLatin1(name));
            QVERIFY(box);
            const QImage screen = paintedImage(box);
            QVERIFY(!allWhite(screen));
            for (int ratio : {1, 2}) {
                const QImage out =
                    box->exportedPicture(ratio).convertToFormat(QImage::Format_RGB32);
                QVERIFY(out.width() > box->width() * ratio && out.height() > box->height() * ratio);
                const QImage plot = box->picture(ratio).convertToFormat(QImage::Format_RGB32);
                if (ratio == 1) QCOMPARE(plot, screen);
                QVERIFY(findIn(out, plot) != QPoint(-1, -1));
            }
            QCOMPARE(paintedImage(box), screen);  // the screen keeps the plot alone

            const QStringList texts = svgTexts(box->exportedSvg());
            QVERIFY2(texts.contains(QStringLiteral("CBr")), qPrintable(texts.join('|')));
            for (const QString& m : masses) QVERIFY2(texts.contains(m), qPrintable(m));
            for (const char* t : {"0", "50", "100", "rel. Häufigkeit (%)", "Masse"}) {
                QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
            }
        }
    }
};

MOLARIX_TEST_MAIN(PaintBoxTest)
#include "tst_paint_box.moc"
