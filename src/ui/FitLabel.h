#pragma once

// A one-line label that narrows its text to fit its width instead of cutting it: the ticket
// lists ("3・8・1・14・12") must stay whole at the panel's fixed font size.

#include <QLabel>

namespace marovel::ui {

class TFitLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marovel::ui
