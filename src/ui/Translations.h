#pragma once

// Qt's own texts (standard buttons, file and print dialogs) in Japanese, whatever the system
// locale: the program speaks Japanese on every machine.

class QCoreApplication;

namespace marovel::ui {

// Loads qtbase_ja from Qt's translations folder (or "translations" beside the program) and
// installs it; false when no catalogue was found, in which case Qt's texts stay English.
bool installJapaneseTranslations(QCoreApplication& app);

}  // namespace marovel::ui
