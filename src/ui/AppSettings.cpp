/*
 * Stores the main window, extra windows, download account and option settings in QSettings stores,
 * keeping every number and flag as text. Reads go through the shell parsers with a fallback, so an
 * absent or unparsable key keeps the default, and positions stay unset when absent. Writes that
 * carry passwords call keepOwnerOnly with true first, sync, then call it again with false.
 * Passwords pass through the settings or pay-per-file cipher on the way in and out.
 */
#include "ui/AppSettings.h"

#include "ui/SettingsStore.h"
#include "ui/ShellRules.h"
#include "download/Cipher.h"
#include "download/Rijndael.h"

#include <QFileInfo>
#include <QSettings>

#include <limits>
#include <memory>

namespace marovel {
namespace {

// An absent key gives nullopt, which keeps "missing" apart from a stored empty text.
std::optional<QString> text(const QSettings& s, const QString& key)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

int readInt(const QSettings& s, const QString& key, int fallback)
{
    const auto t = text(s, key);
    // A present key is parsed with the same fallback, so text the parser rejects can still yield
    // the default.
    return t ? shell::parseIntSetting(t->toStdString(), fallback) : fallback;
}

bool readBool(const QSettings& s, const QString& key, bool fallback)
{
    const auto t = text(s, key);
    return t ? shell::parseBoolSetting(t->toStdString(), fallback) : fallback;
}

std::optional<int> readOptionalInt(const QSettings& s, const QString& key)
{
    const auto t = text(s, key);
    if (!t)
        return std::nullopt;
    // INT_MIN serves as the "not parsed" marker, so a stored value equal to it also reads as
    // unset.
    constexpr int missing = std::numeric_limits<int>::min();
    const int v = shell::parseIntSetting(t->toStdString(), missing);
    return v == missing ? std::nullopt : std::optional<int>(v);
}

void writeInt(QSettings& s, const QString& key, int value) { s.setValue(key, QString::number(value)); }
// Flags are stored as "1" and "0", the form parseBoolSetting reads back.
void writeBool(QSettings& s, const QString& key, bool value) { s.setValue(key, value ? u"1"_qs : u"0"_qs); }

void writePosition(QSettings& s, const QString& section, const WindowPosition& p)
{
    s.beginGroup(section);
    // An unset coordinate is not written, so any value already stored under that key stays.
    if (p.left)
        writeInt(s, u"Left"_qs, *p.left);
    if (p.top)
        writeInt(s, u"Top"_qs, *p.top);
    s.endGroup();
}

// The settings cipher works on UTF-8 text; the store holds QStrings.
QString encipher(const QString& plain)
{
    // toStdString gives UTF-8, the text the cipher expects; decipher converts back the same way.
    return QString::fromStdString(EncryptSetting(plain.toStdString(), SettingKey::User));
}

QString decipher(const QString& stored)
{
    return QString::fromStdString(DecryptSetting(stored.toStdString(), SettingKey::User));
}

WindowPosition readPosition(QSettings& s, const QString& section)
{
    s.beginGroup(section);
    WindowPosition p{readOptionalInt(s, u"Left"_qs), readOptionalInt(s, u"Top"_qs)};
    s.endGroup();
    return p;
}

}  // namespace

std::unique_ptr<QSettings> AppSettings::openStore()
{
    auto store = openUserStore(u"Marovel"_qs);
    // Every store opened here gets keepOwnerOnly with false before use, the same state each
    // secret-writing method restores after its sync.
    keepOwnerOnly(*store, false);
    return store;
}

AppSettings AppSettings::read(QSettings& store, const QString& defaultDownloadFolder)
{
    AppSettings a;
    store.beginGroup(u"frmMain"_qs);
    // The defaults of a fresh AppSettings are the fallbacks, so an absent key leaves the built-in
    // value.
    a.main.height = readInt(store, u"Height"_qs, a.main.height);
    a.main.height2 = readInt(store, u"Height2"_qs, a.main.height2);
    a.main.width = readInt(store, u"Width"_qs, a.main.width);
    a.main.top = readOptionalInt(store, u"Top"_qs);
    a.main.left = readOptionalInt(store, u"Left"_qs);
    a.main.show3Sou = readBool(store, u"Show3Sou"_qs, a.main.show3Sou);
    a.main.autoResize = readBool(store, u"AutoResize"_qs, a.main.autoResize);
    a.main.userOddsMode = readBool(store, u"UserOddsMode"_qs, a.main.userOddsMode);
    a.main.nigeana = readBool(store, u"Nigeana"_qs, a.main.nigeana);
    store.endGroup();

    a.detail = readPosition(store, u"frmDetail"_qs);
    a.kaime = readPosition(store, u"frmKaime"_qs);

    store.beginGroup(u"frmZypNavi"_qs);
    // Provider and course read as -1 when absent; gSaisinOnly defaults to true.
    a.zypNavi.provider = readInt(store, u"gProvider"_qs, -1);
    a.zypNavi.course = readInt(store, u"gCourse"_qs, -1);
    a.zypNavi.userName = text(store, u"gUserName"_qs).value_or(QString());
    // An absent secret is deciphered from empty text.
    a.zypNavi.pass = decipher(text(store, u"gPass"_qs).value_or(QString()));
    a.zypNavi.bitCash = decipher(text(store, u"gBitCash"_qs).value_or(QString()));
    // Only an absent gDir takes the default download folder; a stored empty text stays empty.
    a.zypNavi.dir = text(store, u"gDir"_qs).value_or(defaultDownloadFolder);
    a.zypNavi.saisinOnly = readBool(store, u"gSaisinOnly"_qs, true);
    store.endGroup();
    return a;
}

void AppSettings::write(QSettings& store) const
{
    keepOwnerOnly(store, true);  // made owner-only before the secrets reach it
    store.beginGroup(u"frmMain"_qs);
    // Top and Left are written only when known, matching readOptionalInt on the way back.
    if (main.top)
        writeInt(store, u"Top"_qs, *main.top);
    if (main.left)
        writeInt(store, u"Left"_qs, *main.left);
    writeInt(store, u"Height"_qs, main.height);
    writeInt(store, u"Height2"_qs, main.height2);
    writeInt(store, u"Width"_qs, main.width);
    writeBool(store, u"AutoResize"_qs, main.autoResize);
    writeBool(store, u"Show3Sou"_qs, main.show3Sou);
    writeBool(store, u"UserOddsMode"_qs, main.userOddsMode);
    writeBool(store, u"Nigeana"_qs, main.nigeana);
    store.endGroup();

    writePosition(store, u"frmDetail"_qs, detail);
    writePosition(store, u"frmKaime"_qs, kaime);

    store.beginGroup(u"frmZypNavi"_qs);
    writeInt(store, u"gProvider"_qs, zypNavi.provider);
    writeInt(store, u"gCourse"_qs, zypNavi.course);
    store.setValue(u"gUserName"_qs, zypNavi.userName);
    store.setValue(u"gPass"_qs, encipher(zypNavi.pass));
    store.setValue(u"gBitCash"_qs, encipher(zypNavi.bitCash));
    store.setValue(u"gDir"_qs, zypNavi.dir);
    writeBool(store, u"gSaisinOnly"_qs, zypNavi.saisinOnly);
    store.endGroup();
    // The sync runs before the second keepOwnerOnly call, so the secrets reach disk before it.
    store.sync();
    keepOwnerOnly(store, false);
}

std::unique_ptr<QSettings> ZypNaviWindowSettings::openStore()
{
    // HKCU\Software\ZypNavi, a key of its own beside the program's.
    return openUserStore(u"ZypNavi"_qs);
}

ZypNaviWindowSettings ZypNaviWindowSettings::read(QSettings& store)
{
    ZypNaviWindowSettings z;
    store.beginGroup(u"frmZypNavi"_qs);
    z.top = readOptionalInt(store, u"Top"_qs);
    z.left = readOptionalInt(store, u"Left"_qs);
    // Fallbacks are the defaults of a fresh ZypNaviWindowSettings.
    z.newData = readBool(store, u"gNewData"_qs, z.newData);
    z.overwrite = readBool(store, u"gOverwrite"_qs, z.overwrite);
    z.dateSeigen = readInt(store, u"gDateSeigen"_qs, z.dateSeigen);
    store.endGroup();
    return z;
}

// Only Top and Left are written; the other ZypNavi keys keep their stored values.
void ZypNaviWindowSettings::writePosition(QSettings& store) const
{
    store.beginGroup(u"frmZypNavi"_qs);
    if (top)
        writeInt(store, u"Top"_qs, *top);
    if (left)
        writeInt(store, u"Left"_qs, *left);
    store.endGroup();
    store.sync();
}

PayPerFileAccountSettings PayPerFileAccountSettings::read(QSettings& store, const QString& defaultDir, QString* passwordError)
{
    PayPerFileAccountSettings p;
    store.beginGroup(u"Data"_qs);
    p.provider = readInt(store, u"Provider"_qs, -1);
    p.userId = text(store, u"UserID"_qs).value_or(QString());
    p.dir = text(store, u"Dir"_qs).value_or(defaultDir);
    const QString stored = text(store, u"Password"_qs).value_or(QString());
    store.endGroup();
    // An empty stored password skips decryption; on a failed decryption the password stays empty
    // and the message goes to passwordError when it is given.
    if (!stored.isEmpty()) {
        const auto plain = decryptPayPerFilePassword(stored.toStdString());
        if (plain)
            p.password = QString::fromStdString(*plain);
        else if (passwordError)
            *passwordError = QString::fromStdString(plain.error().message);
    }
    return p;
}

void PayPerFileAccountSettings::writeLogin(QSettings& store) const
{
    keepOwnerOnly(store, true);
    store.beginGroup(u"Data"_qs);
    writeInt(store, u"Provider"_qs, provider);
    store.setValue(u"UserID"_qs, userId);
    // An empty password enciphers to an empty text; the cipher fails only without a key.
    store.setValue(u"Password"_qs, QString::fromStdString(encryptPayPerFilePassword(password.toStdString()).value_or(std::string())));
    store.endGroup();
    store.sync();
    keepOwnerOnly(store, false);
}

void PayPerFileAccountSettings::writeDir(QSettings& store) const
{
    // Only the folder is written, without the owner-only steps, since no secret is involved.
    store.setValue(u"Data/Dir"_qs, dir);
    store.sync();
}

GraphSettings GraphSettings::read(QSettings& store)
{
    GraphSettings g;
    // readPosition opens and closes its own frmGraph group, so the group is entered again for
    // ShowPattern.
    g.position = readPosition(store, u"frmGraph"_qs);
    store.beginGroup(u"frmGraph"_qs);
    g.showPattern = readBool(store, u"ShowPattern"_qs, false);
    store.endGroup();
    return g;
}

void GraphSettings::write(QSettings& store) const
{
    writePosition(store, u"frmGraph"_qs, position);
    store.beginGroup(u"frmGraph"_qs);
    writeBool(store, u"ShowPattern"_qs, showPattern);
    store.endGroup();
    store.sync();
}

bool AppSettings::readDeveloperMode(const QString& iniPath)
{
    // A missing ini file reads as false without creating one; the flag lives under the Option
    // group.
    if (!QFileInfo::exists(iniPath))
        return false;
    const QSettings ini(iniPath, QSettings::IniFormat);
    const auto t = text(ini, u"Option/DeveloperMode"_qs);
    return t && shell::parseBoolSetting(t->toStdString(), false);
}

QString AppSettings::readPayPerFileFolder(QSettings& store)
{
    // Unlike PayPerFileAccountSettings::read, an absent folder gives empty text, not a default.
    return text(store, u"Data/Dir"_qs).value_or(QString());
}

}  // namespace marovel
