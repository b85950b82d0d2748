/*
 * Paints the roster rows and turns cursor positions over them into classroom commands. Painting,
 * tool tips, presses and hovering read a row with StudentRowData::fromIndex and ask rowLayout for
 * its rectangles, so they agree on where an icon is. Presses end in calls on the SqlTreeModel
 * singleton. Hovering over an avatar first stores the pending menu state and anchor and then emits
 * MenuRequest, because ShowPopMenu reads both from the members and gets only the position as an
 * argument. While the menu is open, followMenuRow uses the stored anchor to check that the same
 * student is still beside it.
 */
#include "studentitemdelegate.h"

#include "sqltreemodel.h"
#include "studentrole.h"
#include "studentrowlayout.h"
#include "studenttreeview.h"

#include "core/kvimagehelper.h"
#include "core/kvmessagebox.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketmode.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

namespace {

const QColor kText(0x66, 0x66, 0x66);

// Sets the size on a copy of the base font. rowLayout measures with this font and the paint
// methods draw with it, so the elided texts fit the rectangles computed for them.
QFont rowFont(const QFont &base)
{
    QFont font(base);
    font.setPixelSize(14);
    return font;
}

// An empty rectangle is a part the row does not show, and an empty path is a device without an
// icon. Handling both here lets paintStudent call this for each icon without conditions of its
// own.
void drawIcon(QPainter *painter, const QRect &rect, const QString &path)
{
    if (!rect.isEmpty() && !path.isEmpty())
        painter->drawPixmap(rect, QPixmap(path));
}

// The snapshot of a row that the menu works from. Hovering and followMenuRow both build it here,
// so comparing two states tells whether the menu's content is out of date.
PopMenu::State menuState(const StudentRowData &row)
{
    PopMenu::State state;
    state.uid = row.uid;
    state.token = row.token;
    state.present = row.present;
    state.kind = row.kind;
    state.name = row.name;
    state.chatForbidden = row.chatForbidden;
    state.speaking = row.speaking;
    state.callState = row.callState;
    state.deviceOrder = row.deviceOrder;
    return state;
}

} // namespace

// The view is the parent of both the delegate and the menu, so it deletes them. MenuRequest goes
// to the delegate's own slot in the same thread, so ShowPopMenu has run by the time the emit in
// handleHover returns.
StudentItemDelegate::StudentItemDelegate(StudentTreeView *view)
    : QItemDelegate(view)
    , m_view(view)
    , m_menu(new PopMenu(view))
{
    connect(this, &StudentItemDelegate::MenuRequest, this, &StudentItemDelegate::ShowPopMenu);
    connect(this, &StudentItemDelegate::HideMenu, m_menu, &QMenu::hide);
}

// Codes outside the table give an empty path, as 0 does, and drawIcon then draws nothing.
QString StudentItemDelegate::deviceIcon(int deviceCode)
{
    static const QMap<int, QString> icons{{0, QString()},
                                          {1, QStringLiteral(":/img/lecture/h5.png")},
                                          {2, QStringLiteral(":/img/lecture/weixin.png")},
                                          {3, QStringLiteral(":/img/lecture/ios.png")},
                                          {4, QStringLiteral(":/img/lecture/android.png")},
                                          {5, QStringLiteral(":/img/lecture/pad.png")},
                                          {6, QStringLiteral(":/img/lecture/pc.png")}};
    return icons.value(deviceCode);
}

QImage StudentItemDelegate::greyed(const QImage &source)
{
    // This format stores each pixel as one QRgb with colours not multiplied by alpha, which the
    // cast and the qRed and qAlpha calls below rely on. If the source already has it, the copy
    // shares its data until the non-const scanLine detaches it, so the source stays unchanged.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // The weights add up to 32, so white stays 255 and no result can overflow. For
            // example, (200, 100, 50) gives (2200 + 1600 + 250) / 32 = 126, rounded down.
            const int grey = (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) / 32;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel));
        }
    }
    return image;
}

QSize StudentItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QItemDelegate::sizeHint(option, index);
    // Only the height is fixed: 35 for a group header, and 45 for a student, which leaves room
    // around the 30 pixel avatar.
    size.setHeight(index.data(StudentRole::GroupHeader).toBool() ? 35 : 45);
    return size;
}

