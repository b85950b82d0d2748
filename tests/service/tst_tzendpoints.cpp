/*
 * Checks how endpoint addresses are put together from the settings file, with its defaults and
 * with edited values. The file is deleted before every test function and data row, so a getter
 * finds a stored value only if the running test wrote it or an earlier getter stored its default.
 * An HTTP address joins the "http" value, the host, a slash, the prefix and the endpoint's own
 * path, in that order. One table pairs configuration keys with getters and drives the test of the
 * single endpoints; other tests edit a key and read the getters again at once.
 */
#include "service/tzendpoints.h"

#include "core/kvconfig.h"

#include <QFile>
#include <QSettings>
#include <QTest>
#include <QUrl>

class TestTzEndpoints : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row. Without it a default
    // written back by one row would be read as a configured value by the next.
    void init() { QFile::remove(KvConfig::filePath()); }

    void defaultsPointAtTheStandInServer()
    {
        QCOMPARE(GetLoginUrl(), QStringLiteral("http://127.0.0.1:18080/127.0.0.1/interface/login"));
        QCOMPARE(GetWebSocketUrl(), QStringLiteral("ws://127.0.0.1:18081/msg/ws"));
        // Read once, written back.
        QSettings file(KvConfig::filePath(), QSettings::IniFormat);
        // Prefix and path are stored as separate parts, not as the finished address. The getter
        // has to run before the file is opened here, since reading is what creates these entries.
        QCOMPARE(file.value("HttpUrl/SecondPathUrl").toString(), QStringLiteral("interface/"));
        QCOMPARE(file.value("HttpUrl/LoginUrl").toString(), QStringLiteral("login"));
    }

    // Pointing the client at a server on other ports moves every endpoint,
    // the download host included, unless that is set on its own.
    void downloadHostFollowsTheServer()
    {
        QCOMPARE(GetVersionInfoDownloadHostUrl(), QStringLiteral("http://127.0.0.1:18080/download"));
        // Starts again from no file, so that nothing stored by the read above can take part in the
        // next one.
        QFile::remove(KvConfig::filePath());
        // The new value replaces scheme, address and port together and ends in a slash, so
        // "download" follows it directly, while the login address still has the host after it. The
        // channel's port is a key of its own and must be moved separately.
        KvConfig::setString("HttpUrl", "http", "http://127.0.0.1:28080/");
        KvConfig::setString("HttpUrl", "wsPort", "28081");
        QCOMPARE(GetVersionInfoDownloadHostUrl(), QStringLiteral("http://127.0.0.1:28080/download"));
        QCOMPARE(GetLoginUrl(), QStringLiteral("http://127.0.0.1:28080/127.0.0.1/interface/login"));
        QCOMPARE(GetWebSocketUrl(), QStringLiteral("ws://127.0.0.1:28081/msg/ws"));
        KvConfig::setString("HttpUrl", "VersionInfoDownloadHostUrl", "http://files.example/download");
        QCOMPARE(GetVersionInfoDownloadHostUrl(), QStringLiteral("http://files.example/download"));
    }

    // Every accessor names its own key and default path.
    // clang-format off
    void everyEndpoint_data()
    {
        QTest::addColumn<int>("index");
        const auto &accessors = endpointAccessors();
        // A failed comparison returns before a row is added. It catches an endpoint that was added
        // to the default table but not to the accessor table, or the other way round.
        QCOMPARE(accessors.size(), TzHttpEndpoints().size());
        for (int i = 0; i < accessors.size(); ++i)
            QTest::newRow(qPrintable(accessors.at(i).first)) << i;
    }
    // clang-format on

    void everyEndpoint()
    {
        QFETCH(int, index);
        // The row carries just the index. It stays valid because the accessor table is built once
        // and keeps its order.
        const auto accessor = endpointAccessors().at(index);
        QString path;
        bool changes = false;
        for (const TzEndpointDefault &endpoint : TzHttpEndpoints()) {
            // The keys are compared exactly, including case and the trailing blank of "QRAuthorize
            // ". A key without a partner leaves path empty, which the check after the loop
            // reports.
            if (accessor.first == QLatin1String(endpoint.key)) {
                path = QString::fromLatin1(endpoint.path);
                changes = endpoint.changes;
            }
        }
        QVERIFY(!path.isEmpty());
        QCOMPARE(accessor.second(), QStringLiteral("http://127.0.0.1:18080/127.0.0.1/interface/") + path);
        // The row began without a settings file, so the value found here was stored by the
        // accessor call just above, under the accessor's own key.
        QCOMPARE(KvConfig::getString("HttpUrl", accessor.first), path);
        // Its requests are told apart from every other endpoint's.
        QCOMPARE(IsChangingRequestUrl(accessor.second()), changes);
    }

