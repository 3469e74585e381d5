#pragma once

// TfrmGraph, the development map window: the runners of the race on display on the plane of
// recovery and win points, with the legend beside it; point or pattern mode, printing. At most one
// exists; the main window redraws it on every race display and forgets it when it closes.

#include "index/DevelopmentMap.h"
#include "ui/MapPainter.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;

namespace marovel::ui {

class Prompter;

// The race the map shows: its runners and the texts printed above the chart.
struct MapRace {
    std::vector<TBachu> runners;  // horse-number order
    QString title1;
    QString title2;
    QString frontRunnerText;
};

struct GraphPlacement {
    std::optional<int> left;  // none: centred over the main window
    std::optional<int> top;
    bool showPattern = false;
};

class TfrmGraph : public QDialog {
    Q_OBJECT
public:
    TfrmGraph(QWidget* mainWindow, Prompter& prompter, const GraphPlacement& placement);

    // Tests replace the printer and the PDF file dialog.
    std::function<std::unique_ptr<QPrinter>()> printerSource;
    std::function<QString(QWidget*)> pdfFileDialog;

    void setRace(MapRace race);  // and redraws
    void Redraw();
    const MapModel& model() const { return model_; }
    GraphPlacement placement() const;

signals:
    void closing(const marovel::ui::GraphPlacement& placement);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void btnPrintClick();
    void btnPdfClick();
    MapPrintJob printJob() const;

    Prompter& prompter_;
    MapRace race_;
    MapModel model_;
    QWidget* Chart1 = nullptr;
    QWidget* pnlRight = nullptr;
    std::vector<QLabel*> lblIro;
    std::vector<QLabel*> lblBamei;
    QCheckBox* radPattern = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnClose = nullptr;
};

}  // namespace marovel::ui
