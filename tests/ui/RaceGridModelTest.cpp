// The race grid's model without painting: the mini-HTML conversion, the model under
// QAbstractItemModelTester, and a text dump of a small race compared line by line.

#include "ui/RaceGridHtml.h"
#include "ui/RaceGridModel.h"

#include <QAbstractItemModelTester>
#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QDebug>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace marovel;
using namespace marovel::ui;
using namespace std::chrono;

namespace {

// Two runners: horse 1 a front-runner with every figure and a run four months before the race,
// horse 2 without a style, type or points but marked ◎ and favourite.
ComputedRace twoRunnerRace()
{
    // Runners and cards are sized together: index r of each feeds row r, as the dump's row 0 shows
    // card 0's name beside runner 0's weight.
    ComputedRace race;
    race.runners.resize(2);
    race.cards.resize(2);
    TBachu& one = race.runners[0];
    one.style = "逃げ";
    one.pattern = "同距離";
    one.type = "SS";
    // The total is set by hand to 6.5 + 5.0 = 11.5; the dump expects these three values in the
    // win, recovery and total columns, each followed by a space.
    one.winPoints = 6.5;
    one.recoveryPoints = 5.0;
    one.totalPoints = 11.5;
    one.popularity = 2;
    one.weight = "55.0";
    // The <BR> splits the first past run into two lines, which the dump shows as "中01/03
    // 新馬/芝16外B".
    one.cells[0] = "中01/03 新馬<BR>芝16外B";
    // Only the first past run is marked counted, so the dump expects its cell in #EEFFEE and the
    // other two past-run cells in #DDDDDD.
    one.runSurfaces = {1, 0, 0};
    one.runCounted = {true, false, false};
    // The first run is four months before this race (2009-01-03 to 2009-05-03), and the dump
    // expects the layoff border on that cell alone.
    one.raceDate = 2009y / May / 3d;
    one.runDates[0] = 2009y / January / 3d;
    // Runner two keeps the default style, type and points, so the dump expects those cells in grey
    // #DDDDDD with blank or empty text.
    TBachu& two = race.runners[1];
    two.popularity = 1;
    two.weight = "57.0";
    // The dump expects "牡4" to be shown as 牡4歳, with the name on the second line and the runner's
    // weight before the jockey on the third.
    race.cards[0] = {1, "1", "牡4", "アオバ", "田中", ""};
    race.cards[1] = {2, "2", "牝3", "ミドリ", "佐藤", ""};
    return race;
}

RaceMarks favouriteMarked()
{
    // Entry 0 has no mark and entry 1 a centred ◎; the dump expects ◎ only on row 1, on its second
    // line.
    RaceMarks marks;
    marks.runners = {{"", 99, false}, {CentredCell("◎"), 1, false}};
    return marks;
}

QString colourName(const QVariant& value)
{
    // An invalid variant prints as "-", so the dump tells a role the model leaves unset from a
    // colour; upper-casing makes names such as "#eeffee" read "#EEFFEE".
    return value.isValid() ? value.value<QColor>().name().toUpper() : u"-"_qs;
}

// A text format's properties, readable in a failure message.
QString describe(const QTextFormat& format)
{
    QString text;
    // QDebug writes into the string, so two formats compare equal only when all their properties
    // match.
    QDebug(&text) << format.properties();
    return text;
}

// One line per non-empty cell: text lines joined by "/", background, text colour and pictures.
QStringList dump(const RaceGridModel& model)
{
    // Walks every row and then every column within it, so the expected list is ordered row 0's
    // cells first.
    QStringList lines;
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex i = model.index(r, c);
            // Line breaks in the display text become "/", so " \n1位" is dumped as " /1位".
            QString line = u"%1,%2 [%3] bg=%4 fg=%5"_qs.arg(r).arg(c)
                               .arg(i.data().toString().replace(u'\n', u'/'))
                               .arg(colourName(i.data(Qt::BackgroundRole)), colourName(i.data(Qt::ForegroundRole)));
            if (i.data(RaceGridModel::LayoffBorderRole).toBool())
                line += u" border"_qs;
            // A cell without a badge has to report a negative value: an invalid variant would read
            // as 0 and add "badge=0".
            if (const int badge = i.data(RaceGridModel::TypeBadgeRole).toInt(); badge >= 0)
                line += u" badge=%1"_qs.arg(badge);
            if (i.data(RaceGridModel::BombRole).toBool())
                line += u" bomb"_qs;
            lines << line;
        }
    }
    return lines;
}

}  // namespace

