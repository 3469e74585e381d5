/*
 * Runs the login step before a flat-rate download. The window shows the provider's login page in
 * an embedded browser and fills the stored credentials into its inputs. It opens the download
 * window once a navigation rule recognises the address, page body or title. Provider, course,
 * endpoint and recognised pages are read once in the constructor. Browser load and title events
 * pass through documentComplete and titleChange, and done_, set by OpenDownload, makes them and
 * any pending script answers do nothing more. Without an embedded browser, useOwnBrowser puts
 * buttons in the page's place and uses the member's own browser.
 */
#include "ui/uniZypNavi.h"

#include "download/NaviRules.h"
#include "ui/DownloadHost.h"
#include "ui/EmbeddedBrowser.h"
#include "ui/Prompter.h"
#include "ui/uniFraDownload.h"
#include "ui/uniOption.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

namespace marovel::ui {

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Every input of the top-level document, in document order, as [type, name] pairs.
const QString collectInputs = uR"((function(){var r=[];var e=document.getElementsByTagName('input');
for(var i=0;i<e.length;i++){r.push([String(e[i].type||'text').toLowerCase(),String(e[i].name||'')]);}return r;})())"_qs;

}  // namespace

TfrmZypNavi::TfrmZypNavi(DownloadHost& host)
    : QWidget(host.hostWindow(), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(host)
{
    setObjectName(u"frmZypNavi"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"定額制データ(uq3)のダウンロード"_qs);
    lblSetsumei = new QLabel(qs(GoingToLogin), this);
    lblSetsumei->setObjectName(u"lblSetsumei"_qs);
    lblSetsumei->setAutoFillBackground(true);
    lblSetsumei->setStyleSheet(u"background: #FFFF80;"_qs);
    spSkinPanel1 = new QWidget(this);
    spSkinPanel1->setObjectName(u"spSkinPanel1"_qs);
    auto* panel = new QVBoxLayout(spSkinPanel1);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* status = new QStatusBar(this);
    sta1 = new QLabel(status);
    sta1->setObjectName(u"sta1"_qs);
    sta2 = new QLabel(status);
    sta2->setObjectName(u"sta2"_qs);
    status->addWidget(sta1);
    status->addWidget(sta2);
    status->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSetsumei);
    layout->addWidget(spSkinPanel1, 1);
    layout->addWidget(status);
    setFixedSize(760, 560);

    // A stored left or top is used as is. Each missing one is centred on its own axis, so a
    // 1920-wide screen gives 960 - 380 = 580.
    const auto store = ZypNaviWindowSettings::openStore();
    const ZypNaviWindowSettings placed = ZypNaviWindowSettings::read(*store);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(placed.left.value_or(screen.width() / 2 - width() / 2), placed.top.value_or(screen.height() / 2 - height() / 2));

    // Settings changed while this window lives are not seen by it.
    provider_ = main_.settings().zypNavi.provider;
    course_ = main_.settings().zypNavi.course;
    endpoint_ = main_.selectedEndpoint();
    pages_ = recognisedPages(main_.deployment());
}

TfrmZypNavi::~TfrmZypNavi() = default;

bool TfrmZypNavi::Open()
{
    // -1 is the value these members start at and means not chosen. Either answer closes the
    // window, which deletes itself on close. placed_ is still false here, so no position is
    // stored.
    if (provider_ == -1 || course_ == -1) {
        if (main_.prompter().confirm(main_.hostWindow(), qs(FirstUseQuestion), Prompter::Buttons::YesCancel) ==
            Prompter::Answer::Yes)
            main_.OpenOptions(TfrmOption::AccountPage);
        close();
        return false;
    }
    // A second Open deletes the previous browser's widget before making a new one; in the
    // WebEngine module that widget is the browser object itself.
    if (browser_)
        delete browser_->widget();
    // The browser's engine is a module loaded now, the first time it is needed.
    browser_ = createEmbeddedBrowser(spSkinPanel1, {[this](bool ok) { documentComplete(ok); },
                                                    [this](const QString& title) { titleChange(title); }});
    // placed_ is set before either path so that closeEvent stores the position. done_ is reset so
    // that the new browser's events are handled.
    placed_ = true;
    done_ = false;
    // A null browser leads to the own-browser path, which still returns true.
    if (!browser_) {
        useOwnBrowser();
        return true;
    }
    browser_->widget()->setObjectName(u"WebBrowser1"_qs);
    spSkinPanel1->layout()->addWidget(browser_->widget());
    show();
    browser_->load(QUrl(u"about:blank"_qs));
    browser_->load(QUrl(qs(endpoint_.loginPage)));
    return true;
}

