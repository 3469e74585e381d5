#include "ui/Prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace marovel::ui {
namespace {

const QString caption = u"マロベル2"_qs;

// A box is centred on its parent: a window not on show (a download window still checking the
// login) would put it at the screen's corner, so the nearest window on show takes its place.
QWidget* shownOwner(QWidget* parent)
{
    for (QWidget* w = parent; w; w = w->parentWidget())
        if (w->isVisible())
            return w;
    return QApplication::activeWindow();
}

class MessageBoxPrompter final : public Prompter {
public:
    void error(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(shownOwner(parent), caption, text);
    }
    void information(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(shownOwner(parent), caption, text);
    }
    Answer confirm(QWidget* parent, const QString& text, Buttons buttons) override
    {
        const auto second = buttons == Buttons::YesNo       ? QMessageBox::No
                            : buttons == Buttons::YesCancel ? QMessageBox::Cancel
                                                            : QMessageBox::Abort;
        const auto pressed = QMessageBox::question(shownOwner(parent), caption, text, QMessageBox::Yes | second, second);
        if (pressed == QMessageBox::Yes)
            return Answer::Yes;
        return second == QMessageBox::No ? Answer::No : second == QMessageBox::Cancel ? Answer::Cancel : Answer::Abort;
    }
};

}  // namespace

Prompter& Prompter::messageBoxes()
{
    static MessageBoxPrompter boxes;
    return boxes;
}

}  // namespace marovel::ui
