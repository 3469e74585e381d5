#include "ui/EmbeddedBrowser.h"

#include "racedata/ProgramLayout.h"
#include "ui/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace marovel::ui {
namespace {

QString& moduleFolder()
{
    static QString folder;
    return folder;
}

QString moduleFile()
{
    if (!moduleFolder().isEmpty())
        return QDir(moduleFolder()).filePath(QStringLiteral(MAROVEL_BROWSER_MODULE));
    return fromPath(marovel::moduleFile(toPath(QCoreApplication::applicationDirPath()), MAROVEL_BROWSER_MODULE));
}

// The module stays loaded until the program ends: its widgets and the engine's threads live on.
MarovelCreateBrowserFn loadModule()
{
    static MarovelCreateBrowserFn create = nullptr;
    static QString loadedFile;
    const QString file = moduleFile();
    if (create && file == loadedFile)
        return create;
    QLibrary library(file);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    create = reinterpret_cast<MarovelCreateBrowserFn>(library.resolve(MarovelCreateBrowserSymbol));
    if (create) {
        loadedFile = file;
        return create;
    }
    // For whoever repairs the installation; the window goes on with the member's own browser.
    qWarning("%s", qPrintable(library.errorString()));
    return nullptr;
}

}  // namespace

void setBrowserModuleFolder(const QString& folder) { moduleFolder() = folder; }

EmbeddedBrowser* createEmbeddedBrowser(QWidget* parent, EmbeddedBrowser::Events events)
{
    const MarovelCreateBrowserFn create = loadModule();
    return create ? create(parent, events) : nullptr;
}

}  // namespace marovel::ui
