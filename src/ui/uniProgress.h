#pragma once

// TfrmProgress, the batch progress window: alone on screen while a whole-day export walks the races,
// it shows how far the walk has come and lets the user abort it. Closing it discards it and brings
// the main window back in its normal state.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace marovel::ui {

class TfrmProgress : public QDialog {
public:
    // mainWindow owns this window and is shown again when it closes.
    explicit TfrmProgress(QWidget* mainWindow);

    std::function<void()> onAbort;  // btnAbort: the main window sets its cancel flag

    void setGauge(int percent);
    int gauge() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void btnAbortClick();

    QWidget* mainWindow_;
    QLabel* Label1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* btnAbort = nullptr;
};

}  // namespace marovel::ui
