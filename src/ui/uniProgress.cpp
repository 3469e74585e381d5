#include "ui/uniProgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace marovel::ui {

TfrmProgress::TfrmProgress(QWidget* mainWindow)
    // A dialog frame with a caption and no caption buttons.
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mainWindow_(mainWindow)
{
    setObjectName(u"frmProgress"_qs);
    setWindowTitle(u"マロベル"_qs);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Label1 = new QLabel(u"一括処理中です。しばらくお待ちください..."_qs, this);
    Label1->setObjectName(u"Label1"_qs);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(u"Gauge1"_qs);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    btnAbort = new QPushButton(u"中止する(&A)"_qs, this);
    btnAbort->setObjectName(u"btnAbort"_qs);
    connect(btnAbort, &QPushButton::clicked, this, [this] { btnAbortClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Gauge1);
    layout->addWidget(btnAbort, 0, Qt::AlignHCenter);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TfrmProgress::setGauge(int percent)
{
    Gauge1->setValue(percent);
}

int TfrmProgress::gauge() const
{
    return Gauge1->value();
}

void TfrmProgress::btnAbortClick()
{
    if (onAbort)
        onAbort();
}

void TfrmProgress::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TfrmProgress::closeEvent(QCloseEvent* event)
{
    // The window manager's close while the walk runs counts as an abort; the walk closes it.
    if (event->spontaneous()) {
        event->ignore();
        btnAbortClick();
        return;
    }
    if (mainWindow_)
        mainWindow_->showNormal();
    // Not QDialog's handler: it would ask reject(), which keeps this window open.
    event->accept();
}

void TfrmProgress::reject()
{
    // Escape neither hides the window nor stops the walk.
}

}  // namespace marovel::ui
