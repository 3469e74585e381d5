#pragma once

// TfrmSeiseki, the track record: how the picks of the stored races did over a range of race dates
// in the standard or the filter mode, as later cards tell it. The tables and the chart only show
// the summary the history computes; the data holds no payouts, so no return figure appears.

#ifdef MAROVEL_HISTORY

#include "history/TrackRecord.h"

#include <QDialog>

#include <filesystem>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace marovel::ui {

class Prompter;
class RecordChart;

class TfrmSeiseki : public QDialog {
    Q_OBJECT
public:
    TfrmSeiseki(QWidget* parent, std::filesystem::path dataFolder, Prompter& prompter);

    // Reads the record for the chosen range and mode; a read that fails says why and leaves the
    // tables empty.
    void refresh();
    // The summary on display, none after a failed read.
    const std::optional<TrackRecordSummary>& summary() const { return summary_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillTables(const TrackRecordSummary& s);
    void fillChart();

    std::filesystem::path dataFolder_;
    Prompter& prompter_;
    std::optional<TrackRecordSummary> summary_;
    std::string notice_;    // what the history said since the window was shown
    bool filling_ = false;  // the controls are being set, not changed by the user
    QCheckBox* chkAll = nullptr;
    QDateEdit* dtFrom = nullptr;
    QDateEdit* dtTo = nullptr;
    QComboBox* cmbMode = nullptr;
    QComboBox* cmbChart = nullptr;
    QLabel* lblHeadline = nullptr;
    QLabel* lblNotice = nullptr;
    QLabel* lblLegend = nullptr;     // what each verdict means
    QLabel* lblRateBasis = nullptr;  // which races the rates count
    QTableWidget* grdBets = nullptr;
    QTableWidget* grdFinishes = nullptr;
    QTableWidget* grdByType = nullptr;
    QTableWidget* grdByPoints = nullptr;
    RecordChart* chart = nullptr;
};

}  // namespace marovel::ui

#endif
