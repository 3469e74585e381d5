// The flat-rate download window needs no main window: a fake host gives it the settings, folders,
// deployment and endpoint, records its messages and takes the race card it hands over for import.

#include "ServiceProcess.h"
#include "UiTestSupport.h"

#include "ui/DownloadHost.h"
#include "ui/uniFraDownload.h"

#include <QFile>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <QWidget>

using namespace marovel;
using namespace marovel::test;
using marovel::ui::TfraDownload;

namespace {

// A DownloadHost built from a Sandbox alone: it serves its own settings, folders, deployment,
// endpoint and proxy, keeps imported archive paths in imported, turns option, address, third-run
// and endpoint requests into text in commands, and lets messages land in recording.
class FakeHost final : public ui::DownloadHost {
public:
    explicit FakeHost(const Sandbox& box)
    {
        folders_.dataFolder = box.dataFolder();
        settings_.zypNavi.provider = 0;
        settings_.zypNavi.course = 0;
        settings_.zypNavi.dir = box.path(u"My ZypData/"_qs);
        // MAROVEL_SERVICE_CONFIG names a deployment file; when it is unset or readDeployment
        // yields nothing, the built-in deployment from the member initialiser stays.
        if (auto d = readDeployment(toPath(QString::fromUtf8(qgetenv("MAROVEL_SERVICE_CONFIG")))))
            deployment_ = std::move(*d);
        // Fills endpoint_ from the table of that deployment with the same 0, 0 given to provider
        // and course above.
        marovel::SelectServiceEndpoint(buildEndpointTable(deployment_), 0, 0, endpoint_);
    }

    QStringList imported;
    QStringList commands;
    RecordingPrompter recording;

    QWidget* hostWindow() override { return &window_; }
    AppSettings& settings() override { return settings_; }
    const AppFolders& folders() const override { return folders_; }
    const Deployment& deployment() const override { return deployment_; }
    const ServiceEndpoint& selectedEndpoint() const override { return endpoint_; }
    ProxySettings& proxy() override { return proxy_; }
    // prompter() is const yet hands out a writable Prompter, so the const_cast lets the window
    // record into recording.
    ui::Prompter& prompter() const override { return const_cast<RecordingPrompter&>(recording); }
    void ImportArchive(const QString& archivePath) override { imported << archivePath; }
    void OpenOptions(int page) override { commands << u"options %1"_qs.arg(page); }
    void openAddress(const QUrl& address) override { commands << address.toString(); }
    void SetShowThirdRun(bool on) override { commands << u"third run %1"_qs.arg(on); }
    // Only recorded: the endpoint chosen in the constructor is kept.
    void SelectServiceEndpoint() override { commands << u"endpoint"_qs; }

private:
    QWidget window_;
    AppSettings settings_;
    AppFolders folders_;
    // Set before the constructor body runs, so a failed read still leaves a deployment to build
    // endpoints from.
    Deployment deployment_ = builtInDeployment();
    ServiceEndpoint endpoint_;
    ProxySettings proxy_;
};

}  // namespace

class FakeHostTest : public QObject {
    Q_OBJECT

private slots:
    // Catalogue, download and read run against the local service with the fake host alone: the
    // race card fetched is what the host is asked to import, and nothing else was asked of it.
    void flatRateWindowWithAFakeHost()
    {
        ServiceProcess service;
        QVERIFY2(service.running(), "the local data service did not start");
        Sandbox box;
        FakeHost host(box);

        TfraDownload d(host, nullptr, u"BIGLOBE"_qs, u"Aコース"_qs);
        d.show();
        QSignalSpy loaded(&d, &TfraDownload::catalogueLoaded);
        d.LoadCatalogue();
        QVERIFY(loaded.wait(30000));
        // The first argument of catalogueLoaded is the success flag.
        QVERIFY(loaded.front().front().toBool());

        auto* grid = child<QTableWidget>(d, "grid1");
        int card = -1;
        // Takes the first row whose file name in column 1 starts with uq3_hb; card stays -1 when
        // none does, and the check below then fails.
        for (int r = 0; r < grid->rowCount() && card < 0; ++r)
            if (grid->item(r, 1)->text().startsWith(u"uq3_hb"_qs))
                card = r;
        QVERIFY(card >= 0);
        d.setTicked(card, true);
        QSignalSpy ended(&d, &TfraDownload::downloadFinished);
        d.btnDownloadClick();
        QVERIFY(ended.wait(60000));
        QCOMPARE(d.resultOf(card), std::optional(FetchResult::Fetched));

        d.btnReadClick();
        QCOMPARE(host.imported.size(), 1);
        // The imported path ends in the row's file name, so the host is given the fetched file
        // itself.
        QVERIFY(host.imported.front().endsWith(grid->item(card, 1)->text()));
        QVERIFY(QFile::exists(host.imported.front()));
        QVERIFY(host.recording.errors.isEmpty());
        // An empty commands list shows the read asked the host for nothing but the import.
        QVERIFY(host.commands.isEmpty());
    }
};

QTEST_MAIN(FakeHostTest)
#include "FakeHostTest.moc"
