#pragma once

// TImgBtn: a button drawn from three pictures (normal, hover, pressed). A mode button can be
// latched down: it then shows its pressed picture and no longer reacts to the mouse.

#include "ui/Artwork.h"

#include <QAbstractButton>

namespace marovel::ui {

class TImgBtn : public QAbstractButton {
public:
    explicit TImgBtn(QWidget* parent = nullptr);

    void setPictures(const ButtonPictures& pictures);
    void setNormalPicture(const QPixmap& picture);
    // false: the pressed picture stays and hover and press no longer change it.
    void setReactive(bool reactive);
    bool isReactive() const { return reactive_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QPixmap& currentPicture() const;

    ButtonPictures pictures_;
    bool reactive_ = true;
    bool hovered_ = false;
};

}  // namespace marovel::ui