// Without an editor a row cannot be edited in place, whatever edit triggers the view has.
QWidget *StudentItemDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}

StudentRowLayout StudentItemDelegate::rowLayout(const QModelIndex &index, const QRect &rect,
                                                const StudentRowData &row) const
{
    // Hovering is part of the layout: a pending sign-in shows its two buttons only under the
    // cursor. A press can therefore hit them only while the view's hover position lies in the same
    // row.
    const bool hovered = rect.contains(m_view->hoverPos());
    Q_UNUSED(index)
    return StudentRowLayout::compute(rect, row, QFontMetrics(rowFont(m_view->font())), hovered,
                                     m_view->handsUpForbidden(), TzGlobalValue::GetUserType());
}

void StudentItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The pen, font and render hints set for one row must not reach the next. Saving and restoring
    // here also covers the early return in paintStudent.
    painter->save();
    painter->setPen(kText);
    if (index.data(StudentRole::GroupHeader).toBool())
        paintHeader(painter, option, index);
    else
        paintStudent(painter, option, index);
    painter->restore();
}

void StudentItemDelegate::paintHeader(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    painter->setFont(rowFont(option.font));
    // The number counts the header's children in the model the index belongs to; if that is a
    // filter model, it counts the rows let through. A group "A" with 12 rows reads " A ( 12 )".
    const QString text = QStringLiteral(" %1 ( %2 )")
                             .arg(index.data(StudentRole::GroupTitle).toString())
                             .arg(index.model()->rowCount(index));
    painter->drawText(option.rect.adjusted(-5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
}

QPixmap StudentItemDelegate::avatar(const StudentRowData &row) const
{
    // The picture rule, not the "thumb" as it stands: the server may send a
    // path inside the account's picture folder, which on its own is no
    // address, and the row would show the default picture for good.
    const QString url = GetStudentPictureUrl(row.thumb);
    // Keyed by the picture and the marks drawn on it, grey or not: a grey
    // avatar kept by its picture alone would keep the forbidden-chat mark and
    // the answer badge it was first built with after they change, and one
    // built from the default picture before the download came would stay the
    // default for good.
    const QString key = QStringLiteral("%1|%2|%3").arg(url).arg(row.chatForbidden).arg(row.doneState);
    // Presence is not in the key, so grey and coloured pictures need separate caches; otherwise a
    // student going offline would keep the coloured one.
    auto &cache = row.present ? m_avatars : m_greyAvatars;
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;

    QPixmap picture = url.isEmpty() ? QPixmap() : KvImageHelper::GetUrlPixmap(QUrl(url));
    // Decides which key the result is stored under. With an empty URL both keys are the same text,
    // such as "|0|2", so after the first paint such a student is found by the first lookup.
    const bool final = !picture.isNull();
    // Until the picture arrives the default one is drawn, and the picture
    // asked for again; the rounded default is made once, not on every paint.
    const QString fallbackKey = QStringLiteral("|%1|%2").arg(row.chatForbidden).arg(row.doneState);
    if (!final) {
        const auto fallback = cache.constFind(fallbackKey);
        if (fallback != cache.constEnd())
            return *fallback;
    }
    if (picture.isNull())
        picture = KvImageHelper::GetDefaultPixmap();
    if (picture.isNull())
        picture = QPixmap(QStringLiteral(":/img/chat/default.png"));
    QPixmap round = KvImageHelper::GetRoundPixmap(picture, 0, 30, QColor(QStringLiteral("#ffffff")));
    // The marks go on after the rounding and before the greying, so the marks of an absent student
    // turn grey along with the picture.
    if (row.chatForbidden)
        KvImageHelper::DrawPixmapFill(round, QPixmap(QStringLiteral(":/img/lecture/forbid_chat.png")));
    if (row.doneState == 1)
        KvImageHelper::DrawPixmapBottomRight(round, QPixmap(QStringLiteral(":/img/lecture/no_anserwer.png")));
    else if (row.doneState == 2)
        KvImageHelper::DrawPixmapBottomRight(round, QPixmap(QStringLiteral(":/img/lecture/answered.png")));
    if (!row.present)
        round = QPixmap::fromImage(greyed(round.toImage()));
    // A default picture must not be stored under the URL's key: the first lookup would then find
    // it and the download would not be asked for again.
    cache.insert(final ? key : fallbackKey, round);
    return round;
}

void StudentItemDelegate::paintStudent(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->fillRect(option.rect, QColor(0, 0, 0, 0));
    const StudentRowData row = StudentRowData::fromIndex(index);
    if (row.uid < 0 && row.name.isEmpty())
        return; // no roster data behind the row
    const StudentRowLayout layout = rowLayout(index, option.rect, row);
    painter->setFont(rowFont(option.font));
    painter->drawPixmap(layout.avatar, avatar(row));
    painter->drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter, layout.nameText);
    if (!layout.mobile.isEmpty())
        painter->drawText(layout.mobile, Qt::AlignLeft | Qt::AlignVCenter, layout.mobileText);
    // The rectangles decide what appears. The two login buttons, for instance, are empty unless a
    // sign-in is pending and the cursor is over the row.
    drawIcon(painter, layout.allowLogin, QStringLiteral(":/img/lecture/allow_login.png"));
    drawIcon(painter, layout.refuseLogin, QStringLiteral(":/img/lecture/refuse_login.png"));
    drawIcon(painter, layout.voice, QStringLiteral(":/img/lecture/voice.png"));
    drawIcon(painter, layout.testMic, QStringLiteral(":/img/lecture/testmic.png"));
    drawIcon(painter, layout.device, deviceIcon(row.deviceCode));
    // The second picture stands for mode 2 only, since the layout leaves this rectangle empty for
    // values other than 1 and 2.
    drawIcon(painter, layout.fullScreen,
             row.fullScreen == 1 ? QStringLiteral(":/img/lecture/full_webpage.png")
                                 : QStringLiteral(":/img/lecture/full_video.png"));
    drawIcon(painter, layout.hand, QStringLiteral(":/img/lecture/hands_up.png"));
    drawIcon(painter, layout.confirm, QStringLiteral(":/img/lecture/confirm.png"));
}

bool StudentItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Only the raised hand has a tip of its own. Headers and the other parts of a row fall through
    // to the base class.
    if (event->type() == QEvent::ToolTip && !index.data(StudentRole::GroupHeader).toBool()) {
        const StudentRowData row = StudentRowData::fromIndex(index);
        if (row.isMember() && rowLayout(index, option.rect, row).hand.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), tr("Allowed to speak, speaking was allowed after button clicked."),
                               view);
            return true;
        }
    }
    return QItemDelegate::helpEvent(event, view, option, index);
}

