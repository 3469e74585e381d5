/*
 * Shows the map model of one race as a chart with a colour legend and a pattern check box, and
 * prints it or saves it as a PDF. setRace stores the runners and calls Redraw. Redraw rebuilds
 * model_ from those runners in point or pattern mode, refreshes the legend labels and repaints
 * MapChart, which paints model_ by reference. A right-click on the chart, the panel or the check
 * box toggles the mode through the event filter, and the toggle's signal redraws. Closing by
 * button, close box or Escape emits closing with the position and mode, and the window then
 * deletes itself.
 */
#include "ui/uniGraph.h"

#include "ui/MapPainter.h"
#include "ui/PdfFile.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>

namespace marovel::ui {
namespace {

// The fixed client area. The constructor centres the window with its integer halves, 362 by 265,
// since 531 / 2 rounds down.
constexpr QSize clientSize(724, 531);
// The chart is taller and wider than its room: the strips above 10.8 and below 0.2 points and
// right of 10.88 are cut off, outside the plane the map model keeps every runner on.
constexpr int chartTop = -10;
// Left edge of the legend panel, which runs the full client height from here.
constexpr int panelLeft = 544;

const QString noPrinterMessage = u"プリンタが取得できません。処理を中止します。"_qs;
const QString overwriteQuestion = u"同名のファイルが存在します。上書きしてもよろしいですか？"_qs;

// Builds the string from the view's pointer and length, so the text needs no terminating zero; the
// bytes are read as UTF-8.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The chart control: paints the window's current model.
class MapChart final : public QWidget {
public:
    // Keeps a reference to the window's model_, so each repaint shows whatever Redraw stored last;
    // the chart is a child of that window and is destroyed with it.
    MapChart(QWidget* parent, const MapModel& model) : QWidget(parent), model_(model) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintMapChart(painter, QRectF(0, 0, MapChartSide, MapChartSide), model_);
    }

private:
    const MapModel& model_;
};

// Null when the system reports no default printer, which btnPrintClick turns into its message.
std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

QString askPdfFile(QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the window asks its own question
    dialog.setDefaultSuffix(u"pdf"_qs);
    dialog.setNameFilter(u"PDF (*.pdf)"_qs);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(u"map.pdf"_qs);
    // Cancel or an empty selection gives an empty string, which btnPdfClick takes as doing
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

}  // namespace

TfrmGraph::TfrmGraph(QWidget* mainWindow, Prompter& prompter, const GraphPlacement& placement)
    : QDialog(mainWindow), printerSource(defaultPrinter), pdfFileDialog(askPdfFile), prompter_(prompter)
{
    setObjectName(u"frmGraph"_qs);
    setWindowTitle(u"展開マップ"_qs);
    // Each close deletes the window, so any pointer the owner keeps is invalid once closing has
    // been emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(clientSize);

    Chart1 = new MapChart(this, model_);
    Chart1->setObjectName(u"Chart1"_qs);
    Chart1->setGeometry(0, chartTop, MapChartSide, MapChartSide);

    pnlRight = new QWidget(this);
    pnlRight->setObjectName(u"pnlRight"_qs);
    pnlRight->setGeometry(panelLeft, 0, MapLegendWidth, clientSize.height());
    pnlRight->setAutoFillBackground(true);
    pnlRight->setStyleSheet(u"#pnlRight { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F4F7FB, stop:1 #D9E2EE); }"_qs);
    QFont legendFont = font();
    legendFont.setPixelSize(11);
    // One colour square and one name label per slot, hidden until Redraw knows how many legend
    // entries there are; slot k starts 10 + k × MapLegendRowHeight pixels down.
    for (int k = 0; k < MapLegendSlots; ++k) {
        const int top = 10 + MapLegendRowHeight * k;
        auto* square = new QLabel(u"■"_qs, pnlRight);
        square->setObjectName(u"lblIro%1"_qs.arg(k));
        square->setFont(legendFont);
        square->setGeometry(10, top, 14, MapLegendRowHeight);
        auto* name = new QLabel(pnlRight);
        name->setObjectName(u"lblBamei%1"_qs.arg(k));
        // Horse names are data: "<i>" in one is text, not mark-up.
        name->setTextFormat(Qt::PlainText);
        name->setFont(legendFont);
        name->setGeometry(26, top, MapLegendWidth - 30, MapLegendRowHeight);
        square->hide();
        name->hide();
        lblIro.push_back(square);
        lblBamei.push_back(name);
    }
    // The controls start 8 pixels under the last slot, whether or not the slots are shown.
    const int below = 10 + MapLegendRowHeight * MapLegendSlots + 8;
    radPattern = new QCheckBox(u"展開パターンで表示(&P)"_qs, pnlRight);
    radPattern->setObjectName(u"radPattern"_qs);
    radPattern->setGeometry(10, below, MapLegendWidth - 14, 22);
    // The saved mode is set before the toggled connection below, so it causes no redraw here;
    // showEvent draws instead.
    radPattern->setChecked(placement.showPattern);
    Label1 = new QLabel(u"※右クリックでも切り替え可"_qs, pnlRight);
    Label1->setObjectName(u"Label1"_qs);
    Label1->setStyleSheet(u"color: #808080;"_qs);
    Label1->setGeometry(10, below + 22, MapLegendWidth - 14, 18);
    btnPrint = new QPushButton(u"印刷(&P)"_qs, pnlRight);
    btnPrint->setObjectName(u"btnPrint"_qs);
    // Alt+P belongs to the check box; the print button answers to Ctrl+P instead.
    btnPrint->setShortcut(QKeySequence(u"Ctrl+P"_qs));
    btnPrint->setGeometry(10, below + 48, 76, 26);
    btnPdf = new QPushButton(u"PDF保存(&D)..."_qs, pnlRight);
    btnPdf->setObjectName(u"btnPdf"_qs);
    btnPdf->setGeometry(90, below + 48, 80, 26);
    btnClose = new QPushButton(u"閉じる(&C)"_qs, pnlRight);
    btnClose->setObjectName(u"btnClose"_qs);
    btnClose->setDefault(true);
    btnClose->setGeometry(10, below + 80, 160, 26);

    connect(radPattern, &QCheckBox::toggled, this, &TfrmGraph::Redraw);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmGraph::btnPrintClick);
    connect(btnPdf, &QPushButton::clicked, this, &TfrmGraph::btnPdfClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    for (QWidget* w : {Chart1, pnlRight, static_cast<QWidget*>(radPattern)})
        w->installEventFilter(this);

    // The position is restored only when both coordinates are stored. Otherwise the window is
    // centred over the main window's frame, and with no main window it is left where Qt puts it.
    if (placement.left && placement.top) {
        move(*placement.left, *placement.top);
    } else if (mainWindow) {
        const QRect over = mainWindow->frameGeometry();
        move(over.center() - QPoint(clientSize.width() / 2, clientSize.height() / 2));
    }
}

// Frame position and mode, in the form the constructor takes back.
GraphPlacement TfrmGraph::placement() const { return {x(), y(), radPattern->isChecked()}; }

void TfrmGraph::setRace(MapRace race)
{
    race_ = std::move(race);
    Redraw();
}

void TfrmGraph::Redraw()
{
    // The mode is read from the check box each time, so the model follows it.
    model_ = BuildMapModel(race_.runners, radPattern->isChecked() ? MapMode::Pattern : MapMode::Point);
    for (int k = 0; k < MapLegendSlots; ++k) {
        // Only as many slots as legend entries are shown: with 5 entries, slots 0 to 4 show and
        // the rest hide.
        const bool shown = k < static_cast<int>(model_.legend.size());
        lblIro[static_cast<size_t>(k)]->setVisible(shown);
        lblBamei[static_cast<size_t>(k)]->setVisible(shown);
        if (!shown)
            continue;
        const MapLegendEntry& entry = model_.legend[static_cast<size_t>(k)];
        // The square takes its colour from the entry's colour string through a style sheet.
        lblIro[static_cast<size_t>(k)]->setStyleSheet(u"color: %1;"_qs.arg(qs(entry.colour)));
        lblBamei[static_cast<size_t>(k)]->setText(qs(entry.text));
    }
    Chart1->update();
}

bool TfrmGraph::eventFilter(QObject* watched, QEvent* event)
{
    // Only a right-button press is taken and consumed; every other event goes on to the watched
    // widget. toggle() emits toggled, which calls Redraw.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        raise();
        activateWindow();
        radPattern->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGraph::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Redraws on each show, so the legend and chart match the check box even before any setRace.
    Redraw();
}

void TfrmGraph::reject()
{
    // Escape closes like the close box, so that the position is saved and the window freed.
    close();
}

void TfrmGraph::closeEvent(QCloseEvent* event)
{
    // Emitted before deletion, while placement() still reads live widgets.
    emit closing(placement());
    // QDialog's own handler would go through reject(), which closes again: accept here.
    event->accept();
}

MapPrintJob TfrmGraph::printJob() const { return {race_.title1, race_.title2, race_.frontRunnerText, model_}; }

void TfrmGraph::btnPrintClick()
{
    // A missing source and a missing printer both end in the same message.
    const std::unique_ptr<QPrinter> printer = printerSource ? printerSource() : nullptr;
    if (!printer) {
        prompter_.error(this, noPrinterMessage);
        return;
    }
    // A failure while printing ends the job without a message.
    PrintMap(*printer, printJob());
}

void TfrmGraph::btnPdfClick()
{
    const QString file = pdfFileDialog ? pdfFileDialog(this) : QString();
    if (file.isEmpty())
        return;
    // The overwrite question comes only for an existing file, and any answer but Yes stops the
    // save.
    if (QFileInfo::exists(file) &&
        prompter_.confirm(this, overwriteQuestion, Prompter::Buttons::YesCancel) != Prompter::Answer::Yes)
        return;
    // The PDF gets the same pages as printing, because the callback paints the map on the PDF
    // device; a failed write shows its message.
    const auto written = WritePdfFile(file, windowTitle(), [this](QPagedPaintDevice& pdf) { PrintMap(pdf, printJob()); });
    if (!written)
        prompter_.error(this, QString::fromStdString(written.error().message));
}

}  // namespace marovel::ui
