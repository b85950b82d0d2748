/*
 * Checks that the shared settings store starts out empty, keeps what is written to it and gives
 * group and others no read permission on its file. Both tests work on the one object that
 * instance() returns, and Qt Test runs them in declaration order: the first needs a store without
 * accounts, the second fills it. The second then reads back through a separate QSettings.
 */
#include "core/kvglobalconfig.h"

#include <QFile>
#include <QSettings>
#include <QTest>

class TestKvGlobalConfig : public QObject
{
    Q_OBJECT

private slots:
    void anUnusedStoreHasNoAccounts()
    {
        KvGlobalConfig *store = KvGlobalConfig::instance();
        // An array that was never written has size 0. endArray must still follow, or later keys
        // would stay under the array's prefix.
        QCOMPARE(store->beginReadArray(QStringLiteral("logins")), 0);
        store->endArray();
        store->beginGroup(QStringLiteral("logins"));
        QCOMPARE(store->value(QStringLiteral("remenberPwd"), 0).toInt(), 0);
        store->endGroup();
    }

    void accountsAndChoicesSurviveAndStayPrivate()
    {
        KvGlobalConfig *store = KvGlobalConfig::instance();
        store->beginWriteArray(QStringLiteral("logins"), 3);
        for (int i = 0; i < 3; ++i) {
            store->setArrayIndex(i);
            store->setValue(QStringLiteral("userName"), QStringLiteral("user%1").arg(i));
            store->setValue(QStringLiteral("password"), QStringLiteral("encoded%1").arg(i));
            store->setValue(QStringLiteral("Identity"), i);
            store->setValue(QStringLiteral("iconPath"), QString());
        }
        store->endArray();
        // The group shares its prefix with the array: logins/remenberPwd lies beside
        // logins/1/userName, which is element 0.
        store->beginGroup(QStringLiteral("logins"));
        store->setValue(QStringLiteral("remenberPwd"), 2);
        store->setValue(QStringLiteral("autoLogin"), 2);
        store->endGroup();
        store->sync();

        // What the next run of the same user reads.
        QSettings next(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VESTA"),
                       QStringLiteral("ORBEL-CLIENT-PC"));
        QCOMPARE(next.fileName(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VESTA/ORBEL-CLIENT-PC.conf"));
        QCOMPARE(next.beginReadArray(QStringLiteral("logins")), 3);
        next.setArrayIndex(2);
        QCOMPARE(next.value(QStringLiteral("userName")).toString(), QStringLiteral("user2"));
        QCOMPARE(next.value(QStringLiteral("Identity")).toInt(), 2);
        next.endArray();
        QCOMPARE(next.value(QStringLiteral("logins/remenberPwd")).toInt(), 2);
        QCOMPARE(next.value(QStringLiteral("logins/autoLogin")).toInt(), 2);

        // The mask drops the owner's bits, so the result is empty only when neither read bit is
        // set.
        QCOMPARE(QFile::permissions(store->fileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestKvGlobalConfig)
#include "tst_kvglobalconfig.moc"