private:
    static const QVector<QPair<QString, QString (*)()>> &endpointAccessors()
    {
        // Keys stand here exactly as in the settings file, with their mixed spelling:
        // "getPlanPoint" begins in lower case, "LoginUrl" ends in Url. A new endpoint needs its
        // pair here as well as its default, or the size check in everyEndpoint_data() fails.
        static const QVector<QPair<QString, QString (*)()>> accessors = {
            {"GetAnswerStatus", &GetAnswerStatusUrl},
            {"CopyUrl", &GetCopyUrl},
            {"GetCourseInfo", &GetCourseInfoUrl},
            {"DelStudentAnswer", &GetDelStudentAnswerUrl},
            {"SMSDynamicCode", &GetSMSDynamicCodeUrl},
            {"VersionInfoUrl", &GetVersionInfoUrl},
            {"GetGiftList", &GetGiftListUrl},
            {"ImageCode", &GetImageCodeUrl},
            {"IsHavePrice", &GetIsHavePriceUrl},
            {"LoginUrl", &GetLoginUrl},
            {"getPlanPoint", &getPlanPointUrl},
            {"PublishAnswer", &GetPublishAnswerUrl},
            {"QRAuthorize ", &GetQRAuthorizeUrl},
            {"GetQuestionId", &GetQuestionIdUrl},
            {"QuestionType", &GetQuestionTypeUrl},
            {"getRedPacketList", &getRedPacketListUrl},
            {"getRedPacketReceiveList", &getRedPacketReceiveListUrl},
            {"SendMessage", &GetSendMessageUrl},
            {"addRedPacket", &GetAddRedPacketUrl},
            {"SendSurvey", &GetSendSurveyUrl},
            {"cancelRedPacket", &GetCancelRedPacketUrl},
            {"StudentList", &GetStudentListUrl},
            {"TeacherTableList", &GetTeacherTableListUrl},
            {"GetUserInfo", &GetUserInfoUrl},
            {"GetExamQuestion", &GetExamQuestionUrl},
            {"StudentGroup", &GetStudentGroupUrl},
            {"SendAnswerSheet", &GetSendAnswerSheetUrl},
            {"MyCourselist", &GetMyCourselistUrl},
            {"CourseSection", &GetCourseSectionUrl},
            {"StudentInfo", &GetStudentInfoUrl},
            {"FirstPageBoardUrl", &GetFirstPageBoardUrl},
        };
        return accessors;
    }

