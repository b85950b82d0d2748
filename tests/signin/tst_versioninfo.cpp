// The version record of the notice, the comparison of version texts and the
// choice of the values for an account.

#include "signin/upgrademanager.h"
#include "signin/versionchannels.h"
#include "signin/versioninfo.h"

#include "core/kvconfig.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Each number starts at -1, so a getter that writes nothing shows up as "-1.-1.-1". The getter's
// bool result is dropped here; theDefaultRecordAndItsFlags checks it.
QString triple(bool (VersionInfo::*read)(int &, int &, int &) const, const VersionInfo &info)
{
    int major = -1, minor = -1, patch = -1;
    (info.*read)(major, minor, patch);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

QStringList urls(const QList<QUrl> &list)
{
    QStringList texts;
    for (const QUrl &url : list)
        texts.append(url.toString());
    return texts;
}

// JSON written with single quotes, so the tables stay readable.
QByteArray json(const char *text)
{
    // Replaces every single quote, so a text passed in cannot hold an apostrophe.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

// Each _data slot fills the table for the slot of the same name, which then runs once per row.
class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. The current version comes from the application version, so
    // the expected "2.3.4" and the major number 2 further down rest on this call.
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4")); }

    // clang-format off
    void readsTheWindowsBuild_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QStringList>("downloads");
        QTest::addColumn<QString>("description");

        // A missing version or minimum reads as 1.1.1, so these two rows show the defaults.
        QTest::newRow("no windows object") << json("{'linux':{}}") << "1.1.1" << "1.1.1" << QStringList() << "";
        QTest::newRow("not an object") << QByteArray("[1,2]") << "1.1.1" << "1.1.1" << QStringList() << "";
        QTest::newRow("strings") << json("{'windows':{'version':['1','3','5'],'min_version':['1','2','0'],'description':'<b>x</b>'}}")
                                 << "1.3.5" << "1.2.0" << QStringList() << "<b>x</b>";
        // The parts must be JSON strings. The array is there, so the default 1.1.1 gives way, but
        // each number in it reads as 0.
        QTest::newRow("numbers read as 0") << json("{'windows':{'version':[1,2,3]}}") << "0.0.0" << "1.1.1" << QStringList() << "";
        // Parts missing from the end of the array count as 0, so ['4'] gives 4.0.0.
        QTest::newRow("short array") << json("{'windows':{'version':['4']}}") << "4.0.0" << "1.1.1" << QStringList() << "";
        QTest::newRow("downloads kept in order, blanks dropped")
            << json("{'windows':{'download':['  http://a.example/x ', '', '   ', 'http://b.example/y']}}")
            << "1.1.1" << "1.1.1" << QStringList{"http://a.example/x", "http://b.example/y"} << "";
        QTest::newRow("wrong types stay default") << json("{'windows':{'version':'1.2.3','download':'x','description':5}}")
                                                  << "1.1.1" << "1.1.1" << QStringList() << "";
    }
    // clang-format on

    void readsTheWindowsBuild()
    {
        // This local hides the json() helper for the rest of the function; the rows have already
        // been converted.
        QFETCH(QByteArray, json);
        const VersionInfo info = VersionInfo::fromJson(QJsonDocument::fromJson(json));
        QTEST(triple(&VersionInfo::latestVersion, info), "latest");
        QTEST(triple(&VersionInfo::minVersion, info), "minimum");
        QCOMPARE(triple(&VersionInfo::currentVersion, info), QStringLiteral("2.3.4"));
        QTEST(urls(info.downloadUrls()), "downloads");
        QTEST(info.description(), "description");
    }

    void dependenciesSkipWhatIsNotAList()
    {
        // The padded address comes out trimmed. The key 'bad' holds a plain string and gets no
        // entry at all, not an empty list.
        const VersionInfo info = VersionInfo::fromJson(QJsonDocument::fromJson(
            json("{'windows':{'dependency':{'vc':[' http://v.example/a ','http://v.example/b'],'bad':'x'}}}")));
        QCOMPARE(info.dependency().keys(), QStringList{"vc"});
        QCOMPARE(urls(info.dependency().value("vc")), (QStringList{"http://v.example/a", "http://v.example/b"}));
    }

    void theDefaultRecordAndItsFlags()
    {
        const VersionInfo info;
        int major = 0, minor = 0, patch = 0;
        // A default record returns false but still writes its numbers: major goes from 0 to 1.
        QVERIFY(!info.latestVersion(major, minor, patch));
        QCOMPARE(major, 1);
        QVERIFY(!info.currentVersion(major, minor, patch));
        // Reading even an empty document makes the current version valid. Major was set to 1
        // above, so the 2 must come from this call.
        QVERIFY(VersionInfo::fromJson(QJsonDocument()).currentVersion(major, minor, patch));
        QCOMPARE(major, 2);
    }

    // clang-format off
    void belowTheMinimum_data()
    {
        // The minimum in the test is 2.0.0, and a version equal to it is not below it.
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("below");
        QTest::newRow("1.9.999") << "1.9.999" << true;
        QTest::newRow("2.0.0") << "2.0.0" << false;
        QTest::newRow("2.0.1") << "2.0.1" << false;
        // The packing gives the minor number two digits.
        QTest::newRow("1.100.0 packs like 2.0.0") << "1.100.0" << false;
        // 2147483647 is the largest signed 32-bit integer, so toInt() still accepts it, while
        // multiplying it for the packing needs a wider type.
        QTest::newRow("huge numbers do not overflow") << "2147483647.99.999" << false;
    }
    // clang-format on

    void belowTheMinimum()
    {
        QFETCH(QString, version);
        const VersionInfo info = VersionInfo::fromJson(
            QJsonDocument::fromJson(json("{'windows':{'min_version':['2','0','0']}}")));
        // The parts are indexed without a check, so every row needs three of them.
        const QStringList parts = version.split('.');
        QTEST(info.isBelowMinimum(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()), "below");
    }

    // clang-format off
    void compareVersion_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("equal") << "1.2.3" << "1.2.3" << 0;
        QTest::newRow("patch as a number") << "1.2.3" << "1.2.10" << -1;
        QTest::newRow("minor as a number") << "1.10.0" << "1.9.0" << 1;
        QTest::newRow("two parts are equal to anything") << "1.2" << "9.9.9" << 0;
        QTest::newRow("a fourth part is ignored") << "1.2.3.4" << "1.2.3" << 0;
        // The bad part sinks the whole version. Were only "3a" read as 0, 1.2.0 would still be
        // newer than 0.0.1.
        QTest::newRow("not a number is oldest") << "1.2.3a" << "0.0.1" << -1;
        // An empty part keeps its place and counts as 0, unlike a part that is not a number.
        QTest::newRow("empty parts count") << "1..2" << "1.0.2" << 0;
        // An empty text has fewer than three parts, so it falls under the same rule as "1.2".
        QTest::newRow("empty") << "" << "1.0.0" << 0;
    }
    // clang-format on

    void compareVersion()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const qint64 difference = UpgradeManager::compareVersion(a, b);
        // Only the sign is compared, not the size of the difference: a negative value gives 0 - 1
        // = -1.
        QTEST(int(difference > 0) - int(difference < 0), "sign");
    }

    // clang-format off
    void theAccountChoosesItsValues_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("version");
        QTest::newRow("white list") << "13900000001" << "3.0.0";
        QTest::newRow("black list") << "13900000002" << "1.0.0";
        QTest::newRow("in both: white wins") << "13900000003" << "3.0.0";
        QTest::newRow("in neither") << "13900000009" << "2.0.0";
        QTest::newRow("no account") << "" << "2.0.0";
    }
    // clang-format on

    void theAccountChoosesItsValues()
    {
        // 13900000003 stands in both lists to show which one wins. The bare 5 is an entry that is
        // not a string; the texts beside it must still match.
        const QJsonObject document =
            QJsonDocument::fromJson(
                json("{'version': '2.0.0', 'min_version': '1.0.0', 'description': 'all',"
                     " 'white_list': {'version': '3.0.0', 'phone_number': ['13900000001', '13900000003']},"
                     " 'black_list': {'version': '1.0.0', 'phone_number': ['13900000002', '13900000003', 5]}}"))
                .object();
        const VersionChannels channels = VersionChannels::fromJson(document);
        QFETCH(QString, account);
        QTEST(channels.choose(account).version, "version");
        QCOMPARE(channels.general().minVersion, QStringLiteral("1.0.0"));
        // A list does not inherit from the general values: the white list names no minimum, so its
        // own stays empty although the general one is 1.0.0.
        QCOMPARE(channels.whiteList().minVersion, QString());
    }

    void listsMatchTheSignedInMobileFirst()
    {
        // This check must come before the mobile is stored, since it needs the account to be used
        // as given. Once a mobile is stored, it takes the place of the same argument.
        QCOMPARE(VersionChannels::listKey(QStringLiteral("teacher")), QStringLiteral("teacher"));
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("mobile"), QStringLiteral("13900000001"));
        QCOMPARE(VersionChannels::listKey(QStringLiteral("teacher")), QStringLiteral("13900000001"));
    }
};

// Needs only a core application, as no slot opens a window.
QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
