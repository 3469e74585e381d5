#pragma once

// TfrmZypNavi, the navigation window: the provider's login page in an embedded browser with the
// stored credentials filled in; the page, address or title that shows a successful login opens
// the flat-rate download window. The browser exists only while this window does.

#include "download/Endpoint.h"
#include "ui/uniFraDownload.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QUrl;

namespace marovel::ui {

class DownloadHost;
class EmbeddedBrowser;

class TfrmZypNavi : public QWidget {
    Q_OBJECT
public:
    explicit TfrmZypNavi(DownloadHost& host);
    ~TfrmZypNavi() override;

    // Asks for provider and course first when they are not set (and then closes); otherwise
    // creates the browser, shows the window and loads the login page. Without an embedded browser
    // the login page opens in the member's own browser and a button here goes on once the member
    // has logged in. False when it closed.
    bool Open();

    EmbeddedBrowser* browser() const { return browser_; }
    TfraDownload* downloadWindow() const { return download_; }
    // Brings the window on show forward: the download window once it is open.
    void bringForward();
    bool isDone() const { return done_; }
    int downloadOpenings() const { return openings_; }

signals:
    // After a page was handled (filled, judged); tests wait on it.
    void pageHandled(const QUrl& address);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void documentComplete(bool ok);
    void titleChange(const QString& title);
    void useOwnBrowser();
    void fillLoginForm();
    void OpenDownload();

    DownloadHost& main_;
    ServiceEndpoint endpoint_;
    RecognisedPages pages_;
    int provider_ = -1;
    int course_ = -1;
    bool done_ = false;
    bool placed_ = false;  // shown for a login, so its position is kept on close
    int openings_ = 0;
    QLabel* lblSetsumei = nullptr;
    QWidget* spSkinPanel1 = nullptr;
    QLabel* sta1 = nullptr;
    QLabel* sta2 = nullptr;
    EmbeddedBrowser* browser_ = nullptr;
    QPointer<TfraDownload> download_;
};

}  // namespace marovel::ui
