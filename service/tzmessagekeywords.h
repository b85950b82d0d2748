#pragma once

#include <QString>

// The vocabulary of the classroom message channel: keys of incoming messages
// and of the opening request, kind words and the content words of classroom
// signals. One definition for the whole program, built before main() runs.
namespace TzKeyword {

// Message keys.
inline const QString Flower = QStringLiteral("FLOWER");
inline const QString Content = QStringLiteral("c");
inline const QString ContentType = QStringLiteral("ct");
inline const QString DeviceType = QStringLiteral("dt");
inline const QString Gift = QStringLiteral("gift");
inline const QString Ls = QStringLiteral("ls");
inline const QString LastUpdate = QStringLiteral("lu");
inline const QString MessageType = QStringLiteral("MessageType");
inline const QString MessageKind = QStringLiteral("mt");
inline const QString Number = QStringLiteral("number");
inline const QString Pid = QStringLiteral("pid");
inline const QString PlanId = QStringLiteral("PlanId");
inline const QString QType = QStringLiteral("qType");
inline const QString SeqGood = QStringLiteral("sg");
inline const QString Signal = QStringLiteral("signal");
inline const QString SeqSignal = QStringLiteral("ss");
inline const QString SeqText = QStringLiteral("st");
inline const QString StartGoodId = QStringLiteral("StartGoodId");
inline const QString StartSignalId = QStringLiteral("StartSignalId");
inline const QString StartTextId = QStringLiteral("StartTextId");
inline const QString TextLimit = QStringLiteral("TextLimit");
inline const QString UserFrom = QStringLiteral("uf");
inline const QString UserFromFlag = QStringLiteral("uff");
inline const QString UserToFlag = QStringLiteral("uft");
inline const QString UserFromL = QStringLiteral("uf_l");
inline const QString UserFromLt = QStringLiteral("uf_lt");
inline const QString UserFromName = QStringLiteral("uf_n");
inline const QString UserFromThumb = QStringLiteral("uf_t");
inline const QString UserFlagFrom = QStringLiteral("UserFlagFrom");
inline const QString UserIdFrom = QStringLiteral("UserIdFrom");
inline const QString UserTo = QStringLiteral("ut");
inline const QString UserFromVip = QStringLiteral("uf_vip");

// Action and state words.
inline const QString Add = QStringLiteral("add");
inline const QString Agree = QStringLiteral("agree");
inline const QString Ask = QStringLiteral("ask");
inline const QString Asking = QStringLiteral("asking");
inline const QString Cancel = QStringLiteral("cancel");
inline const QString Close = QStringLiteral("close");
inline const QString Delete = QStringLiteral("delete");
inline const QString DisableAll = QStringLiteral("disable_all");
inline const QString EnableAll = QStringLiteral("enable_all");
inline const QString Fail = QStringLiteral("fail");
inline const QString Forbid = QStringLiteral("forbid");
inline const QString Free = QStringLiteral("free");
inline const QString NoMic = QStringLiteral("no_mic");
inline const QString Offline = QStringLiteral("offline");
inline const QString Online = QStringLiteral("online");
inline const QString Refuse = QStringLiteral("refuse");
inline const QString Start = QStringLiteral("start");
inline const QString Stop = QStringLiteral("stop");
inline const QString Succeed = QStringLiteral("succeed");
inline const QString Unsupport = QStringLiteral("unsupport");

// Kind words and the opening request's value.
inline const QString Get = QStringLiteral("get");
inline const QString Good = QStringLiteral("good");
inline const QString SignalKind = QStringLiteral("signal");
inline const QString Text = QStringLiteral("text");

// A person's name inside a system line of the chat, shown in orange.
inline const QString ChatNameColor = QStringLiteral("<font color='#ff6705'>%1</font>");

} // namespace TzKeyword

// The keys read from every incoming message, as Latin-1 views: looking a
// key up this way compares bytes with bytes and builds no string.
namespace TzKey {

constexpr QLatin1String Content("c");
constexpr QLatin1String ContentType("ct");
constexpr QLatin1String DeviceType("dt");
constexpr QLatin1String LastUpdate("lu");
constexpr QLatin1String MessageKind("mt");
constexpr QLatin1String SeqGood("sg");
constexpr QLatin1String SeqSignal("ss");
constexpr QLatin1String SeqText("st");
constexpr QLatin1String UserFrom("uf");
constexpr QLatin1String UserFromFlag("uff");
constexpr QLatin1String UserFromName("uf_n");
constexpr QLatin1String UserFromThumb("uf_t");
constexpr QLatin1String UserFromVip("uf_vip");
constexpr QLatin1String UserTo("ut");
constexpr QLatin1String UserToFlag("uft");

} // namespace TzKey