bool StudentItemDelegate::handlePress(const QModelIndex &index, const QRect &rect, const QPoint &pos)
{
    if (!index.isValid() || index.data(StudentRole::GroupHeader).toBool())
        return false;
    const StudentRowData row = StudentRowData::fromIndex(index);
    const StudentRowLayout layout = rowLayout(index, rect, row);
    // value(0) gives an empty string when the list has no entries, where indexing would be out of
    // range.
    const QString firstId = row.loginIds.value(0);
    // The login buttons are tested before the membership check because rows that are not class
    // members can have a pending sign-in too. An empty rectangle contains no point, so hidden
    // buttons cannot be hit.
    if (layout.allowLogin.contains(pos)) {
        allowLogin(row.uid, row.token, firstId);
        return true;
    }
    if (layout.refuseLogin.contains(pos)) {
        refuseLogin(row.uid, row.token, firstId);
        return true;
    }
    if (!row.isMember())
        return false;
    if (layout.voice.contains(pos)) {
        StopSpeaking(row.uid, row.token);
        return true;
    }
    // In dock mode a press on the hand gives no command and returns false, while the speaking icon
    // above still works there.
    if (layout.hand.contains(pos) && !m_view->isDockMode()) {
        InviteToSpeak(row.uid, row.token);
        return true;
    }
    return false;
}

