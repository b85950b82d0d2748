#pragma once

#include <QString>
#include <QVector>

// The server addresses in "config.ini" group "HttpUrl" and the signed-in
// account in group "UserData". Every accessor reads the file anew, so an
// edit takes effect at the next request. A missing "HttpUrl" key is written
// back with its default on first read; a missing "UserData" key reads empty.

struct TzEndpointDefault
{
    const char *key;
    const char *path;
    // Its request makes or changes something on the server (a red packet, a
    // class command, a question posted or published, an SMS sent): the
    // server does it again each time the request arrives.
    bool changes;
};

// Every API endpoint of the table: its key in "HttpUrl", its default path,
// and whether its request makes or changes something.
const QVector<TzEndpointDefault> &TzHttpEndpoints();
// True when `url` is the address of an endpoint whose request makes or
// changes something, as the endpoint table is configured now.
bool IsChangingRequestUrl(const QString &url);

QString GetConfigValueOrDefault(const QString &group, const QString &key, const QString &def);

// scheme + host + "/" + prefix + path
QString BuildHttpUrl(const QString &path);
QString BuildWebSocketUrl(const QString &path);
QString GetWebSocketUrl();

// Plain values of "HttpUrl".
QString GetHttpScheme();
QString GetHostUrl();
QString GetSecondPathUrl();
QString GetWsPort();
QString GetVersionInfoDownloadHostUrl();
QString GetCrashReceivers();

// Full URLs of the API endpoints.
QString GetAnswerStatusUrl();
QString GetCopyUrl();
QString GetCourseInfoUrl();
QString GetDelStudentAnswerUrl();
QString GetSMSDynamicCodeUrl();
QString GetVersionInfoUrl();
QString GetGiftListUrl();
QString GetImageCodeUrl();
QString GetIsHavePriceUrl();
QString GetLoginUrl();
QString getPlanPointUrl();
QString GetPublishAnswerUrl();
QString GetQRAuthorizeUrl();
QString GetQuestionIdUrl();
QString GetQuestionTypeUrl();
QString getRedPacketListUrl();
QString getRedPacketReceiveListUrl();
QString GetSendMessageUrl();
QString GetAddRedPacketUrl();
QString GetSendSurveyUrl();
QString GetCancelRedPacketUrl();
QString GetStudentListUrl();
QString GetTeacherTableListUrl();
QString GetUserInfoUrl();
QString GetExamQuestionUrl();
QString GetStudentGroupUrl();
QString GetSendAnswerSheetUrl();
// The course pages.
QString GetMyCourselistUrl();
QString GetCourseSectionUrl();
QString GetStudentInfoUrl();
QString GetFirstPageBoardUrl();

// The signed-in account ("UserData").
QString GetUserDataToken();
QString GetUserDataUid();
QString GetUserDataName();
QString GetUserDataMobile();
QString GetUserDataImageUrl();
// A student's or sender's picture ("thumb", "uf_t") as an address: a
// relative path, with or without a leading "/", lies in the account's
// picture folder ("imageUrl"); an address with a scheme or a resource path
// stays as it is. The server sends either form, and the roster's "thumb" is
// joined to "imageUrl" in some places (chat, red-packet receivers) and used
// as it stands in others (student list, video tile, random pick, buzzer);
// one field cannot be both, so without this one rule for every place one of
// the two kinds of place shows no picture, and joining an absolute address
// to "imageUrl" makes a broken address.
QString GetStudentPictureUrl(const QString &thumb);
QString GetUserDataLarge();
QString GetUserDataServer();
QString GetUserDataStream();
// Seconds between a dropped message channel and the next attempt.
QString GetWebsocketReconnectTime();
