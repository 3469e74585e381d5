#pragma once

// The user's native settings store under a key of its own: the registry key
// HKEY_CURRENT_USER\Software\<key> on Windows (each group a subkey, each value a REG_SZ string),
// <key>.conf under the user's config folder elsewhere. The command line reads the same place.

#include <QString>

#include <memory>

class QSettings;

namespace marovel {

std::unique_ptr<QSettings> openUserStore(const QString& key);

// Where the store is a file it holds enciphered account values, so only its owner may read it: a
// missing file is made owner-only before anything is written to it (when createWhenMissing), an
// existing one loses the others' rights. QSettings replaces the file through QSaveFile, which keeps
// the mode of the file it replaces. Nothing to do for the user's own registry key.
void keepOwnerOnly(const QSettings& store, bool createWhenMissing);

}  // namespace marovel
