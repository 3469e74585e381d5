#pragma once

// A label that narrows its text to fit its width instead of cutting it, as a last resort when
// the window is too narrow for it: a word-wrapping label first takes the lines its height allows.
// A narrowed text shows whole, at its own size, as the label's hint.

#include <QLabel>

namespace marovel::ui {

class TFitLabel : public QLabel {
public:
    using QLabel::QLabel;

    bool isNarrowed() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marovel::ui
