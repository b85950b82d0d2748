#pragma once

// The codes of the classroom channel: the kinds of signal the channel carries
// to and from the class ("mt" of a message), and the class commands the
// teacher sends through the server, which the server passes on to the class.
namespace TzSignal {

enum Code : int {
    ChatText = 1,
    CallReply = 6,
    CallFinished = 7,
    ThumbUp = 100,
    MicTest = 700,
    ReportValue = 800,
    HandsUp = 1002,
    Speaking = 1004,
    Presence = 1006,
    ClassState = 1008,
    ClassStart = 1009,
    ChatMode = 1010,
    MicTestResult = 1012,
    ChatPermission = 1014,
    QuestionPosted = 1016,
    AnswersPublished = 1017,
    QuestionAnswered = 1018,
    QuestionTakenBack = 1019,
    MessageDeleted = 1022,
    VideoSwitch = 1026,
    Announcement = 1030,
    Flowers = 1040,
    RecessFinished = 1045,
    // Class commands.
    ClassOpenClose = 1100,
    StudentMute = 1101,
    AllMute = 1102,
    CameraLayout = 1103,
    FinishAllSpeaking = 1104,
    ClassList = 1200,
    RedPacketSent = 1500,
    RedPacketStopped = 1501,
    RedPacketShare = 1502,
    QrLoginRequest = 1700,
    QrLoginAnswered = 1701,
    Responder = 1800,
    RaceToAnswer = 1801,
    RandomCall = 1900,
    NameChanged = 2100,
};

} // namespace TzSignal