void StudentItemDelegate::handleHover(const QModelIndex &index, const QRect &rect, const QPoint &pos)
{
    // A header or an invalid index leaves a default row, which is not a member, so the code below
    // treats it as being off every avatar.
    const bool header = !index.isValid() || index.data(StudentRole::GroupHeader).toBool();
    const StudentRowData row = header ? StudentRowData() : StudentRowData::fromIndex(index);
    if (!header && row.isMember() && rowLayout(index, rect, row).avatar.contains(pos)) {
        // Both pending members must be set before the signal, as ShowPopMenu runs inside the emit
        // and reads them.
        m_pendingState = menuState(row);
        const QRect avatar = rowLayout(index, rect, row).avatar;
        m_pendingAnchor = avatar.center();
        if (!m_view->isDockMode())
            emit MenuRequest(m_view->viewport()->mapToGlobal(avatar.bottomRight()));
        return;
    }
    // The menu's geometry is in global coordinates, so the position is mapped first. A cursor
    // inside the menu leaves it open, even though it is off the avatar.
    if (m_menu->isVisible() && !m_menu->geometry().contains(m_view->viewport()->mapToGlobal(pos)))
        emit HideMenu();
}

void StudentItemDelegate::ShowPopMenu(QPoint pos)
{
    // Moving within one avatar asks for the menu again and again; with an unchanged state it stays
    // where it is and is not rebuilt.
    if (m_menu->isVisible() && m_menu->state() == m_pendingState)
        return;
    m_menu->setState(m_pendingState);
    m_menuAnchor = m_pendingAnchor;
    // The actions are looked at only after setState. With none there is nothing to offer, and a
    // menu still open for the previous student has to go.
    if (m_menu->actions().isEmpty()) {
        m_menu->hide();
        return;
    }
    m_menu->popup(pos);
}

void StudentItemDelegate::followMenuRow()
{
    if (!m_menu->isVisible() || m_followScheduled)
        return;
    // Once the batch of changes is in: a class coming online at once moves
    // the rows many times over.
    m_followScheduled = true;
    // A zero timer fires once control is back in the event loop, and the flag folds the calls made
    // until then into one check. With the delegate as context, the check is dropped if the
    // delegate is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before any return below, or later changes would no longer schedule a check.
        m_followScheduled = false;
        if (!m_menu->isVisible())
            return;
        // The menu stands beside the avatar it opened over. When the rows
        // move under it, that avatar may now be another student's: the menu
        // would offer one student's entries beside another, and act on a
        // student the teacher no longer points at (who may even be gone).
        const QModelIndex index = m_view->indexAt(m_menuAnchor);
        const bool header = !index.isValid() || index.data(StudentRole::GroupHeader).toBool();
        const StudentRowData row = header ? StudentRowData() : StudentRowData::fromIndex(index);
        const PopMenu::State state = menuState(row);
        // Identity is compared by uid and token together, before the rest of the state. A student
        // who goes offline stops being a member, so the menu closes in that case as well.
        if (!row.isMember() || state.uid != m_menu->state().uid || state.token != m_menu->state().token) {
            m_menu->hide();
            return;
        }
        // Still its student: the entries follow the student's state.
        if (state != m_menu->state()) {
            m_menu->setState(state);
            if (m_menu->actions().isEmpty())
                m_menu->hide();
        }
    });
}

// toInt gives 0 for text that is not a number, so such a uid reaches the model as 0.
void StudentItemDelegate::ThumbUp(QString uid)
{
    SqlTreeModel::instance()->ThumbUpStudent(uid.toInt(), 0, false);
}

void StudentItemDelegate::StopSpeaking(int uid, int token)
{
    SqlTreeModel::instance()->SendStudentSignal(uid, token, true);
}

void StudentItemDelegate::InviteToSpeak(int uid, int token)
{
    SqlTreeModel::instance()->AskStudentToSpeak(uid, token);
}

void StudentItemDelegate::allowLogin(int uid, int token, QString id)
{
    SqlTreeModel::instance()->AllowStudentLogin(uid, token, id);
}

void StudentItemDelegate::refuseLogin(int uid, int token, QString id)
{
    SqlTreeModel::instance()->RefuseStudentLogin(uid, token, id);
}

void StudentItemDelegate::sendSMStoOffline()
{
    QStringList mobiles;
    const QList<StudentRecord> offline = TzWebsocketMode::instance()->GetOfflineStudents();
    for (const StudentRecord &student : offline)
        mobiles << student.mobile;
    KvMessageBox::execMessage(
        m_view, tr("短信提醒"),
        tr("系统将给下线列表中的学生发送短信提醒及时到课，\n共计%1条，确认发送？").arg(mobiles.size()),
        QMessageBox::Ok | QMessageBox::Cancel);
}

void StudentItemDelegate::sendSMS(QStringList) {}
