/*
 * Builds the URLs of the HTTP API and the message channel, and reads the signed-in user's stored
 * values, all from the key-value configuration. An endpoint accessor looks its key up in one
 * table, lets the "HttpUrl" group override the table's path, and has BuildHttpUrl put scheme, host
 * and second path in front. IsChangingRequestUrl goes the other way, from a finished URL back to
 * the table, so both must compose the base alike. Values are read on each call rather than cached
 * here.
 */
#include "tzendpoints.h"

#include "core/crashreportlauncher.h"
#include "core/kvconfig.h"

#include <QDebug>
#include <QUrl>

namespace {

// These strings are built during static initialisation, so the functions below must not be called
// from another file's static initialisers, whose order is unspecified.
const QString kHttpUrl = QStringLiteral("HttpUrl");
const QString kUserData = QStringLiteral("UserData");

// The school's fixed message hosts, chosen by the first letters of "HostUrl".
const QString kProductionChannelUrl = QStringLiteral("wss://msg.vesta-edu.cn/message.plan.ws");
const QString kChannelDomain = QStringLiteral("vesta-edu.cn");

// Out of the box the client talks to the stand-in server on this machine.
const QString kDefaultScheme = QStringLiteral("http://127.0.0.1:18080/");
const QString kDefaultHost = QStringLiteral("127.0.0.1");
const QString kDefaultWsPort = QStringLiteral("18081");

// Reads one value of the "HttpUrl" group, or `def` when it isn't set.
QString httpValue(const char *key, const QString &def)
{
    return GetConfigValueOrDefault(kHttpUrl, QString::fromLatin1(key), def);
}

// The URL of one endpoint of the table, by its key.
QString endpointUrl(const char *key)
{
    // Keys are compared exactly, including case and spaces. The table is short enough for a linear
    // scan.
    for (const TzEndpointDefault &endpoint : TzHttpEndpoints()) {
        if (qstrcmp(endpoint.key, key) == 0)
            return BuildHttpUrl(httpValue(key, QString::fromLatin1(endpoint.path)));
    }
    // A key outside the table is a programming error: reaching this is undefined behaviour in a
    // release build, so a new accessor needs its table row first.
    Q_UNREACHABLE();
    return QString();
}

QString userData(const char *key)
{
    return KvConfig::getString(kUserData, QString::fromLatin1(key));
}

} // namespace

// Each row holds the configuration key, the default path and whether the request changes
// something. Set the flag by what the path does, not by the key: "GetAnswerStatus" posts to
// "question/setanswerstatus" and is flagged. The table is built on the first call and lives until
// the program ends, so the reference stays valid.
const QVector<TzEndpointDefault> &TzHttpEndpoints()
{
    // An endpoint that only reads may be asked again when its answer is
    // late; one that makes or changes something may not (HttpTransport).
    static const QVector<TzEndpointDefault> table = {
        {"GetAnswerStatus", "question/setanswerstatus", true},
        {"CopyUrl", "plan/copyUrl", false},
        {"GetCourseInfo", "course/getname", false},
        {"DelStudentAnswer", "question/delStudentAnswer", true},
        {"SMSDynamicCode", "login/sendcode", true},
        {"VersionInfoUrl", "version/pc", false},
        {"GetGiftList", "gift/getGiftList", false},
        {"ImageCode", "login/getimgcode", false},
        {"IsHavePrice", "play/IsHavePrice", false},
        {"LoginUrl", "login", false},
        {"getPlanPoint", "redPacket/getPlanPoint", false},
        {"PublishAnswer", "plan/publishAnswer", true},
        {"QRAuthorize ", "main/qrauthorize", true},
        {"GetQuestionId", "plan/getQuestionId", true},
        {"QuestionType", "plan/questionType", false},
        {"getRedPacketList", "redPacket/getRedPacketList", false},
        {"getRedPacketReceiveList", "redPacket/getRedPacketReceiveList", false},
        {"SendMessage", "message/add", true},
        {"addRedPacket", "redPacket/addRedPacket", true},
        {"SendSurvey", "plan/SendExam", true},
        {"cancelRedPacket", "redPacket/cancelRedPacket", true},
        {"StudentList", "group/ClassStudents", false},
        {"TeacherTableList", "course/teachertable", false},
        {"GetUserInfo", "user/UserBasicInfo", false},
        {"GetExamQuestion", "question/getExamQuestion", false},
        {"StudentGroup", "group/classlist", false},
        {"SendAnswerSheet", "question/SendAnswerSheet", true},
        {"MyCourselist", "teacher/PcCourseList", false},
        {"CourseSection", "teacher/plans", false},
        {"StudentInfo", "teacher/students", false},
        {"FirstPageBoardUrl", "main/lookboard", false},
    };
    return table;
}

