#pragma once

// Every message box of the program goes through this one interface, so that tests can answer
// questions and count messages instead of meeting a modal box.

#include <QString>

class QWidget;

namespace marovel::ui {

class Prompter {
public:
    enum class Answer { Yes, No, Cancel, Abort };
    enum class Buttons { YesNo, YesCancel, YesAbort };

    virtual ~Prompter() = default;
    virtual void error(QWidget* parent, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& text) = 0;
    virtual Answer confirm(QWidget* parent, const QString& text, Buttons buttons) = 0;

    // Message boxes with the program's caption.
    static Prompter& messageBoxes();
};

}  // namespace marovel::ui
