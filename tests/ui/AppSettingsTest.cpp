// The service account's stored form: secrets enciphered in frmZypNavi, the navigation window's own
// key with its defaults, and the pay-per-file login in Data. Works on ini files, no window.

#include "ui/AppSettings.h"
#include "download/Cipher.h"
#include "download/Rijndael.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace marovel;

class AppSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString file(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    // gPass and gBitCash never reach the store as plain text, and come back as they were.
    void secretsAreStoredEnciphered()
    {
        QSettings store(file("secrets.ini"), QSettings::IniFormat);
        AppSettings a = AppSettings::read(store, u"/docs/My ZypData/"_qs);
        QCOMPARE(a.zypNavi.provider, -1);
        QCOMPARE(a.zypNavi.course, -1);
        QCOMPARE(a.zypNavi.dir, u"/docs/My ZypData/"_qs);
        QVERIFY(a.zypNavi.saisinOnly);
        QCOMPARE(a.zypNavi.pass, QString());

        a.zypNavi.provider = 3;  // OCN: the stored ID and password stay
        a.zypNavi.course = 2;
        a.zypNavi.userName = u"member"_qs;
        a.zypNavi.pass = u"パス12345"_qs;
        a.zypNavi.bitCash = u"1111;2222;3333;4444"_qs;
        a.write(store);

        const QString storedPass = store.value(u"frmZypNavi/gPass"_qs).toString();
        QCOMPARE(storedPass, QString::fromStdString(EncryptSetting("パス12345", SettingKey::User)));
        QVERIFY(!store.value(u"frmZypNavi/gBitCash"_qs).toString().contains(u"1111"_qs));

        QSettings again(file("secrets.ini"), QSettings::IniFormat);
        const AppSettings b = AppSettings::read(again, QString());
        QCOMPARE(b.zypNavi.provider, 3);
        QCOMPARE(b.zypNavi.course, 2);
        QCOMPARE(b.zypNavi.userName, u"member"_qs);
        QCOMPARE(b.zypNavi.pass, u"パス12345"_qs);
        QCOMPARE(b.zypNavi.bitCash, u"1111;2222;3333;4444"_qs);
    }

    // Only the position is written; the switches are read with their defaults.
    void navigationWindowKey()
    {
        QSettings store(file("zypnavi.ini"), QSettings::IniFormat);
        ZypNaviWindowSettings z = ZypNaviWindowSettings::read(store);
        QVERIFY(!z.top && !z.left);
        QVERIFY(z.newData);
        QVERIFY(z.overwrite);
        QCOMPARE(z.dateSeigen, 0);

        store.setValue(u"frmZypNavi/gNewData"_qs, u"0"_qs);
        store.setValue(u"frmZypNavi/gOverwrite"_qs, u"x"_qs);  // not a number: default
        store.setValue(u"frmZypNavi/gDateSeigen"_qs, u"2"_qs);
        z = ZypNaviWindowSettings::read(store);
        QVERIFY(!z.newData);
        QVERIFY(z.overwrite);
        QCOMPARE(z.dateSeigen, 2);

        z.top = 10;
        z.left = 20;
        z.newData = true;
        z.writePosition(store);
        QCOMPARE(store.value(u"frmZypNavi/Top"_qs).toString(), u"10"_qs);
        QCOMPARE(store.value(u"frmZypNavi/Left"_qs).toString(), u"20"_qs);
        QCOMPARE(store.value(u"frmZypNavi/gNewData"_qs).toString(), u"0"_qs);
    }

    // The password goes through the pay-per-file cipher; a stored text too short to decipher gives
    // the cipher's message and an empty password.
    void payPerFileLogin()
    {
        QSettings store(file("data.ini"), QSettings::IniFormat);
        PayPerFileAccountSettings p = PayPerFileAccountSettings::read(store, u"/data/ZYP"_qs);
        QCOMPARE(p.provider, -1);
        QCOMPARE(p.dir, u"/data/ZYP"_qs);

        p.provider = 1;
        p.userId = u"guest"_qs;
        p.password = u"guest-pass"_qs;
        p.writeLogin(store);
        const QString stored = store.value(u"Data/Password"_qs).toString();
        QCOMPARE(QString::fromStdString(decryptPayPerFilePassword(stored.toStdString()).value()), u"guest-pass"_qs);
        QVERIFY(!store.contains(u"Data/Dir"_qs));
        p.dir = u"/elsewhere"_qs;
        p.writeDir(store);

        QString error;
        const PayPerFileAccountSettings back = PayPerFileAccountSettings::read(store, QString(), &error);
        QCOMPARE(back.provider, 1);
        QCOMPARE(back.userId, u"guest"_qs);
        QCOMPARE(back.password, u"guest-pass"_qs);
        QCOMPARE(back.dir, u"/elsewhere"_qs);
        QVERIFY(error.isEmpty());

        store.setValue(u"Data/Password"_qs, u"QUJD"_qs);
        const PayPerFileAccountSettings broken = PayPerFileAccountSettings::read(store, QString(), &error);
        QCOMPARE(broken.password, QString());
        QCOMPARE(error, u"Rijndael: Input not valid - too short"_qs);
    }

    // A Japanese password is stored as the cipher of its Shift-JIS bytes, so that a value another
    // copy of the program stored reads back (the vector is worked out outside the program).
    void japanesePasswordReadsBackFromAnotherCopy()
    {
        QSettings store(file("other-copy.ini"), QSettings::IniFormat);
        store.setValue(u"frmZypNavi/gPass"_qs, u"WZSfAnRmYbqJ7w=="_qs);
        AppSettings a = AppSettings::read(store, QString());
        QCOMPARE(a.zypNavi.pass, u"パスワード"_qs);
        a.write(store);
        QCOMPARE(store.value(u"frmZypNavi/gPass"_qs).toString(), u"WZSfAnRmYbqJ7w=="_qs);
    }

    // Where the store is a file (Marovel.conf), it holds the enciphered secrets: owner-only from
    // its first write on, an existing wider file is tightened when opened, and writes keep the mode.
    void storeFileIsReadableByItsOwnerOnly()
    {
#ifdef Q_OS_WIN
        QSKIP("the store is the registry");
#else
        const QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        const QString path = config.filePath(u"Marovel.conf"_qs);
        constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const auto ownerOnly = [&] {
            const auto mode = QFile::permissions(path);
            return (mode & QFileDevice::ReadOwner) && (mode & QFileDevice::WriteOwner) && !(mode & others);
        };
        AppSettings a;
        a.zypNavi.pass = u"member-pass"_qs;
        {
            const auto store = AppSettings::openStore();
            QCOMPARE(store->fileName(), path);
            QVERIFY(!QFile::exists(path));  // reading creates nothing
            a.write(*store);
        }
        QVERIFY(ownerOnly());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
        {
            const auto store = AppSettings::openStore();
            QVERIFY(ownerOnly());
            QCOMPARE(AppSettings::read(*store, QString()).zypNavi.pass, u"member-pass"_qs);
            PayPerFileAccountSettings p;
            p.password = u"guest-pass"_qs;
            p.writeLogin(*store);
            a.write(*store);
        }
        QVERIFY(ownerOnly());
#endif
    }
};

QTEST_APPLESS_MAIN(AppSettingsTest)
#include "AppSettingsTest.moc"
