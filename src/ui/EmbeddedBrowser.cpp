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
std::expected<MarovelCreateBrowserFn, QString> loadModule()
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
    // The loader's own text is for whoever repairs the installation; the user gets one sentence.
    qWarning("%s", qPrintable(library.errorString()));
    return std::unexpected(u"ブラウザ部品（"_qs + QDir::toNativeSeparators(file) +
                           u"）を読み込めないため、ログインページを表示できません。\r\n\r\n"
                           u"プログラムを入れ直してください。"_qs);
}

}  // namespace

void setBrowserModuleFolder(const QString& folder) { moduleFolder() = folder; }

std::expected<EmbeddedBrowser*, QString> createEmbeddedBrowser(QWidget* parent, EmbeddedBrowser::Events events)
{
    const auto create = loadModule();
    if (!create)
        return std::unexpected(create.error());
    return (*create)(parent, events);
}

}  // namespace marovel::ui
