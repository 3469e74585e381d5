/*
 * A QAbstractButton that paints one of three pictures stretched over its rectangle. The picture is
 * chosen from the reactive flag, the pressed state and a hover flag kept by the enter and leave
 * events.
 */
#include "ui/ImageButton.h"

#include <QEnterEvent>
#include <QPainter>

namespace marovel::ui {

TImgBtn::TImgBtn(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void TImgBtn::setPictures(const ButtonPictures& pictures)
{
    pictures_ = pictures;
    update();
}

void TImgBtn::setNormalPicture(const QPixmap& picture)
{
    pictures_.normal = picture;
    update();
}

void TImgBtn::setReactive(bool reactive)
{
    reactive_ = reactive;
    update();
}

QSize TImgBtn::sizeHint() const
{
    // Without a normal picture the button asks for 40×40; otherwise it asks for the picture's size
    // divided by its device pixel ratio, so a high-density pixmap keeps its layout size.
    return pictures_.normal.isNull() ? QSize(40, 40) : pictures_.normal.deviceIndependentSize().toSize();
}

const QPixmap& TImgBtn::currentPicture() const
{
    // A latched button shows its pressed picture whatever the mouse does.
    if (!reactive_ || isDown())
        return pictures_.pressed;
    return hovered_ ? pictures_.hover : pictures_.normal;
}

void TImgBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), currentPicture());
}

void TImgBtn::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TImgBtn::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace marovel::ui
