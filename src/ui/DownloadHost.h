#pragma once

// What the download, navigation, login and options windows take from the window that opens
// them: the settings and folders, the service's deployment and endpoint, the message boxes, the
// import and a few commands. The main window implements it; tests may give a fake.

#include "download/Deployment.h"
#include "download/Endpoint.h"
#include "download/HttpClient.h"
#include "ui/AppFolders.h"
#include "ui/AppSettings.h"

class QUrl;
class QWidget;

namespace marovel::ui {

class Prompter;

class DownloadHost {
public:
    virtual ~DownloadHost() = default;

    // The window the others are owned by and centred on.
    virtual QWidget* hostWindow() = 0;
    virtual AppSettings& settings() = 0;
    virtual const AppFolders& folders() const = 0;
    virtual const Deployment& deployment() const = 0;
    virtual const ServiceEndpoint& selectedEndpoint() const = 0;
    // The pay-per-file proxy, kept for the run only.
    virtual ProxySettings& proxy() = 0;
    virtual Prompter& prompter() const = 0;
    virtual void ImportArchive(const QString& archivePath) = 0;
    // The options window, modal, on the given page.
    virtual void OpenOptions(int page) = 0;
    // In the user's own browser.
    virtual void openAddress(const QUrl& address) = 0;
    // What the options window changes besides the settings.
    virtual void SetShowThirdRun(bool on) = 0;
    virtual void SelectServiceEndpoint() = 0;
};

}  // namespace marovel::ui
