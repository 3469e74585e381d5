#pragma once

// The GUI application a drawing module of marovel-cli needs for text, with no display: Qt's
// offscreen platform; on Windows the minimal one with the system's fonts (the offscreen one there
// finds fonts only in a folder named to it). Qt's own notes about the session would only clutter
// standard error.

#include <QGuiApplication>

namespace marovel::cli {

class DrawingApplication {
public:
    DrawingApplication() = default;
    DrawingApplication(const DrawingApplication&) = delete;
    DrawingApplication& operator=(const DrawingApplication&) = delete;

private:
    struct Quiet {
        Quiet() { qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); }
    };
    inline static char name_[] = "marovel-cli";
    inline static char option_[] = "-platform";
#ifdef Q_OS_WIN
    inline static char platform_[] = "minimal:enable_fonts";
#else
    inline static char platform_[] = "offscreen";
#endif
    inline static char* args_[] = {name_, option_, platform_, nullptr};
    inline static int count_ = 3;

    Quiet quiet_;
    QGuiApplication app_{count_, args_};
};

}  // namespace marovel::cli