// Tells whether a URL belongs to an endpoint flagged as changing something. A URL outside the
// configured base, or one matching no flagged row, gives false and so counts as just reading.
bool IsChangingRequestUrl(const QString &url)
{
    // Read as BuildHttpUrl reads them, without writing a missing default.
    const auto configured = [](const QString &key, const QString &def) {
        return KvConfig::contains(kHttpUrl, key) ? KvConfig::getString(kHttpUrl, key) : def;
    };
    // Must stay the same composition as in BuildHttpUrl; if the two drift apart, no URL matches
    // and changing requests would be taken for reading ones.
    const QString base = configured(QStringLiteral("http"), kDefaultScheme)
        + configured(QStringLiteral("HostUrl"), kDefaultHost) + QLatin1Char('/')
        + configured(QStringLiteral("SecondPathUrl"), QStringLiteral("interface/"));
    if (!url.startsWith(base))
        return false;
    // Refers into `url` without copying, which is fine as `url` outlives the loop.
    const QStringRef path = url.midRef(base.size());
    for (const TzEndpointDefault &endpoint : TzHttpEndpoints()) {
        // The whole remaining path has to match, not just its start: "login/sendcode" is flagged
        // while "login" is not, and a configured override is compared instead of the default path.
        if (endpoint.changes
            && path == configured(QString::fromLatin1(endpoint.key), QString::fromLatin1(endpoint.path)))
            return true;
    }
    return false;
}

QString GetConfigValueOrDefault(const QString &group, const QString &key, const QString &def)
{
    return KvConfig::getStringOrDefault(group, key, def);
}

QString BuildHttpUrl(const QString &path)
{
    qDebug().noquote() << "name:" << path;
    // The scheme value brings its own closing "/" and may hold more than the protocol, as the
    // default does with host and port; the host value then becomes the first path segment. With
    // the defaults, "login" ends up as scheme, host, then "/interface/login".
    const QString url = GetHttpScheme() + GetHostUrl() + QLatin1Char('/') + GetSecondPathUrl() + path;
    qDebug().noquote() << "httpUrl:" << url;
    return url;
}

QString BuildWebSocketUrl(const QString &path)
{
    const QString host = GetHostUrl();
    // The prefix points into `host`, so the host has to stay in a named variable; a shorter host
    // simply yields all of itself.
    const QStringRef prefix = host.leftRef(3);
    if (prefix == QLatin1String("www"))
        return kProductionChannelUrl;
    if (prefix == QLatin1String("dev"))
        return QStringLiteral("ws://dev.%1:8001/message.plan.ws").arg(kChannelDomain);
    if (prefix == QLatin1String("tes"))
        return QStringLiteral("ws://test.%1:8001/message.plan.ws").arg(kChannelDomain);
    return QStringLiteral("ws://%1:%2/%3").arg(host, GetWsPort(), path);
}

QString GetWebSocketUrl()
{
    return BuildWebSocketUrl(httpValue("WebSocketUrl", QStringLiteral("msg/ws")));
}

QString GetHttpScheme()
{
    return httpValue("http", kDefaultScheme);
}
QString GetHostUrl()
{
    return httpValue("HostUrl", kDefaultHost);
}
QString GetSecondPathUrl()
{
    return httpValue("SecondPathUrl", QStringLiteral("interface/"));
}
QString GetWsPort()
{
    return httpValue("wsPort", kDefaultWsPort);
}
// Unless set on its own, the download host is the API server's "download/".
QString GetVersionInfoDownloadHostUrl()
{
    // Joined without a separator, because the scheme value is expected to end in "/". The host
    // value plays no part here.
    return httpValue("VersionInfoDownloadHostUrl", GetHttpScheme() + QStringLiteral("download"));
}
QString GetCrashReceivers()
{
    return CrashReportLauncher::receivers();
}

