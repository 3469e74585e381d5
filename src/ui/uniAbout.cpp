/*
 * Builds the version window from artwork. aboutPicture() renders the "about" image and flattens it
 * onto the transparent colour. shapeOfPicture() feeds the pixels that are not that colour through
 * opaqueRuns() into a QRegion, which the dialog uses as its mask. startFadeIn() and a 1 ms timer
 * raise the opacity step by step through shell::nextFadeOpacity until it reaches 255. A click, or
 * losing activation while visible, closes the window, which then deletes itself.
 */
#include "ui/uniAbout.h"

#include "ui/ShellRules.h"
#include "ui/Artwork.h"
#include "ui/WindowShape.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <vector>

namespace marovel::ui {

QRegion shapeOfPicture(const QImage& picture, QRgb transparentColour)
{
    if (picture.isNull())
        return {};
    // Converting to RGB32 gives one QRgb per pixel, whatever the source format.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(w) * h);
    // Alpha is forced to full on both sides, so only red, green and blue decide the match.
    const QRgb key = transparentColour | 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            flags[static_cast<std::size_t>(y) * w + x] = (line[x] | 0xFF000000u) == key;
    }
    QRegion region;
    for (const ShapeRect& r : opaqueRuns(w, h, flags))
        region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return region;
}

QImage aboutPicture()
{
    // Half-covered edge pixels join the picture; the rest becomes the transparent colour.
    QImage art = svgImage(u"about"_qs, QSize(440, 300)).convertToFormat(QImage::Format_ARGB32);
    QImage picture(art.size(), QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            const QRgb p = in[x];
            // A pixel with alpha 127 becomes the transparent colour; one with alpha 128 keeps its
            // red, green and blue at full opacity.
            out[x] = qAlpha(p) < 128 ? AboutTransparentColour : qRgb(qRed(p), qGreen(p), qBlue(p));
        }
    }
    return picture;
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(u"frmAbout"_qs);
    setWindowTitle(u"バージョン情報"_qs);
    setAttribute(Qt::WA_DeleteOnClose);

    const QImage picture = aboutPicture();
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_qs);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());

    const auto whiteLine = [this, &picture](const QString& name, const QString& text, int y, int px) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(u"color: white; background: transparent; font-family: 'ＭＳ Ｐゴシック'; font-size: %1px;"_qs.arg(px));
        // Each line spans the whole picture width so that AlignCenter centres it; its height is
        // the font size plus 6 pixels.
        label->setGeometry(0, y, picture.width(), px + 6);
        return label;
    };
    Label2 = whiteLine(u"Label2"_qs, u"競馬展開予想ソフト マロベル2"_qs, 222, 13);
    Label1 = whiteLine(u"Label1"_qs, u"Version 2.00"_qs, 242, 12);

    // The mask is set only when some pixel is not the transparent colour; otherwise the window
    // keeps its rectangle.
    if (const QRegion shape = shapeOfPicture(picture, AboutTransparentColour); !shape.isEmpty())
        setMask(shape);

    Timer1 = new QTimer(this);
    // Steps as often as the event loop delivers timeouts.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Centred on the primary screen, when there is one.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmAbout::startFadeIn()
{
    opacity_ = 0;
    setWindowOpacity(0.0);
    Timer1->start();
}

void TfrmAbout::Timer1Timer()
{
    opacity_ = shell::nextFadeOpacity(opacity_);
    // Below 255, each step maps the 0 to 255 count onto a window opacity of 0.0 to 1.0.
    if (opacity_ < 255) {
        setWindowOpacity(opacity_ / 255.0);
        return;
    }
    Timer1->stop();
    setWindowOpacity(1.0);
    // The window system may hold the last steps back until something else is sent, and after the
    // fade nothing is: the window would stay faint on a compositing desktop. Send them now.
    QGuiApplication::sync();
}

void TfrmAbout::mousePressEvent(QMouseEvent*)
{
    close();
}

void TfrmAbout::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        QTimer::singleShot(0, this, &QWidget::close);
    QDialog::changeEvent(event);
}

}  // namespace marovel::ui
