#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace marovel::ui {

bool installJapaneseTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    // A program deployed without Qt's own folders carries the catalogue beside itself.
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() + u"/translations"_qs};
    for (const QString& folder : folders) {
        if (translator->load(u"qtbase_ja"_qs, folder) && QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    return false;
}

}  // namespace marovel::ui
