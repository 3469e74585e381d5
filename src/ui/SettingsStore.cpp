#include "ui/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace marovel {

#ifdef Q_OS_WIN

// A registry path, not organisation and application: QSettings would put an organisation-only
// store under Software\<key>\OrganizationDefaults.
std::unique_ptr<QSettings> openUserStore(const QString& key)
{
    return std::make_unique<QSettings>(u"HKEY_CURRENT_USER\\Software\\"_qs + key, QSettings::NativeFormat);
}

void keepOwnerOnly(const QSettings&, bool) {}

#else

std::unique_ptr<QSettings> openUserStore(const QString& key)
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, key);
}

void keepOwnerOnly(const QSettings& store, bool createWhenMissing)
{
    const QString path = store.fileName();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.exists()) {
        // Only a writer creates it: nothing is written while the program runs.
        if (!createWhenMissing)
            return;
        QDir().mkpath(QFileInfo(path).absolutePath());
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return;
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (const auto mode = file.permissions(); mode & others)
        file.setPermissions(mode & ~others);
}

#endif

}  // namespace marovel
