/*
 * Builds the options dialog's three tabs, copies the host's proxy and settings into the controls,
 * and writes them back only from btnOKClick. The constructor first creates every page and then
 * calls fill(), which loads the stored values and runs cmbProviderChange once so that the account
 * page shows the rows for the stored provider. After that, the provider combo's change signal
 * reruns it. OK runs btnOKClick before accept(), while Cancel goes straight to reject, so a
 * cancelled dialog writes nothing. The folder picker goes through the replaceable chooseFolder
 * member.
 */
#include "ui/uniOption.h"

#include "ui/DownloadHost.h"
#include "download/Endpoint.h"
#include "download/ProviderForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace marovel::ui {

namespace {

// Uses the view's explicit size because a string_view need not end in a null.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QString folderTitle = u"ZYPデータの保存先フォルダを指定してください"_qs;

// Account page geometry: the note's two heights come with the provider rule.
constexpr int labelLeft = 16;
constexpr int fieldLeft = 110;
constexpr int fieldWidth = 260;
constexpr int rowHeight = 24;
constexpr int idTop = 120;
constexpr int passTop = 150;
// The four card rows sit at 170, 205, 240 and 275, overlapping the password row. This works
// because cmbProviderChange shows either the card rows or the ID and password rows, never both.
constexpr int cardTop = 170;
constexpr int cardStep = 35;
// Used for the page's minimum width and for the note's width (410 - 2 × 16 = 378).
constexpr int pageWidth = 410;

// A label in a bold copy of its own font, used for the account page's section titles.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLineEdit* passwordField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

// A label and its field on one row of the account page.
void placeRow(QLabel* label, QWidget* field, int top)
{
    // The label sits 3 pixels lower and is 4 pixels shorter than its field, so its text lines up
    // with the field's text. Its width is the gap up to the field minus 4 (110 - 16 - 4 = 90).
    // setBuddy lets a shortcut on the label move focus to the field.
    label->setGeometry(labelLeft, top + 3, fieldLeft - labelLeft - 4, rowHeight - 4);
    field->setGeometry(fieldLeft, top, fieldWidth, rowHeight);
    label->setBuddy(field);
}

// Returns an empty string when the user cancels, which btnDirClick treats as "keep the current
// folder".
QString defaultChooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

}  // namespace

// After CustomizeWindowHint only the title hint is kept, so the caption has no close or other
// caption buttons. The dialog is not deleted on close, so its creator controls its lifetime.
TfrmOption::TfrmOption(DownloadHost& host, int page)
    : QDialog(host.hostWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), main_(host)
{
    setObjectName(u"frmOption"_qs);
    setWindowTitle(u"オプション"_qs);
    setAttribute(Qt::WA_DeleteOnClose, false);
    chooseFolder = defaultChooseFolder;

    pages_ = new QTabWidget(this);
    pages_->addTab(createDisplayPage(), u"表示の設定"_qs);
    pages_->addTab(createProxyPage(), u"プロキシサーバーの設定"_qs);
    pages_->addTab(createAccountPage(), u"定額制ダウンロードの設定"_qs);

    spSkinButton1 = new QPushButton(u"&OK"_qs, this);
    spSkinButton1->setObjectName(u"spSkinButton1"_qs);
    spSkinButton1->setDefault(true);
    spSkinButton2 = new QPushButton(u"キャンセル(&C)"_qs, this);
    spSkinButton2->setObjectName(u"spSkinButton2"_qs);
    // Writes the settings before accept(), so they are already stored when exec() returns
    // Accepted.
    connect(spSkinButton1, &QPushButton::clicked, this, [this] {
        btnOKClick();
        accept();
    });
    connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(spSkinButton1);
    buttons->addWidget(spSkinButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // fill() needs the controls of every page, so it runs after all three exist. A page index out
    // of range, such as -1 or 5, falls back to the display tab.
    fill();
    pages_->setCurrentIndex(page >= 0 && page < pages_->count() ? page : DisplayPage);
}

QWidget* TfrmOption::createDisplayPage()
{
    auto* page = new QWidget;
    auto* group = new QGroupBox(u"馬柱の表示"_qs, page);
    rad2sou = new QRadioButton(u"2走前まで表示(&T)"_qs, group);
    rad2sou->setObjectName(u"rad2sou"_qs);
    rad3sou = new QRadioButton(u"3走前まで表示(&H)"_qs, group);
    rad3sou->setObjectName(u"rad3sou"_qs);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rad2sou);
    groupLayout->addWidget(rad3sou);
    chkResize = new QCheckBox(u"予想時にウィンドウを自動リサイズ(&R)"_qs, page);
    chkResize->setObjectName(u"chkResize"_qs);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(chkResize);
    layout->addStretch();
    return page;
}

