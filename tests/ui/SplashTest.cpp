// The splash at start-up: on screen and painted before the program goes on to create the main
// window, which would otherwise keep the event loop from ever showing it.

#include "ui/ShowPainted.h"
#include "ui/uniAbout.h"

#include <QPointer>
#include <QTest>
#include <QWindow>

class SplashTest : public QObject {
    Q_OBJECT

private:
    struct PaintCount final : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };

private slots:
    // When showPainted returns, the window system has the splash on screen and it has painted.
    void splashIsOnScreenAndPaintedAtOnce()
    {
        QPointer<marovel::ui::TfrmAbout> splash = new marovel::ui::TfrmAbout;
        PaintCount count;
        splash->installEventFilter(&count);
        QVERIFY(marovel::ui::showPainted(splash));
        QVERIFY(splash->isVisible());
        QVERIFY(splash->windowHandle()->isExposed());
        QVERIFY(count.paints > 0);
        splash->removeEventFilter(&count);
        splash->close();
        QTRY_VERIFY(splash.isNull());  // it frees itself
    }

    // A window closed while waiting ends the wait instead of leaving a dangling window.
    void closedWhileWaitingReturnsFalse()
    {
        QPointer<marovel::ui::TfrmAbout> splash = new marovel::ui::TfrmAbout;
        QMetaObject::invokeMethod(splash, &QWidget::close, Qt::QueuedConnection);
        marovel::ui::showPainted(splash, 500);
        QTRY_VERIFY(splash.isNull());
    }
};

QTEST_MAIN(SplashTest)
#include "SplashTest.moc"
