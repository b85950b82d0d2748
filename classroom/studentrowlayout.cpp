/*
 * Reads a roster row into plain fields and computes where its parts go. The layout runs from left
 * to right: after the avatar and the name, x is the left edge for the next part, and each part
 * shown moves it on. Parts that are skipped keep an empty rectangle. Nothing is painted here, so
 * the result depends only on the arguments and can serve drawing and hit testing alike.
 */
#include "studentrowlayout.h"

#include "studentrole.h"

#include <QCoreApplication>
#include <QFontMetrics>

// A role without a value reads as 0, false or empty, not as the -1 some fields start with. An
// invalid index thus gives kind 0, but present stays false, so isMember() is false.
StudentRowData StudentRowData::fromIndex(const QModelIndex &index)
{
    StudentRowData row;
    row.uid = index.data(StudentRole::Uid).toInt();
    row.token = index.data(StudentRole::Token).toInt();
    row.kind = index.data(StudentRole::Kind).toInt();
    row.name = index.data(StudentRole::Name).toString();
    row.thumb = index.data(StudentRole::Thumb).toString();
    row.mobile = index.data(StudentRole::Mobile).toString();
    row.present = index.data(StudentRole::Present).toBool();
    row.handUp = index.data(StudentRole::HandUp).toBool();
    row.speaking = index.data(StudentRole::Speaking).toBool();
    row.chatForbidden = index.data(StudentRole::ChatForbidden).toBool();
    row.micAnswered = index.data(StudentRole::MicAnswered).toBool();
    row.micPassed = index.data(StudentRole::MicPassed).toBool();
    row.fullScreen = index.data(StudentRole::ReportedValue).toInt();
    row.doneState = index.data(StudentRole::DoneState).toInt();
    row.deviceCode = index.data(StudentRole::DeviceCode).toInt();
    row.callState = index.data(StudentRole::CallState).toInt();
    row.deviceOrder = index.data(StudentRole::DeviceOrder).toInt();
    row.loginPending = index.data(StudentRole::QrLoginPending).toBool();
    row.loginIds = index.data(StudentRole::QrLoginIds).toStringList();
    return row;
}

namespace {

// For a row with top 0 and height 45, center().y() is 22, so a 30 pixel avatar starts at 22 - 15 =
// 7.
QRect centred(int x, const QRect &row, int width, int height)
{
    return QRect(x, row.center().y() - height / 2, width, height);
}

// The two buttons that answer a QR sign-in, side by side from `x`.
void loginButtons(StudentRowLayout &layout, int x, const QRect &row, bool allowFirst)
{
    // The references only choose which button comes first. Each is 40 wide and the second starts
    // 45 further on, leaving a gap of 5.
    QRect &first = allowFirst ? layout.allowLogin : layout.refuseLogin;
    QRect &second = allowFirst ? layout.refuseLogin : layout.allowLogin;
    first = centred(x, row, 40, 20);
    second = centred(x + 45, row, 40, 20);
}

} // namespace

StudentRowLayout StudentRowLayout::compute(const QRect &optionRect, const StudentRowData &row,
                                           const QFontMetrics &metrics, bool hovered, bool handsForbidden, int userType)
{
    StudentRowLayout layout;
    // Parts are placed from 25 pixels left of the item's rectangle. With its left edge at 40, the
    // avatar covers 25 to 54, and x becomes 54 + 1 + 5 = 60; the 1 is there because right() is the
    // last pixel inside.
    const QRect work = optionRect.adjusted(-25, 0, 0, 0);
    layout.avatar = centred(work.left() + 10, work, 30, 30);
    int x = layout.avatar.right() + 1 + 5;

    // Absent students and those of another kind take this shorter layout, without speaking, device
    // or hand icons.
    if (!row.isMember()) {
        QString name = row.name;
        if (name.isEmpty() && row.kind != 0)
            name = QCoreApplication::translate("StudentItemDelegate", "Tourist");
        layout.nameText = metrics.elidedText(name, Qt::ElideRight, 95);
        const int nameWidth = qMin(metrics.horizontalAdvance(layout.nameText), 95);
        layout.name = QRect(x, work.top(), nameWidth, work.height());
        x += nameWidth + 5;
        if (row.present && row.kind == 1) {
            layout.mobileText = metrics.elidedText(row.mobile, Qt::ElideRight, 126);
            const int mobileWidth = qMin(metrics.horizontalAdvance(layout.mobileText), 126);
            layout.mobile = QRect(x, work.top(), mobileWidth, work.height());
            x += mobileWidth + 5;
        }
        // Under the cursor the buttons replace the confirm icon, here with refuse first; for class
        // members below, allow comes first.
        if (row.loginPending && hovered) {
            loginButtons(layout, x, work, false);
            return layout;
        }
        if (row.loginPending)
            layout.confirm = centred(x, work, 20, 20);
        return layout;
    }

    layout.nameText = metrics.elidedText(row.name, Qt::ElideRight, 100);
    const int nameWidth = qMin(metrics.horizontalAdvance(layout.nameText), 100);
    layout.name = QRect(x, work.top(), nameWidth, work.height());
    x += nameWidth + 5;

    // Returning here leaves out the status icons while the buttons show, so they cannot overlap.
    if (row.loginPending && hovered) {
        loginButtons(layout, x, work, true);
        return layout;
    }
    if (row.speaking && userType != 2) {
        // With x at 100 the icon covers 105 to 124, and the next part starts at 127.
        layout.voice = centred(x + 5, work, 20, 20);
        x = layout.voice.left() + 22;
    }
    if (row.micAnswered && row.micPassed) {
        layout.testMic = centred(x, work, 20, 20);
        x += 22;
    }
    if (row.deviceCode >= 1 && row.deviceCode <= 6)
        layout.device = centred(x, work, 20, 20);
    // The device's space is taken even without an icon, so the parts after it do not shift when
    // the code is unknown.
    x += 2 + 22;
    if (row.fullScreen == 1 || row.fullScreen == 2) {
        layout.fullScreen = centred(x, work, 20, 20);
        x += 30;
    }
    if (!handsForbidden && row.handUp && userType != 2) {
        layout.hand = centred(x, work, 22, 22);
        x += 24;
    }
    if (row.loginPending)
        layout.confirm = centred(x, work, 20, 20);
    return layout;
}