QWidget* TfrmOption::createProxyPage()
{
    auto* page = new QWidget;
    auto* note = new QLabel(u"プロキシサーバーの設定をしてください。(正常に接続できていれば設定する必要はありません)"_qs, page);
    note->setWordWrap(true);
    txtAdress = new QLineEdit(page);
    txtAdress->setObjectName(u"txtAdress"_qs);
    txtPort = new QSpinBox(page);
    txtPort->setObjectName(u"txtPort"_qs);
    txtPort->setRange(0, 65535);
    auto* group = new QGroupBox(u"認証(必要な場合のみ)"_qs, page);
    txtID = new QLineEdit(group);
    txtID->setObjectName(u"txtID"_qs);
    txtPass = passwordField(group);
    txtPass->setObjectName(u"txtPass"_qs);

    auto* server = new QFormLayout;
    server->addRow(u"アドレス："_qs, txtAdress);
    server->addRow(u"ポート："_qs, txtPort);
    auto* auth = new QFormLayout(group);
    auth->addRow(u"ID："_qs, txtID);
    auth->addRow(u"パスワード："_qs, txtPass);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addLayout(server);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TfrmOption::createAccountPage()
{
    // Fixed positions: the note moves between two heights with the provider.
    auto* page = new QWidget;
    page->setObjectName(u"pageAccount"_qs);
    // The children use fixed geometry with no layout, so the page needs an explicit size. The
    // lowest control, chkSaisinOnly, ends at 428 + 24 = 452.
    page->setMinimumSize(pageWidth, 470);

    heading(u"プロバイダとコースの設定"_qs, page)->setGeometry(8, 8, 380, 20);
    cmbProvider = new QComboBox(page);
    cmbProvider->setObjectName(u"cmbProvider"_qs);
    // Each item's data is the provider's index, so stored values are matched by data rather than
    // by row. Only the first OfferedProviderCount providers are listed.
    for (int p = 0; p < OfferedProviderCount; ++p)
        cmbProvider->addItem(qs(Providers[static_cast<std::size_t>(p)].name), p);
    placeRow(new QLabel(u"プロバイダ："_qs, page), cmbProvider, 32);
    cmbCourse = new QComboBox(page);
    cmbCourse->setObjectName(u"cmbCourse"_qs);
    for (int c = 0; c < OfferedCourseCount; ++c)
        cmbCourse->addItem(qs(CourseNames[static_cast<std::size_t>(c)]), c);
    placeRow(new QLabel(u"コース："_qs, page), cmbCourse, 62);

    heading(u"ユーザーIDとパスワードの設定"_qs, page)->setGeometry(8, 96, 380, 20);
    lblID = new QLabel(u"ユーザーID："_qs, page);
    lblID->setObjectName(u"lblID"_qs);
    txtUserName = new QLineEdit(page);
    txtUserName->setObjectName(u"txtUserName"_qs);
    placeRow(lblID, txtUserName, idTop);
    lblPass = new QLabel(u"パスワード："_qs, page);
    lblPass->setObjectName(u"lblPass"_qs);
    txtPassword = passwordField(page);
    txtPassword->setObjectName(u"txtPassword"_qs);
    placeRow(lblPass, txtPassword, passTop);
    // The card rows are built hidden; cmbProviderChange shows them when the provider's rule asks
    // for card fields.
    for (int i = 0; i < 4; ++i) {
        lblBit[i] = new QLabel(u"カード番号%1："_qs.arg(i + 1), page);
        lblBit[i]->setObjectName(u"lblBit%1"_qs.arg(i + 1));
        bit[i] = new QLineEdit(page);
        bit[i]->setObjectName(u"bit%1"_qs.arg(i + 1));
        placeRow(lblBit[i], bit[i], cardTop + i * cardStep);
        lblBit[i]->hide();
        bit[i]->hide();
    }
    // Gets its text and position only from cmbProviderChange.
    lblMes = new QLabel(page);
    lblMes->setObjectName(u"lblMes"_qs);
    lblMes->setWordWrap(true);

    heading(u"データと保存先の設定"_qs, page)->setGeometry(8, 366, 380, 20);
    dir = new QLineEdit(page);
    dir->setObjectName(u"dir"_qs);
    placeRow(new QLabel(u"保存先："_qs, page), dir, 392);
    // placeRow gave the field the full width. It is narrowed by 30 so it ends at 340, leaving a
    // 4-pixel gap before the 26-wide button placed at 344.
    dir->setGeometry(fieldLeft, 392, fieldWidth - 30, rowHeight);
    btnDir = new QToolButton(page);
    btnDir->setObjectName(u"btnDir"_qs);
    btnDir->setText(u"..."_qs);
    btnDir->setToolTip(u"保存先のフォルダを指定"_qs);
    btnDir->setGeometry(fieldLeft + fieldWidth - 26, 392, 26, rowHeight);
    connect(btnDir, &QToolButton::clicked, this, &TfrmOption::btnDirClick);
    chkSaisinOnly = new QCheckBox(u"最新データのみを検索対象とする(&N)"_qs, page);
    chkSaisinOnly->setObjectName(u"chkSaisinOnly"_qs);
    chkSaisinOnly->setGeometry(labelLeft, 428, 380, rowHeight);

    // Connected last. Adding the first provider item at 233 changes the current index, and a
    // handler connected earlier would then touch lblID and the card fields before they exist.
    connect(cmbProvider, &QComboBox::currentIndexChanged, this, &TfrmOption::cmbProviderChange);
    return page;
}

void TfrmOption::fill()
{
    const ProxySettings& proxy = main_.proxy();
    txtAdress->setText(QString::fromStdString(proxy.address));
    txtPort->setValue(proxy.port);
    txtID->setText(QString::fromStdString(proxy.user));
    txtPass->setText(QString::fromStdString(proxy.password));

    const AppSettings& s = main_.settings();
    (s.main.show3Sou ? rad3sou : rad2sou)->setChecked(true);
    chkResize->setChecked(s.main.autoResize);

    // A stored provider or course the lists do not offer (コルヴァン, course C) is shown as an
    // extra item, so that OK keeps it unless another is picked.
    const ZypNaviSettings& z = s.zypNavi;
    if (z.provider >= OfferedProviderCount && z.provider < ProviderCount)
        cmbProvider->addItem(qs(Providers[static_cast<std::size_t>(z.provider)].name), z.provider);
    if (z.course >= OfferedCourseCount && z.course < CourseCount)
        cmbCourse->addItem(qs(CourseNames[static_cast<std::size_t>(z.course)]), z.course);
    // findData returns -1 for a value in neither list, for example a negative provider. That
    // leaves the combo empty, and btnOKClick then stores -1.
    cmbProvider->setCurrentIndex(cmbProvider->findData(z.provider));
    cmbCourse->setCurrentIndex(cmbCourse->findData(z.course));
    // Called directly because setCurrentIndex emits nothing when the index is unchanged, for
    // example a stored provider 0 that is already current.
    cmbProviderChange();

    txtUserName->setText(z.userName);
    txtPassword->setText(z.pass);
    // When the stored string does not split into groups, the four card fields stay empty.
    if (const auto groups = splitCardNumbers(z.bitCash.toStdString()))
        for (int i = 0; i < 4; ++i)
            bit[i]->setText(QString::fromStdString((*groups)[static_cast<std::size_t>(i)]));
    dir->setText(z.dir);
    chkSaisinOnly->setChecked(z.saisinOnly);
}

void TfrmOption::cmbProviderChange()
{
    // The rule comes from the provider's displayed name, so the extra item added by fill() gets
    // its own rule as well.
    const ProviderFormRule rule = providerFormRule(cmbProvider->currentText().toStdString());
    for (QWidget* w : {static_cast<QWidget*>(lblID), static_cast<QWidget*>(txtUserName),
                       static_cast<QWidget*>(lblPass), static_cast<QWidget*>(txtPassword)}) {
        // The ID and password rows are visible exactly when the card rows are not. idEnabled only
        // greys them out.
        w->setVisible(!rule.cardFields);
        w->setEnabled(rule.idEnabled);
    }
    for (int i = 0; i < 4; ++i) {
        lblBit[i]->setVisible(rule.cardFields);
        bit[i]->setVisible(rule.cardFields);
    }
    lblMes->setText(qs(rule.note));
    // The note is moved to the height the rule gives, with a fixed 44-pixel height and 378-pixel
    // width.
    lblMes->setGeometry(labelLeft, rule.noteTop, pageWidth - 2 * labelLeft, 44);
}

void TfrmOption::btnDirClick()
{
    const QString current = dir->text();
    // A folder that no longer exists is not offered as the start; the dialog then opens with an
    // empty starting folder.
    const QString start = !current.isEmpty() && QDir(current).exists() ? current : QString();
    const QString chosen = chooseFolder(this, folderTitle, start);
    if (!chosen.isEmpty())
        dir->setText(chosen);
}

void TfrmOption::btnOKClick()
{
    ProxySettings& proxy = main_.proxy();
    proxy.address = txtAdress->text().toStdString();
    proxy.port = txtPort->value();
    proxy.user = txtID->text().toStdString();
    proxy.password = txtPass->text().toStdString();

    AppSettings& s = main_.settings();
    main_.SetShowThirdRun(rad3sou->isChecked());
    s.main.autoResize = chkResize->isChecked();

    ZypNaviSettings& z = s.zypNavi;
    // An empty combo stores -1. Otherwise the item's data is stored, so an extra unlisted provider
    // or course keeps its original value.
    z.provider = cmbProvider->currentIndex() < 0 ? -1 : cmbProvider->currentData().toInt();
    z.course = cmbCourse->currentIndex() < 0 ? -1 : cmbCourse->currentData().toInt();
    z.userName = txtUserName->text();
    z.pass = txtPassword->text();
    CardNumbers groups;
    for (int i = 0; i < 4; ++i)
        groups[static_cast<std::size_t>(i)] = bit[i]->text().toStdString();
    // The four card fields are joined back into the single stored string that fill() splits.
    z.bitCash = QString::fromStdString(joinCardNumbers(groups));
    // Runs after the provider, course, ID, password and card number are stored, so anything it
    // reads from them is current. The folder and the search flag are written afterwards.
    main_.SelectServiceEndpoint();
    z.dir = dir->text();
    z.saisinOnly = chkSaisinOnly->isChecked();
}

void TfrmOption::showEvent(QShowEvent* event)
{
    // The base handler runs first so the frame geometry is known. The frame's top-left becomes the
    // host's centre minus half the frame, for example centre (800, 500) with a 440×560 frame gives
    // (580, 220). The pos() offset from the frame corner is added back because move() positions
    // pos().
    QDialog::showEvent(event);
    // Centred on the main window.
    const QRect frame = frameGeometry();
    move(main_.hostWindow()->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2) +
         (pos() - frame.topLeft()));
}

}  // namespace marovel::ui
