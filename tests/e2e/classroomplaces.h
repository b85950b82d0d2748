#pragma once

// Where the client's controls are, relative to the top left corner of the
// window that holds them, and how its windows are known. Nothing places the
// windows (the tests run without a window manager): what the program does
// not place stands at the screen's top left corner.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace SignInPlaces {
constexpr QPoint PasswordBox(435, 151);
constexpr QPoint SignInButton(420, 232);
} // namespace SignInPlaces

namespace CalendarPlaces {
// The first lesson card's button, at the right of the card.
constexpr QPoint FirstLessonButton(1173, 346);
// The switch-account button at the bottom of the side bar, and its
// question's OK, centred over the window.
constexpr QPoint SignOutButton(106, 759);
constexpr QPoint SignOutConfirm(570, 393);
} // namespace CalendarPlaces

namespace ClassroomPlaces {
// The window's own close button, at its top right.
constexpr QPoint CloseButton(1254, 21);
// The class button at the bottom right: 上课, then 下课; the end's question's
// OK, centred over the classroom.
constexpr QPoint StartButton(910, 764);
constexpr QPoint EndButton(928, 764);
constexpr QPoint EndConfirm(562, 410);
// The tool bar.
constexpr QPoint MicButton(178, 764);
constexpr QPoint CameraButton(264, 764);
constexpr QPoint ShareButton(510, 764);
constexpr QPoint QuickTestButton(596, 764);
// The student panel and the chat.
constexpr QPoint HandsForbiddenBox(1025, 404);
constexpr QPoint MoreButton(1244, 404);
constexpr QPoint ChatInput(1104, 752);
constexpr QPoint NoTalkButton(1026, 679);
constexpr QPoint RepliesOnlyButton(1061, 679);
// The avatar of the roster's first student row, and a place beside the roster.
constexpr QPoint TopStudentAvatar(1055, 130);
constexpr QPoint Aside(700, 300);
// The teacher's tile.
const QRect TeacherTile(10, 40, 960, 640);
// The entries of the 更多 menu.
enum MoreEntry { RedPacketEntry = 0, BuzzerEntry = 2, RandomPickEntry = 3 };
} // namespace ClassroomPlaces

// The dialogs of the class's games; the title alone may match other windows.
namespace GamePlaces {
const QString RedPacketTitle = QStringLiteral("^红包$");
constexpr QSize RedPacketSize(425, 295);
constexpr QPoint RedPacketPoints(140, 122);
constexpr QPoint RedPacketCount(140, 180);
constexpr QPoint RedPacketStart(212, 259);
constexpr QPoint RedPacketClose(405, 20);
const QString RandomPickTitle = QStringLiteral("^随机提问$");
constexpr QSize RandomPickSize(430, 330);
// 开始, 停止 and 重新提问 share the one button.
constexpr QPoint RandomPickButton(195, 270);
constexpr QPoint RandomPickClose(415, 15);
const QString BuzzerTitle = QStringLiteral("^Dialog$");
constexpr QSize BuzzerSize(430, 330);
constexpr QPoint BuzzerEnd(380, 35);
} // namespace GamePlaces

namespace ToolPlaces {
// Positions in the quick-test window's page, from its top left corner.
const QString QuickTestTitle = QStringLiteral("^快速出题$");
constexpr QSize QuickTestSize(675, 654);
constexpr QPoint QuickTestSend(609, 25);
constexpr QPoint QuickTestPublish(521, 25);
constexpr QPoint QuickTestNext(463, 25);
constexpr QPoint QuickTestCollapse(337, 637);
constexpr QPoint QuickTestFirstOption(138, 140); // A, or 对
constexpr QPoint QuickTestThirdOption(250, 140); // C
constexpr QPoint QuickTestBlankAnswer(285, 144);
constexpr QPoint QuickTestChoiceKind(119, 88);
constexpr QPoint QuickTestTrueOrFalseKind(207, 88);
constexpr QPoint QuickTestBlankKind(293, 88);
const QRect QuickTestPie(108, 125, 104, 104);
const QRect QuickTestBars(408, 140, 195, 75);
// Window sharing: the picker, its OK, and the share's bars.
const QString ShareBarTitle = QStringLiteral("^Form$");
constexpr QSize PickerSize(807, 446);
constexpr QPoint ShareConfirm(403, 399);
constexpr QSize ShareTitleBarSize(645, 39);
constexpr QPoint ShareStop(565, 19);
constexpr QSize ShareToolBarSize(800, 74);
constexpr QPoint ShareBarDiscuss(376, 37);
constexpr QPoint ShareBarExit(721, 37);
// The exit's question, in the middle of the screen, and its 确定.
constexpr QPoint ExitQuestionOkFromMiddle(-46, 21);
// The share bar's chat panel, and its input box.
constexpr QSize ChatPanelSize(300, 500);
constexpr QPoint ChatPanelInput(150, 380);
// The device test page.
constexpr QSize DevicePageSize(400, 300);
constexpr QPoint DevicePageClose(381, 17);
// The window of our own that is shared: its left half red, its right half yellow.
const QString SharedTitle = QStringLiteral("Lesson notes");
const QColor SharedLeft(220, 30, 30);
const QColor SharedRight(250, 220, 40);
} // namespace ToolPlaces
