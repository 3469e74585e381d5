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

// A one-line label whose size never follows its text: a longer text ends in "…" and shows whole
// as the label's hint. For texts that change while a window works (bytes, waiting time, file
// names), so that nothing beside them moves.
class TElideLabel : public QLabel {
public:
    explicit TElideLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool isElided() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marovel::ui
