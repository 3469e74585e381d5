#pragma once

// TfrmKaime, the bet detail window: the tickets of the race on display as plain text, one section
// per bet type, to save as a text file or copy elsewhere. Created hidden with the main window and
// kept for the whole run; closing it hides it.

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace marovel::ui {

class Prompter;

// The chosen file, empty when cancelled: parent, title, offered name, filter.
using KaimeSaveDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

class TfrmKaime : public QMainWindow {
    Q_OBJECT
public:
    TfrmKaime(QWidget* mainWindow, Prompter& prompter, std::optional<int> left, std::optional<int> top);

    KaimeSaveDialog saveDialog;  // tests replace it

    // The text as lines (UTF-8, no line ends).
    void setLines(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }
    QString text() const;

    void mnuSaveClick();
    void mnuCloseClick();
    void mnuCopyClick();
    void mnuAllClick();

private:
    Prompter& prompter_;
    std::vector<std::string> lines_;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* spSkinStatusPanel1 = nullptr;
};

}  // namespace marovel::ui
