// The day book from the main window: the whole sample day in one PDF (page count, a bookmark per
// race on the page the race starts, every race's titles and horse names on its pages, the header
// line and "n/N" on every page), its first race page coloured like the window's grid, the same
// book on the printer, and a cancelled walk that leaves nothing behind. The PDF is kept in the
// build folder for a look by eye.

#include "OutputTestSupport.h"

#include "bets/PlannedRace.h"
#include "ui/RaceGrid.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cstdlib>
#include <map>

using namespace marovel;
using namespace marovel::test;

namespace {

const QString buildFolder = testBuildFolder();

QString squeezed(QString text)
{
    text.remove(QRegularExpression(u"\\s"_qs, QRegularExpression::UseUnicodePropertiesOption));
    return text;
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QByteArray toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(60000);
    return tool.readAllStandardOutput();
}

// The text of every page, in page order (pdftotext ends each page with a form feed).
QStringList pageTexts(const QString& pdf)
{
    QStringList pages = QString::fromUtf8(toolOutput(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs})).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

struct Bookmark {
    QString title;
    int page; // 1-based
};

// The top-level bookmarks as qpdf, an independent PDF library, reads them.
QList<Bookmark> bookmarks(const QString& pdf)
{
    const QJsonObject json =
        QJsonDocument::fromJson(toolOutput(u"qpdf"_qs, {u"--json"_qs, u"--json-key=outlines"_qs, pdf})).object();
    QList<Bookmark> list;
    for (const QJsonValue& item : json.value(u"outlines"_qs).toArray())
        list.append({item[u"title"_qs].toString(), item[u"destpageposfrom1"_qs].toInt()});
    return list;
}

// qpdf's whole check: the xref chain with our update, every object, the page tree.
bool qpdfAccepts(const QString& pdf)
{
    QProcess tool;
    tool.start(u"qpdf"_qs, {u"--check"_qs, pdf});
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

int pdfPageCount(const QString& pdf)
{
    return QString::fromUtf8(toolOutput(u"qpdf"_qs, {u"--show-npages"_qs, pdf})).trimmed().toInt();
}

bool haveTools()
{
    return QProcess::execute(u"qpdf"_qs, {u"--version"_qs}) == 0 && QProcess::execute(u"pdftotext"_qs, {u"-v"_qs}) == 0;
}

// Colours covering at least the given share of the picture, exactly as drawn.
QList<QRgb> mainColours(const QImage& image, double share)
{
    std::map<QRgb, qsizetype> counts;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] & 0xFFFFFF];
    }
    QList<QRgb> main;
    const double least = share * rgb.width() * rgb.height();
    for (const auto& [colour, n] : counts)
        if (static_cast<double>(n) >= least)
            main << colour;
    return main;
}

qsizetype pixelsNear(const QImage& image, QRgb colour, int tolerance)
{
    qsizetype n = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            n += std::abs(qRed(line[x]) - qRed(colour)) <= tolerance &&
                 std::abs(qGreen(line[x]) - qGreen(colour)) <= tolerance &&
                 std::abs(qBlue(line[x]) - qBlue(colour)) <= tolerance;
    }
    return n;
}

// Presses the progress window's abort button once its gauge reaches the value.
void abortAt(QTimer& timer, SampleWindow& s, int gauge)
{
    QObject::connect(&timer, &QTimer::timeout, &timer, [&s, gauge] {
        if (ui::TfrmProgress* progress = s.outputs().progressWindow(); progress && progress->gauge() >= gauge)
            progress->findChild<QPushButton*>(u"btnAbort"_qs)->click();
    });
    timer.start(0);
}

} // namespace

class DayBookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!haveTools())
            QSKIP("qpdf and pdftotext are needed to read the book back");
    }

    // The whole sample day saved through the PDF command: the contents page, then every race on
    // its own pages with a bookmark on its first page, its titles, every horse name, and on each
    // page the header line and the page number over the whole book.
    void pdfOfTheSampleDay()
    {
        SampleWindow s;
        const QString pdf = buildFolder + u"/day-book.pdf"_qs; // kept for a look by eye
        QFile::remove(pdf);
        s.answer = pdf;
        s.window->command(u"mnuBookPdf"_qs)->trigger();
        QCOMPARE(s.requests.size(), 1);
        QVERIFY(s.requests.front().offeredName.startsWith(u"mv"_qs));
        QVERIFY(s.requests.front().offeredName.endsWith(u".pdf"_qs));
        QCOMPARE(s.prompter.errors, QStringList());
        QVERIFY(qpdfAccepts(pdf));

        const RaceDayData& day = s.window->raceDay();
        QCOMPARE(day.raceCount, 36);
        // Every sample race fits one A4 page with its title block, and its map takes one more.
        const int pageCount = pdfPageCount(pdf);
        QCOMPARE(pageCount, 1 + 2 * day.raceCount);
        const QStringList pages = pageTexts(pdf);
        QCOMPARE(pages.size(), pageCount);
        for (int p = 0; p < pageCount; ++p)
            QVERIFY2(squeezed(pages[p]).endsWith(u"%1/%2"_qs.arg(p + 1).arg(pageCount)),
                     qPrintable(pages[p].right(40)));

        const QList<Bookmark> marks = bookmarks(pdf);
        QCOMPARE(marks.size(), day.raceCount);
        for (int k = 0; k < day.raceCount; ++k) {
            const RaceInfo& info = day.races[static_cast<size_t>(k)];
            const QString label =
                qs(info.courseName) + u" "_qs + QString::number(std::stoi(info.raceNumberText)) + u"R"_qs;
            QVERIFY2(marks[k].title.startsWith(label + u" "_qs), qPrintable(marks[k].title));
            const int first = marks[k].page;
            const int end = k + 1 < day.raceCount ? marks[k + 1].page : pageCount + 1;
            QCOMPARE(end - first, 2);
            // The contents row: race, start time, class, distance, and the page the bookmark points at.
            const QRegularExpression row(u"^"_qs + QRegularExpression::escape(squeezed(label)) +
                                         u"\\d\\d:\\d\\d.*m(\\d+)$"_qs);
            QStringList found;
            for (const QString& line : pages[0].split(u'\n'))
                if (const auto m = row.match(squeezed(line)); m.hasMatch())
                    found << m.captured(1);
            QCOMPARE(found, QStringList{QString::number(first)});

            const QString header = squeezed(qs(info.dateText + info.courseName)) +
                                   QString::number(std::stoi(info.raceNumberText)) + u"R"_qs;
            for (int p = first; p < end; ++p)
                QVERIFY2(squeezed(pages[p - 1]).startsWith(header), qPrintable(pages[p - 1].left(60)));
            // The race print, then the map with its axis captions.
            const QString text = squeezed(pages[first - 1]);
            QVERIFY(text.contains(squeezed(qs(info.title1))));
            QVERIFY(text.contains(squeezed(qs(info.title2))));
            QVERIFY(text.contains(u"展開パターン"_qs));
            const QString map = squeezed(pages[first]);
            QVERIFY(map.contains(squeezed(qs(info.title1))));
            QVERIFY(map.contains(u"勝利ポイント"_qs) && map.contains(u"回収ポイント"_qs));
            const auto planned = ComputePlannedRace(day, k, s.window->folders().dataFolder, RaceModes{});
            QVERIFY(planned.has_value());
            for (const RunnerCard& card : planned->race.cards)
                QVERIFY2(text.contains(squeezed(qs(card.entryHorseName))), card.entryHorseName.c_str());
        }
    }

    // The first race's page on paper carries the colours of the window's grid for that race.
    void firstRacePageHasTheGridColours()
    {
        SampleWindow s;
        const QString pdf = s.file(u"day.pdf"_qs);
        s.answer = pdf;
        s.window->command(u"mnuBookPdf"_qs)->trigger();
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(s.window->currentRace(), 0);
        ui::RaceGrid* grid = s.window->raceGrid();
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
        const QImage shot = grid->viewport()->grab().toImage();
        shot.save(buildFolder + u"/day-book-grid.png"_qs);

        const QString stem = buildFolder + u"/day-book-page2"_qs;
        QCOMPARE(QProcess::execute(u"pdftoppm"_qs, {u"-png"_qs, u"-r"_qs, u"96"_qs, u"-f"_qs, u"2"_qs, u"-l"_qs,
                                                    u"2"_qs, u"-singlefile"_qs, pdf, stem}),
                 0);
        const QImage page(stem + u".png"_qs);
        QVERIFY(!page.isNull());
        QList<QRgb> colours = mainColours(shot, 0.003);
        colours.removeAll(0x0080FF); // the screen's grid lines; paper rules its cells in grey
        QVERIFY2(colours.size() >= 4, "the grid shows too few colours to compare");
        for (const QRgb colour : colours)
            QVERIFY2(pixelsNear(page, colour, 8) >= 40,
                     qPrintable(u"#"_qs + QString::number(colour, 16) + u" missing on paper"_qs));
    }

    // The print command sends the same book to the printer; the window's events are served
    // between races all along, and the window comes back when the book is done.
    void printerGetsTheWholeBook()
    {
        SampleWindow s;
        const QString pdf = s.file(u"printed.pdf"_qs);
        s.outputs().setPrinterSource([pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        int served = 0;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, this, [&served] { ++served; });
        ticks.start(0);
        s.window->command(u"mnuBookPrint"_qs)->trigger();
        ticks.stop();
        QCOMPARE(s.prompter.errors, QStringList());
        const int races = s.window->raceDay().raceCount;
        QCOMPARE(pdfPageCount(pdf), 1 + 2 * races);
        QVERIFY2(served >= 2 * races, qPrintable(QString::number(served)));
        QVERIFY(s.window->isVisible());
        QTRY_VERIFY(!s.outputs().progressWindow());

        // Without a printer nothing is walked and the user is told.
        s.outputs().setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
        s.window->command(u"popBookPrint"_qs)->trigger();
        QCOMPARE(s.prompter.errors, QStringList{u"プリンタが取得できません。処理を中止します。"_qs});
    }

    // Abort pressed while the races are computed or while the pages are drawn: no PDF at the
    // target and no temporary file beside it; an earlier file there keeps its bytes.
    void cancelLeavesNothingHalfWritten_data()
    {
        QTest::addColumn<int>("abortAt");
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("whileComputing") << 20 << false;
        QTest::newRow("whileDrawing") << 70 << false;
        QTest::newRow("whileDrawingOverAnEarlierFile") << 70 << true;
    }
    void cancelLeavesNothingHalfWritten()
    {
        QFETCH(int, abortAt);
        QFETCH(bool, earlierFile);
        SampleWindow s;
        QVERIFY(QDir().mkpath(s.file(u"out"_qs)));
        const QString target = s.file(u"out/day.pdf"_qs);
        const QByteArray earlier = "%PDF-1.4 the book of an earlier day";
        if (earlierFile) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        s.answer = target;
        s.prompter.answer = ui::Prompter::Answer::Yes; // replace the earlier file
        QTimer timer;
        ::abortAt(timer, s, abortAt);
        s.window->command(u"mnuBookPdf"_qs)->trigger();
        timer.stop();

        QCOMPARE(s.prompter.errors, QStringList());
        const QStringList left = QDir(s.file(u"out"_qs)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (earlierFile) {
            QCOMPARE(left, QStringList{u"day.pdf"_qs});
            QCOMPARE(readAll(target), earlier);
        } else {
            QCOMPARE(left, QStringList());
        }
        QVERIFY(s.window->isVisible());
        QTRY_VERIFY(!s.outputs().progressWindow());
    }
};

QTEST_MAIN(DayBookTest)
#include "DayBookTest.moc"