private slots:
    void editsTakeEffectAtOnce()
    {
        KvConfig::setString("HttpUrl", "http", "https://");
        KvConfig::setString("HttpUrl", "HostUrl", "api.example.org");
        KvConfig::setString("HttpUrl", "CopyUrl", "plan/link");
        QCOMPARE(GetCopyUrl(), QStringLiteral("https://api.example.org/interface/plan/link"));
        KvConfig::setString("HttpUrl", "http", "http://");
        QCOMPARE(GetCopyUrl(), QStringLiteral("http://api.example.org/interface/plan/link"));
        // An endpoint that makes something is known at its configured address.
        KvConfig::setString("HttpUrl", "addRedPacket", "plan/link/add");
        // The copy address is now the beginning of the red packet address, so telling them apart
        // needs more than a common start. The last check has the right path on the default host,
        // which is no longer the configured one, and must not match either.
        QVERIFY(IsChangingRequestUrl(GetAddRedPacketUrl()));
        QVERIFY(!IsChangingRequestUrl(GetCopyUrl()));
        QVERIFY(!IsChangingRequestUrl(QStringLiteral("http://127.0.0.1:18080/127.0.0.1/interface/plan/link/add")));
    }

    void missingPrefixIsRecreated()
    {
        // This first call also stores the prefix, which gives the removal below something to
        // remove.
        const QString before = GetLoginUrl();
        QSettings file(KvConfig::filePath(), QSettings::IniFormat);
        file.remove("HttpUrl/SecondPathUrl");
        // sync() writes the removal to disk now; otherwise QSettings would do so at a later time
        // of its own and the getter could still read the old prefix.
        file.sync();
        QCOMPARE(GetLoginUrl(), before);
        QCOMPARE(KvConfig::getString("HttpUrl", "SecondPathUrl"), QStringLiteral("interface/"));
    }

    // The key keeps its trailing blank; one without it is not used.
    void qrKeyHasATrailingBlank()
    {
        KvConfig::setString("HttpUrl", "QRAuthorize", "wrong/path");
        // The blankless key was set just before, yet the built-in path is still in use.
        QVERIFY(GetQRAuthorizeUrl().endsWith(QLatin1String("/interface/main/qrauthorize")));
        KvConfig::setString("HttpUrl", "QRAuthorize ", "right/path");
        QVERIFY(GetQRAuthorizeUrl().endsWith(QLatin1String("/interface/right/path")));
    }

    // clang-format off
    void websocketUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("url");
        QTest::newRow("address") << "192.168.1.5" << "9000" << "ws://192.168.1.5:9000/msg/ws";
        QTest::newRow("production") << "www.vesta-edu.cn" << "9000" << "wss://msg.vesta-edu.cn/message.plan.ws";
        QTest::newRow("development") << "dev-api.vesta-edu.cn" << "9000" << "ws://dev.vesta-edu.cn:8001/message.plan.ws";
        QTest::newRow("test") << "test-api.vesta-edu.cn" << "9000" << "ws://test.vesta-edu.cn:8001/message.plan.ws";
        QTest::newRow("case matters") << "WWW.vesta-edu.cn" << "9000" << "ws://WWW.vesta-edu.cn:9000/msg/ws";
    }
    // clang-format on

    void websocketUrl()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, url);
        KvConfig::setString("HttpUrl", "HostUrl", host);
        KvConfig::setString("HttpUrl", "wsPort", port);
        QCOMPARE(GetWebSocketUrl(), url);
    }

    void userDataReadsEmptyWithoutWriteBack()
    {
        // An absent token reads as empty and leaves no entry behind, unlike the reconnect time
        // further down, whose default "10" is stored by the first read.
        QCOMPARE(GetUserDataToken(), QString());
        QCOMPARE(GetUserDataUid(), QString());
        QVERIFY(!KvConfig::contains("UserData", "token"));
        KvConfig::setString("UserData", "name", QStringLiteral("王老师"));
        QCOMPARE(GetUserDataName(), QStringLiteral("王老师"));
        QCOMPARE(GetWebsocketReconnectTime(), QStringLiteral("10"));
        QVERIFY(KvConfig::contains("UserData", "WebsocketReconnectTime"));
    }

    // One rule for every student's and sender's picture: a relative path lies
    // in the account's picture folder, whichever way either is written; an
    // address with a scheme or a resource stays as it is.
    // clang-format off
    void studentPictureUrl_data()
    {
        QTest::addColumn<QString>("imageUrl");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("url");
        const QString folder = "http://img.example.org:8080/pictures";
        const QString student = folder + "/student_20001.png";
        // The first four rows cover the ways a slash can stand at the joint: none, on either side,
        // or on both. Each must give exactly one slash, as in /pictures/student_20001.png.
        QTest::newRow("file name") << folder << "student_20001.png" << student;
        QTest::newRow("leading /") << folder << "/student_20001.png" << student;
        QTest::newRow("folder with /") << folder + "/" << "student_20001.png" << student;
        QTest::newRow("both /") << folder + "/" << "/student_20001.png" << student;
        QTest::newRow("two levels") << folder << "2024/s.png" << folder + "/2024/s.png";
        QTest::newRow("server root") << "http://img.example.org" << "/s.png" << "http://img.example.org/s.png";
        QTest::newRow("query kept") << folder << "s.png?v=2" << folder + "/s.png?v=2";
        QTest::newRow("chinese name") << folder << "/学生.png" << folder + "/学生.png";
        QTest::newRow("absolute") << folder << "http://cdn.example.org/a/s.png" << "http://cdn.example.org/a/s.png";
        QTest::newRow("absolute https") << folder << "https://cdn.example.org/s.png" << "https://cdn.example.org/s.png";
        // An address starting with two slashes names its own host and lacks just the scheme, which
        // it takes from the folder; the folder's host, port and path are dropped.
        QTest::newRow("another host, no scheme") << folder << "//cdn.example.org/s.png" << "http://cdn.example.org/s.png";
        QTest::newRow("resource") << folder << "qrc:/img/logo_default.jpg" << "qrc:/img/logo_default.jpg";
        QTest::newRow("resource path") << folder << ":/img/chat/default.png" << ":/img/chat/default.png";
        // An empty picture stays empty instead of turning into the address of the folder, and
        // without a folder the file name comes back as it was.
        QTest::newRow("empty") << folder << "" << "";
        QTest::newRow("no folder") << "" << "student_20001.png" << "student_20001.png";
    }
    // clang-format on

    void studentPictureUrl()
    {
        QFETCH(QString, imageUrl);
        QFETCH(QString, thumb);
        QFETCH(QString, url);
        KvConfig::setString("UserData", "imageUrl", imageUrl);
        // The text is compared first, because two spellings of one address, such as an encoded and
        // a plain Chinese name, could be equal as QUrl.
        QCOMPARE(GetStudentPictureUrl(thumb), url);
        QCOMPARE(QUrl(GetStudentPictureUrl(thumb)), QUrl(url));
    }
};

QTEST_GUILESS_MAIN(TestTzEndpoints)
#include "tst_tzendpoints.moc"
