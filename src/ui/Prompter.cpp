#include "ui/Prompter.h"

#include <QMessageBox>

namespace marovel::ui {
namespace {

const QString caption = u"マロベル2"_qs;

class MessageBoxPrompter final : public Prompter {
public:
    void error(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(parent, caption, text);
    }
    void information(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(parent, caption, text);
    }
    Answer confirm(QWidget* parent, const QString& text, Buttons buttons) override
    {
        const auto second = buttons == Buttons::YesNo       ? QMessageBox::No
                            : buttons == Buttons::YesCancel ? QMessageBox::Cancel
                                                            : QMessageBox::Abort;
        const auto pressed = QMessageBox::question(parent, caption, text, QMessageBox::Yes | second, second);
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