// No embedded browser (none on Windows, or its module is missing): the member logs in in their
// own browser and says so here. The download itself needs nothing from the browser's session.
void TfrmZypNavi::useOwnBrowser()
{
    lblSetsumei->setText(qs(OwnBrowserInstruction));
    auto* box = new QWidget(spSkinPanel1);
    box->setObjectName(u"pnlOwnBrowser"_qs);
    auto* steps = new QLabel(qs(OwnBrowserSteps), box);
    steps->setObjectName(u"lblOwnBrowser"_qs);
    steps->setWordWrap(true);
    auto* again = new QPushButton(qs(OpenLoginAgainCaption), box);
    again->setObjectName(u"btnOpenLogin"_qs);
    auto* loggedIn = new QPushButton(qs(LoggedInCaption), box);
    loggedIn->setObjectName(u"btnLoggedIn"_qs);
    loggedIn->setDefault(true);
    const QUrl login(qs(endpoint_.loginPage));
    connect(again, &QPushButton::clicked, this, [this, login] { main_.openAddress(login); });
    // done_ keeps later clicks from opening a second download window.
    connect(loggedIn, &QPushButton::clicked, this, [this] {
        if (!done_)
            OpenDownload();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(loggedIn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(steps);
    layout->addSpacing(24);
    layout->addLayout(buttons);
    layout->addStretch();
    spSkinPanel1->layout()->addWidget(box);
    show();
    main_.openAddress(login);
}

void TfrmZypNavi::documentComplete(bool)
{
    // loadFinished reports the top-level document only; frames never reach here.
    if (done_ || !browser_)
        return;
    // Addresses are compared as fully encoded strings, so each stored address must match that form
    // exactly.
    const QUrl url = browser_->url();
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();

    // The shared rules are asked first. GoToPortal only loads the follow-on page, whose own
    // completion comes back here, so no pageHandled is sent for this one.
    switch (afterNavigation(provider_, address, endpoint_)) {
    case NaviStep::OpenDownload: OpenDownload(); emit pageHandled(url); return;
    case NaviStep::GoToPortal: browser_->load(QUrl(qs(pages_.portalFollowOn))); return;
    default: break;
    }
    if (provider_ == static_cast<int>(Provider::BitCash) && address == pages_.bitCashLoginResult) {
        // The answer arrives later, so done_ is checked again in case a title change opened the
        // download meanwhile. pageHandled is sent for every verdict, with the address captured
        // before the script ran.
        browser_->runJavaScript(u"document.body ? document.body.innerHTML : ''"_qs, [this, url](const QVariant& body) {
            if (done_)
                return;
            const NaviStep step = afterBitCashResult(body.toString().toStdString());
            if (step == NaviStep::OpenDownload) {
                OpenDownload();
            } else if (step == NaviStep::AskRegistration &&
                       main_.prompter().confirm(this, qs(RegistrationQuestion), Prompter::Buttons::YesNo) ==
                           Prompter::Answer::Yes) {
                main_.openAddress(QUrl(qs(pages_.bitCashRegistration)));
            }
            emit pageHandled(url);
        });
        return;
    }
    // Only the login page itself is filled, and its instruction text changes only when the
    // provider has one.
    if (address == endpoint_.loginPage) {
        if (const auto text = loginInstruction(provider_))
            lblSetsumei->setText(qs(*text));
        fillLoginForm();
        return;
    }
    emit pageHandled(url);
}

void TfrmZypNavi::fillLoginForm()
{
    const QUrl url = browser_->url();
    // There are two script round trips: the first lists the inputs by position, and the second
    // writes values to those positions. A result that is not a list gives no inputs, and a missing
    // type or name reads as an empty string.
    browser_->runJavaScript(collectInputs, [this, url](const QVariant& found) {
        if (done_ || !browser_)
            return;
        std::vector<PageInput> inputs;
        for (const QVariant& pair : found.toList()) {
            const QVariantList p = pair.toList();
            inputs.push_back({p.value(0).toString().toStdString(), p.value(1).toString().toStdString()});
        }
        const ZypNaviSettings& z = main_.settings().zypNavi;
        const auto values = loginFormValues(inputs, provider_, endpoint_, z.userName.toStdString(),
                                            z.pass.toStdString(), z.bitCash.toStdString());
        // The values travel as JSON, so no stored text can break out of the script.
        QJsonArray list;
        // Each value becomes a pair of index and text. Index 2 with text abc gives [[2,"abc"]],
        // and the script then sets the third input to abc.
        for (const InputValue& v : values)
            list.append(QJsonArray{static_cast<qint64>(v.index), QString::fromStdString(v.value)});
        const QString script = u"(function(v){var e=document.getElementsByTagName('input');"
                               u"for(var k=0;k<v.length;k++){e[v[k][0]].value=v[k][1];}})("_qs +
                               QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)) + u")"_qs;
        browser_->runJavaScript(script, [this, url](const QVariant&) { emit pageHandled(url); });
    });
}

void TfrmZypNavi::titleChange(const QString& title)
{
    if (done_)
        return;
    if (afterTitle(provider_, title.toStdString(), pages_) == NaviStep::OpenDownload)
        OpenDownload();
}

void TfrmZypNavi::OpenDownload()
{
    // done_ is set first, so browser events and script answers arriving from here on are ignored.
    done_ = true;
    ++openings_;
    if (browser_) {
        // The login page is replaced by a blank one while this window is only hidden.
        browser_->stop();
        browser_->load(QUrl(u"about:blank"_qs));
    }
    // An out-of-range provider such as -1 leaves the name empty instead of indexing the table.
    const QString providerName = provider_ >= 0 && provider_ < ProviderCount
                                     ? qs(Providers[static_cast<std::size_t>(provider_)].name) : QString();
    const QString courseText = qs(courseName(provider_, course_));
    sta1->setText(providerName);
    sta2->setText(courseText);
    download_ = new TfraDownload(main_, this, providerName, courseText);
    download_->setAttribute(Qt::WA_DeleteOnClose);
    // The connection is queued, so this window closes only after the download window's own close
    // handling has returned.
    connect(download_, &TfraDownload::closed, this, &QWidget::close, Qt::QueuedConnection);
    // Shown at once, so that the searching label is seen while the configuration loads.
    download_->show();
    hide();
    download_->LoadCatalogue();
}

void TfrmZypNavi::bringForward()
{
    // download_ is a QPointer and becomes null once the download window is deleted on close, so
    // this window comes forward again after that.
    QWidget* front = download_ ? static_cast<QWidget*>(download_.data()) : this;
    front->show();
    front->raise();
    front->activateWindow();
}

void TfrmZypNavi::closeEvent(QCloseEvent* event)
{
    // The download window stops its transfer before either window goes.
    if (download_)
        download_->close();
    // A window closed by the first-use question was never placed by the member.
    if (!placed_) {
        QWidget::closeEvent(event);
        return;
    }
    // Only the position is written, since the size is fixed in the constructor.
    const auto store = ZypNaviWindowSettings::openStore();
    ZypNaviWindowSettings placed;
    placed.top = y();
    placed.left = x();
    placed.writePosition(*store);
    QWidget::closeEvent(event);
}

}  // namespace marovel::ui