// Each slot builds its own model or documents, so no state carries over between tests.
class RaceGridModelTest : public QObject {
    Q_OBJECT

private slots:
    // Each <BR> is one line; a paragraph tag only aligns its lines; spaces are kept.
    void convertsMiniHtml_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("rich");
        // The leading <BR> makes an empty first line, written as an &nbsp; paragraph; the mark is
        // the second paragraph.
        QTest::newRow("mark on the middle line") << u"<BR><P ALIGN=\"center\">◎</P>"_qs
                                                 << u"<p>&nbsp;</p><p align=\"center\">◎</p>"_qs;
        // Tag and attribute names of any case come out as lower-case p and align.
        QTest::newRow("manual popularity, mixed case") << u"<BR><P Align=\"center\">3位</p>"_qs
                                                       << u"<p>&nbsp;</p><p align=\"center\">3位</p>"_qs;
        QTest::newRow("points with nbsp") << u"<BR><P ALIGN=\"right\"><font color=\"#663399\">6.5&nbsp;</font></P>"_qs
                                          << u"<p>&nbsp;</p><p align=\"right\"><font color=\"#663399\">6.5&nbsp;</font></p>"_qs;
        // An unclosed font tag is passed through as it stands; only the paragraph is closed.
        QTest::newRow("type text without closing font")
            << u"<BR><P ALIGN=\"center\"><font color=\"#009900\"><B>ＳＳ</B></P>"_qs
            << u"<p>&nbsp;</p><p align=\"center\"><font color=\"#009900\"><B>ＳＳ</B></p>"_qs;
        // Lines without a paragraph tag become plain <p> blocks, and the space in "55.0 田中"
        // becomes &nbsp;.
        QTest::newRow("anchor between lines")
            << u"牡4歳<BR><font color=\"#0000FF\"><A HREF=\"3\">ABC</A></font><BR>55.0 田中"_qs
            << u"<p>牡4歳</p><p><font color=\"#0000FF\"><A HREF=\"3\">ABC</A></font></p><p>55.0&nbsp;田中</p>"_qs;
        // Every space becomes its own &nbsp;, so a run of two stays two wide.
        QTest::newRow("fixed-width spaces") << u"中  1着<BR>[ 5- 3-]"_qs
                                            << u"<p>中&nbsp;&nbsp;1着</p><p>[&nbsp;5-&nbsp;3-]</p>"_qs;
        // Empty input gives empty output.
        QTest::newRow("empty") << QString() << QString();
    }
    void convertsMiniHtml()
    {
        QFETCH(QString, cell);
        QFETCH(QString, rich);
        QCOMPARE(gridHtmlToRichText(cell.toStdString()), rich);
    }

    // A cell written straight into a document has the blocks, texts and formats Qt's HTML reader
    // makes of its rich text, so the grid looks as it did when the cells went through HTML.
    void writesCellsAsQtReadsThem_data()
    {
        // The two added rows leave rich empty, because this test fetches only cell.
        convertsMiniHtml_data();
        QTest::newRow("past run, counted")
            << u"中01/03 新馬<BR>芝16外B 良<BR>[<font color=\"#FF0000\"> 5- 3-</font>] 2&amp;3"_qs << QString();
        QTest::newRow("total") << u"<BR><P ALIGN=\"right\">11.5&nbsp;</P>"_qs << QString();
    }
    void writesCellsAsQtReadsThem()
    {
        QFETCH(QString, cell);
        // The same block format is merged into every block of the HTML-read document and passed to
        // the writer, so that only differences between the two paths remain.
        QTextBlockFormat lines;  // as the model spaces the lines
        lines.setTopMargin(0);
        lines.setBottomMargin(0);
        lines.setLineHeight(GridLineHeight, QTextBlockFormat::FixedHeight);
        QTextDocument read;
        read.setHtml(gridHtmlToRichText(cell.toStdString()));
        QTextCursor all(&read);
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(lines);
        QTextDocument written;
        writeGridCell(written, cell.toStdString(), lines);
        QCOMPARE(written.blockCount(), read.blockCount());
        // The block counts are already equal, so b stays valid for as long as a does.
        for (QTextBlock a = written.begin(), b = read.begin(); a.isValid(); a = a.next(), b = b.next()) {
            QCOMPARE(a.text(), b.text());
            QCOMPARE(describe(a.blockFormat()), describe(b.blockFormat()));
            QCOMPARE(describe(a.charFormat()), describe(b.charFormat()));
            QTextBlock::iterator x = a.begin();
            QTextBlock::iterator y = b.begin();
            // Fragments are compared pairwise, and both must end together; one path splitting the
            // text into more pieces would fail here.
            for (; !x.atEnd() && !y.atEnd(); ++x, ++y) {
                QCOMPARE(x.fragment().text(), y.fragment().text());
                QCOMPARE(describe(x.fragment().charFormat()), describe(y.fragment().charFormat()));
            }
            QVERIFY(x.atEnd() && y.atEnd());
        }
    }

    // A full-width space keeps its two columns: Qt's HTML reader took it for white space and
    // narrowed the past-run corners piece to one column.
    void keepsFullWidthSpaces()
    {
        QTextDocument written;
        writeGridCell(written, "[　 6- 4]", QTextBlockFormat());
        // U+3000 stays as it is, while each ASCII space becomes U+00A0, as &nbsp; does on the HTML
        // path.
        QCOMPARE(written.firstBlock().text(), u"[　\u00A06-\u00A04]"_qs);
    }

    // The laid-out documents keep the grid's lines, alignment, colours and fixed-width spaces.
    void documentsKeepLinesAndAlignment()
    {
        RaceGridModel model;
        model.setView(BuildRaceView(twoRunnerRace(), favouriteMarked(), {}));
        // The mark cell has two blocks: a blank first line and the ◎ below it.
        const QTextDocument* mark = model.document(model.index(1, ColMark));
        QCOMPARE(mark->blockCount(), 2);
        QCOMPARE(mark->findBlockByNumber(1).text(), u"◎"_qs);
        QCOMPARE(mark->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QTextDocument* win = model.document(model.index(0, ColWin));
        QVERIFY(win->findBlockByNumber(1).blockFormat().alignment().testFlag(Qt::AlignRight));
        const QTextBlock winLine = win->findBlockByNumber(1);
        // The #663399 comes from the font tag in the points cell's mini-HTML.
        QCOMPARE(winLine.begin().fragment().charFormat().foreground().color(), QColor(0x66, 0x33, 0x99));
        // Three lines fit the 41-pixel row.
        const QTextDocument* name = model.document(model.index(0, ColName));
        QCOMPARE(name->blockCount(), 3);
        QVERIFY(name->size().height() <= Grid1RowHeight);
        const QRectF nameLine = name->documentLayout()->blockBoundingRect(name->findBlockByNumber(1));
        // A point near the left edge on the middle line hits an anchor whose href is "1", the
        // horse number of row 0.
        QCOMPARE(name->documentLayout()->anchorAt(QPointF(4, nameLine.center().y())), u"1"_qs);
    }

    // The model passes Qt's model checks through resets, mode changes and edits.
    void passesModelTester()
    {
        RaceGridModel model;
        // The tester is attached before the first setView, so that reset is checked as well.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setView(BuildRaceView(twoRunnerRace(), favouriteMarked(), {}));
        model.setEditable(true);
        // "2位" matches the runner's popularity of 2, and the edit is accepted.
        QVERIFY(model.setData(model.index(0, ColPopularity), u"2位"_qs, Qt::EditRole));
        // An empty view resets the model to zero rows.
        model.setView(RaceView{});
        QCOMPARE(model.rowCount(), 0);
        // The total-points column has a header tooltip and the frame column has none.
        QCOMPARE(model.headerData(ColWin, Qt::Horizontal, Qt::ToolTipRole).toString(), u"勝利ポイントでソート"_qs);
        QVERIFY(!model.headerData(ColFrame, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    // The dump of the two-runner race: texts, colours, border, badge.
    void dumpOfASmallRace()
    {
        RaceGridModel model;
        model.setView(BuildRaceView(twoRunnerRace(), favouriteMarked(), {}));
        // Row 1's empty style and type cells read " / " on grey, while its points cells are empty
        // on grey.
        const QStringList expected{
            u"0,0 [] bg=#FFFFFF fg=#000000"_qs,
            u"0,1 [ /1] bg=#FFFFFF fg=#000000"_qs,
            u"0,2 [ /1] bg=#FFFFFF fg=#000000"_qs,
            u"0,3 [牡4歳/アオバ/55.0 田中] bg=#FFFFFF fg=#000000"_qs,
            u"0,4 [ /逃げ・同距離] bg=#FFFFFF fg=#000000"_qs,
            u"0,5 [ /ＳＳ] bg=#FFFFFF fg=#000000 badge=3"_qs,
            u"0,6 [ /2位] bg=#FFFFFF fg=#000000"_qs,
            u"0,7 [ /6.5 ] bg=#FFFFFF fg=#000000"_qs,
            u"0,8 [ /5.0 ] bg=#FFFFFF fg=#000000"_qs,
            u"0,9 [ /11.5 ] bg=#FFFFFF fg=#000000"_qs,
            u"0,10 [中01/03 新馬/芝16外B] bg=#EEFFEE fg=- border"_qs,
            u"0,11 [] bg=#DDDDDD fg=-"_qs,
            u"0,12 [] bg=#DDDDDD fg=-"_qs,
            u"1,0 [ /◎] bg=#FFFFFF fg=#000000"_qs,
            u"1,1 [ /2] bg=#000000 fg=#FFFFFF"_qs,
            u"1,2 [ /2] bg=#FFFFFF fg=#000000"_qs,
            u"1,3 [牝3歳/ミドリ/57.0 佐藤] bg=#FFFFFF fg=#000000"_qs,
            u"1,4 [ / ] bg=#DDDDDD fg=#000000"_qs,
            u"1,5 [ / ] bg=#DDDDDD fg=#000000"_qs,
            u"1,6 [ /1位] bg=#FFFFFF fg=#000000"_qs,
            u"1,7 [] bg=#DDDDDD fg=#000000"_qs,
            u"1,8 [] bg=#DDDDDD fg=#000000"_qs,
            u"1,9 [] bg=#DDDDDD fg=#000000"_qs,
            u"1,10 [] bg=#DDDDDD fg=-"_qs,
            u"1,11 [] bg=#DDDDDD fg=-"_qs,
            u"1,12 [] bg=#DDDDDD fg=-"_qs,
        };
        QCOMPARE(dump(model), expected);
    }

    // Only the popularity column takes input, only while editable, and only the offered entries.
    void editingFollowsTheMode()
    {
        RaceGridModel model;
        // Even with these modes the popularity cell stays read-only until setEditable is called.
        model.setView(BuildRaceView(twoRunnerRace(), favouriteMarked(), RaceModes{true, false}));
        const QModelIndex popularity = model.index(0, ColPopularity);
        QVERIFY(!(model.flags(popularity) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(popularity, u"1位"_qs, Qt::EditRole));
        model.setEditable(true);
        QVERIFY(model.flags(popularity) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, ColTotal)) & Qt::ItemIsEditable));
        // Three choices with a blank one first; 3位 is not among them, so the later edit to 3位 is
        // refused.
        QCOMPARE(popularity.data(RaceGridModel::ChoicesRole).toStringList(), (QStringList{{}, u"1位"_qs, u"2位"_qs}));
        QCOMPARE(popularity.data(Qt::EditRole).toString(), u"2位"_qs);
        QVERIFY(!model.setData(popularity, u"3位"_qs, Qt::EditRole));
        QVERIFY(model.setData(popularity, u"1位"_qs, Qt::EditRole));
        // The stored mini-HTML uses the same mixed-case tags as the manual-popularity conversion
        // row, and the display text keeps its blank first line.
        QCOMPARE(popularity.data(RaceGridModel::MiniHtmlRole).toString(), u"<BR><P Align=\"center\">1位</p>"_qs);
        QCOMPARE(popularity.data().toString(), u" \n1位"_qs);
        // An empty entry clears the cell back to empty mini-HTML.
        QVERIFY(model.setData(popularity, QString(), Qt::EditRole));
        QCOMPARE(popularity.data(RaceGridModel::MiniHtmlRole).toString(), QString());
    }
};

QTEST_MAIN(RaceGridModelTest)
#include "RaceGridModelTest.moc"
