#pragma once

// TfrmKaisai, the past race days: the days the history keeps (date, courses, races, races whose
// outcome a later card told). 開く, a double-click or Return restores the chosen day through the
// main window, by the same commit as an import.

#ifdef MAROVEL_HISTORY

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace marovel::ui {

class Prompter;

class TfrmKaisai : public QDialog {
    Q_OBJECT
public:
    // Restores the stored day "YYYY-MM-DD"; true when it is on display.
    using OpenDay = std::function<bool(const QString& date)>;

    TfrmKaisai(QWidget* parent, std::filesystem::path dataFolder, Prompter& prompter, OpenDay openDay);

    // Reads the stored days again, the latest selected; a read that fails says why.
    void refresh();
    // The date of the selected row, empty when none.
    QString selectedDate() const;
    // The stored day the main window shows ("YYYY-MM-DD"), set in bold; empty for none.
    void setShownDay(const QString& date);
    // The row set in bold, -1 when none.
    int shownRow() const;
    void openSelected();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::filesystem::path dataFolder_;
    Prompter& prompter_;
    OpenDay openDay_;
    QString shownDay_;
    QString notice_; // what the history said since the window was shown
    QTableWidget* grdDays = nullptr;
    QPushButton* btnOpen = nullptr;
    QLabel* lblNotice = nullptr;
};

}  // namespace marovel::ui

#endif