// This and the accessors below differ just in the table key they pass.
QString GetAnswerStatusUrl()
{
    return endpointUrl("GetAnswerStatus");
}
QString GetCopyUrl()
{
    return endpointUrl("CopyUrl");
}
QString GetCourseInfoUrl()
{
    return endpointUrl("GetCourseInfo");
}
QString GetDelStudentAnswerUrl()
{
    return endpointUrl("DelStudentAnswer");
}
QString GetSMSDynamicCodeUrl()
{
    return endpointUrl("SMSDynamicCode");
}
QString GetVersionInfoUrl()
{
    return endpointUrl("VersionInfoUrl");
}
QString GetGiftListUrl()
{
    return endpointUrl("GetGiftList");
}
QString GetImageCodeUrl()
{
    return endpointUrl("ImageCode");
}
QString GetIsHavePriceUrl()
{
    return endpointUrl("IsHavePrice");
}
// Shared by the password and the SMS code sign-in.
QString GetLoginUrl()
{
    return endpointUrl("LoginUrl");
}
QString getPlanPointUrl()
{
    return endpointUrl("getPlanPoint");
}
QString GetPublishAnswerUrl()
{
    return endpointUrl("PublishAnswer");
}
QString GetQRAuthorizeUrl()
{
    // The key ends in a space, as in the table; dropping it in one place alone would make the
    // lookup miss.
    return endpointUrl("QRAuthorize ");
}
QString GetQuestionIdUrl()
{
    return endpointUrl("GetQuestionId");
}
QString GetQuestionTypeUrl()
{
    return endpointUrl("QuestionType");
}
QString getRedPacketListUrl()
{
    return endpointUrl("getRedPacketList");
}
QString getRedPacketReceiveListUrl()
{
    return endpointUrl("getRedPacketReceiveList");
}
QString GetSendMessageUrl()
{
    return endpointUrl("SendMessage");
}
QString GetAddRedPacketUrl()
{
    return endpointUrl("addRedPacket");
}
QString GetSendSurveyUrl()
{
    return endpointUrl("SendSurvey");
}
QString GetCancelRedPacketUrl()
{
    return endpointUrl("cancelRedPacket");
}
QString GetStudentListUrl()
{
    return endpointUrl("StudentList");
}
QString GetTeacherTableListUrl()
{
    return endpointUrl("TeacherTableList");
}
QString GetUserInfoUrl()
{
    return endpointUrl("GetUserInfo");
}
QString GetExamQuestionUrl()
{
    return endpointUrl("GetExamQuestion");
}
QString GetStudentGroupUrl()
{
    return endpointUrl("StudentGroup");
}
QString GetSendAnswerSheetUrl()
{
    return endpointUrl("SendAnswerSheet");
}
QString GetMyCourselistUrl()
{
    return endpointUrl("MyCourselist");
}
QString GetCourseSectionUrl()
{
    return endpointUrl("CourseSection");
}
QString GetStudentInfoUrl()
{
    return endpointUrl("StudentInfo");
}
QString GetFirstPageBoardUrl()
{
    return endpointUrl("FirstPageBoardUrl");
}

// The user values below are read without a default of their own, unlike the "HttpUrl" ones.
QString GetUserDataToken()
{
    return userData("token");
}
QString GetUserDataUid()
{
    return userData("uid");
}
QString GetUserDataName()
{
    return userData("name");
}
QString GetUserDataMobile()
{
    return userData("mobile");
}
QString GetUserDataImageUrl()
{
    return userData("imageUrl");
}

// Relative "thumb" values are joined to "imageUrl", absolute ones used as they
// are: without that, either the places that join or the places that use the
// field as it stands show no picture (see the header).
QString GetStudentPictureUrl(const QString &thumb)
{
    const QUrl picture(thumb);
    // An empty value, one with a scheme and a Qt resource path such as ":/a.png" are returned
    // untouched.
    if (thumb.isEmpty() || !picture.isRelative() || thumb.startsWith(QLatin1Char(':')))
        return thumb;
    QUrl base(GetUserDataImageUrl());
    // Without an absolute base there is nothing to resolve against, so the value stays relative.
    if (base.isEmpty() || base.isRelative())
        return thumb;
    // "imageUrl" names a folder, with or without its closing "/", and a path
    // with a leading "/" lies inside it. Resolved as they stand, the folder's
    // last segment would be dropped ("…/pictures" + "a.png" is "…/a.png") or
    // replaced by the server's root ("/a.png").
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    QUrl inside = picture;
    // A value such as "//host/a.png" has no scheme but names its own host; it keeps its path as it
    // is and takes just the scheme from the base.
    if (picture.host().isEmpty()) {
        // Taken encoded and set again in tolerant mode, so that an escape such as "%23" stays part
        // of the file name. Stripping the leading slashes turns "/a.png" into "a.png", which
        // resolves to "…/pictures/a.png". A query in the value survives, since only the path is
        // replaced.
        QString path = picture.path(QUrl::FullyEncoded);
        while (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        inside.setPath(path, QUrl::TolerantMode);
    }
    return base.resolved(inside).toString();
}
QString GetUserDataLarge()
{
    return userData("large");
}
QString GetUserDataServer()
{
    return userData("server");
}
QString GetUserDataStream()
{
    return userData("stream");
}

// Returned as text, "10" unless configured; the caller has to convert it.
QString GetWebsocketReconnectTime()
{
    return GetConfigValueOrDefault(kUserData, QStringLiteral("WebsocketReconnectTime"), QStringLiteral("10"));
}
