#pragma once

// TfrmSyosai, the horse detail window: the profile, connections, pedigree, prize money and records
// of one runner of the race on display, and its last five runs. Created hidden with the main
// window and kept for the whole run; it follows the race on display while it is shown.

#include "index/HorseDetail.h"

#include <QDialog>

#include <map>
#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;

namespace marovel::ui {

class Prompter;

class TfrmSyosai : public QDialog {
    Q_OBJECT
public:
    TfrmSyosai(QWidget* mainWindow, Prompter& prompter, std::optional<int> left, std::optional<int> top);

    // Fills the window for a runner of the race (horse number) and shows it when asked. The race
    // day must outlive the window; the race is copied.
    void OpenRunner(const RaceDayData& day, const ComputedRace& race, int horse, bool show);
    int shownHorse() const { return detail_.horse; }
    const HorseDetail& detail() const { return detail_; }

private:
    void cmbBameiChange(int index);
    void fill(int horse);
    void Grid2Fill();

    Prompter& prompter_;
    const RaceDayData* day_ = nullptr;
    ComputedRace race_;
    HorseDetail detail_;
    QComboBox* cmbBamei = nullptr;
    std::map<std::string, QLabel*, std::less<>> labels_;
    QTableWidget* Grid2 = nullptr;
};

}  // namespace marovel::ui
