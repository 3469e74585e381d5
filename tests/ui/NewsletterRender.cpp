// Renders the first newsletter page of the sample day in Qt WebEngine and saves a screenshot
// under <build>/screenshots/: the runner table's frame colours and header colour must show.

#include "UiTestSupport.h"

#include "export/NewsletterPages.h"
#include "racedata/RaceDay.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace marovel;
using namespace marovel::test;

namespace {

// Pixels of exactly this colour.
int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return n;
}

// The palette colours of the header cells and of frames 2 to 8.
const QList<QRgb> shownColours{0x5FA2E4, 0x000000, 0xFF0000, 0x0000FF, 0xFFFF00, 0x008000, 0xFF9900, 0xFF66FF};

bool showsTheColours(const QImage& image)
{
    return std::ranges::all_of(shownColours, [&image](QRgb c) { return pixelsOf(image, c) > 40; });
}

}  // namespace

class NewsletterRender : public QObject {
    Q_OBJECT

private slots:
    void firstPageShowsTheFrameColours()
    {
        Sandbox box;
        box.writeSampleDay();
        RaceDayData day;
        QVERIFY(LoadDataSet(day, box.dataFolder()));
        QVERIFY(QDir().mkpath(box.path(u"pages"_qs)));
        const std::filesystem::path folder = box.path(u"pages"_qs).toStdString();
        QVERIFY(ExportNewsletterPages(folder, day, box.dataFolder(), RaceModes{}));
        const QString page = QString::fromStdString((folder / NewsletterFileName(day, 'a')).string());

        QWebEngineView view;
        view.resize(820, 1100);
        view.show();
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(page));
        // The flag of loadFinished is not reliable offscreen; the title shows the page is there.
        QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), u"マロベル メルマガサービス"_qs, 10000);
        // The first race with bet tables and a full field: race 2 of the page.
        view.page()->runJavaScript(u"document.getElementsByName('a2')[0].scrollIntoView()"_qs);
        QImage image;
        QTRY_VERIFY_WITH_TIMEOUT(showsTheColours(image = view.grab().toImage()), 30000);
        QVERIFY(image.save(screenshotPath(u"newsletter_a"_qs)));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    NewsletterRender test;
    return QTest::qExec(&test, argc, argv);
}

#include "NewsletterRender.moc"
