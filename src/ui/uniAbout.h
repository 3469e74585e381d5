#pragma once

// TfrmAbout, the version window: the product artwork with the version text, cut to the outline
// of its picture. The splash screen at start-up and, faded in, the answer to "バージョン情報".

#include <QDialog>
#include <QImage>
#include <QRegion>

class QLabel;
class QTimer;

namespace marovel::ui {

// The artwork's transparent colour: these pixels are cut away from the window.
inline constexpr QRgb AboutTransparentColour = 0xFFFF00FF;

// The window outline of a picture: the union of its runs of non-transparent pixels. Empty when
// the picture is empty or every pixel is the transparent colour.
QRegion shapeOfPicture(const QImage& picture, QRgb transparentColour);

class TfrmAbout : public QDialog {
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Opacity 0 and the fade timer running; the caller then shows the window modally.
    void startFadeIn();
    bool hasShape() const { return !mask().isEmpty(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Timer1Timer();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;
    int opacity_ = 255;
};

// The artwork as drawn: the picture on its transparent colour.
QImage aboutPicture();

}  // namespace marovel::ui
