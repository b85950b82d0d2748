/*
 * Keeps the chat as plain data rows in a list that ChatRowDelegate paints. Server messages arrive
 * in AddMessage, each is read into a Line with its name and picture, and addLine makes a row of
 * it, after a time row when one is due. While the chat is hidden, lines wait in m_pending and
 * become rows, in order, on the next show or the next query about the rows. Typed text goes out
 * through sendMessage unless it is a debug command. The talk mode is held in the "forbid" property
 * of two buttons, at most one of which stays set after a switch.
 */
#include "chatwidget.h"
#include "ui_chatwidget.h"

#include "chatrowdelegate.h"
#include "kvchatmessage.h"
#include "panelfold.h"
#include "sqltreemodel.h"

#include "core/kvimagehelper.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// "hh:mm:ss" as seconds since midnight; -1 when it is not a time.
int secondsOfDay(const QString &timeText)
{
    const QTime time = QTime::fromString(timeText, QStringLiteral("hh:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

} // namespace

ChatWidget::ChatWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ChatWidget)
    , m_measure(new KvChatMessage(this))
{
    ui->setupUi(this);
    // A child not hidden explicitly would appear together with the chat; this one serves only to
    // measure bubbles for fitRow.
    m_measure->hide();
    ui->btnExpression->setEnabled(false);
    ui->btnExpression->hide();
    ui->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listWidget->setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolled by pixels, not rows: scrolling row by row puts each row's top
    // at the list's top, so the end of a row taller than the list (a long
    // line, or a narrow chat) could never be scrolled into view and read.
    ui->listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->listWidget->verticalScrollBar()->setPageStep(10);
    ui->listWidget->setItemDelegate(new ChatRowDelegate(ui->listWidget));
    ui->listWidget->setUniformItemSizes(false);
    m_fold = new PanelFold(ui->btnExpandCollapse, ui->widget_container, this);
    connect(m_fold, &PanelFold::beforeCollapse, this, &ChatWidget::beforeCollapse);
    connect(m_fold, &PanelFold::finishCollapse, this, &ChatWidget::finishCollapse);
    connect(m_fold, &PanelFold::finishExpand, this, &ChatWidget::finishExpand);
    // Enter has to be caught before the edit sees it, or it would start a new line instead of
    // sending.
    ui->textEdit->installEventFilter(this);
    // Neither button forbidden is the normal mode, in which the chat starts.
    setForbid(ui->btnChat, false);
    setForbid(ui->btnSee, false);
    ui->splitter->setStretchFactor(0, 5);
    ui->splitter->setStretchFactor(1, 1);
    ui->btnClose->hide();
    ui->frameSpacer->hide();
}

ChatWidget::~ChatWidget() = default;

// Binding --------------------------------------------------------------

void ChatWidget::bindChannel(TzWebsocketClient *client)
{
    // Null stands for the global client. If that is null too, a channel bound earlier is still
    // dropped before the return.
    if (!client)
        client = TzGlobalValue::GetWebsocketClient();
    if (m_client && m_client != client)
        unbindChannel();
    if (!client)
        return;
    m_client = client;
    // Binding the same client again adds no second connection, so a message is not listed twice.
    connect(client, &TzWebsocketClient::rcvTextMsg, this, &ChatWidget::AddMessage, Qt::UniqueConnection);
}

void ChatWidget::unbindChannel()
{
    if (m_client)
        disconnect(m_client, &TzWebsocketClient::rcvTextMsg, this, &ChatWidget::AddMessage);
    m_client = nullptr;
}

// Puts this chat and the model back to normal. No mode signal is emitted, so the other chat is not
// told.
void ChatWidget::resetChatMode()
{
    setForbid(ui->btnChat, false);
    setForbid(ui->btnSee, false);
    SqlTreeModel::instance()->SetChatNormal();
}

bool ChatWidget::isExpanded() const
{
    return m_fold->isContentShown();
}

QWidget *ChatWidget::titleWidget() const
{
    return ui->widgetTitle;
}

void ChatWidget::setDockedLook()
{
    ui->btnExpandCollapse->hide();
    ui->btnClose->show();
    ui->btnClose->setFixedSize(26, 26);
    ui->label->setMinimumHeight(30);
    ui->label->setProperty("dock", true);
    // A style sheet rule on a property is not applied again when the property changes, so the
    // label's style is refreshed after setting it.
    RefreshStyle(ui->label);
    ui->frameSpacer->show();
}

// Rows -----------------------------------------------------------------

int ChatWidget::lineCount()
{
    // Waiting lines are added first, so the count includes what came while the chat was hidden.
    // The other row queries do the same, which keeps their row numbers in step with this count.
    // Time rows are counted as well.
    addPendingLines();
    return ui->listWidget->count();
}

QString ChatWidget::lineText(int row)
{
    addPendingLines();
    const QListWidgetItem *item = ui->listWidget->item(row);
    if (!item)
        return QString();
    const QString text = item->data(ChatRowDelegate::TextRole).toString();
    // A system row stores HTML, so its tags are taken off here; the other kinds already store
    // plain text.
    return item->data(ChatRowDelegate::KindRole).toInt() == KvChatMessage::SystemRow
        ? QTextDocumentFragment::fromHtml(text).toPlainText()
        : text;
}

int ChatWidget::lineKind(int row)
{
    addPendingLines();
    const QListWidgetItem *item = ui->listWidget->item(row);
    // A row out of range gives -1, which tells it apart from a stored kind.
    return item ? item->data(ChatRowDelegate::KindRole).toInt() : -1;
}

QString ChatWidget::lineName(int row)
{
    addPendingLines();
    const QListWidgetItem *item = ui->listWidget->item(row);
    return item ? item->data(ChatRowDelegate::NameRole).toString() : QString();
}

// Makes an item that belongs to no list yet: the caller sets its size and adds it, and the list
// then owns it. Every row carries its time, since addTimeRowIfDue reads it from whichever row is
// last.
QListWidgetItem *ChatWidget::newRow(int kind, const QString &text, const QString &timeText)
{
    auto *item = new QListWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(ChatRowDelegate::KindRole, kind);
    item->setData(ChatRowDelegate::TextRole, text);
    item->setData(ChatRowDelegate::TimeRole, timeText);
    return item;
}

// Sets the row's size for the given width. The name and text must already be in the item, because
// the bubble is measured from them.
void ChatWidget::fitRow(QListWidgetItem *item, int width)
{
    const int kind = item->data(ChatRowDelegate::KindRole).toInt();
    if (kind == KvChatMessage::OwnRow || kind == KvChatMessage::OtherRow) {
        m_measure->setFixedWidth(width);
        m_measure->setSenderName(item->data(ChatRowDelegate::NameRole).toString());
        // The delegate lays the bubble out again from this width, so it must be stored together
        // with the size measured from it.
        item->setData(ChatRowDelegate::WidthRole, width);
        item->setSizeHint(m_measure->measure(item->data(ChatRowDelegate::TextRole).toString()));
    } else {
        // System and time rows have a fixed height of 30, whatever their text.
        item->setSizeHint(QSize(width - 5, 30));
    }
}

void ChatWidget::addTimeRowIfDue(const QString &timeText)
{
    const int count = ui->listWidget->count();
    if (count > 0) {
        const int last = secondsOfDay(ui->listWidget->item(count - 1)->data(ChatRowDelegate::TimeRole).toString());
        const int now = secondsOfDay(timeText);
        if (now - last <= 60)
            return;
    }
    QListWidgetItem *item = newRow(KvChatMessage::TimeRow, timeText, timeText);
    item->setSizeHint(QSize(width(), 30));
    ui->listWidget->addItem(item);
}

void ChatWidget::addSystemRow(const QString &text, const QString &timeText)
{
    QListWidgetItem *item = newRow(KvChatMessage::SystemRow, text, timeText);
    fitRow(item, width());
    ui->listWidget->addItem(item);
}

void ChatWidget::addBubble(const QString &text, const QString &timeText, int kind, const QPixmap &avatar,
                           const QString &name)
{
    QListWidgetItem *item = newRow(kind, text, timeText);
    // The name goes in before fitRow, which reads it to measure the bubble.
    item->setData(ChatRowDelegate::NameRole, name);
    item->setData(ChatRowDelegate::AvatarRole, avatar);
    fitRow(item, width());
    ui->listWidget->addItem(item);
}

QPixmap ChatWidget::ownAvatar()
{
    // Keyed apart from the students' pictures: the teacher's default picture
    // is the program's, a student's the chat's own.
    const QString url = GetUserDataLarge();
    QPixmap picture = url.isEmpty() ? QPixmap() : KvImageHelper::GetUrlPixmap(QUrl(url));
    // The default picture has a key of its own, so it does not occupy the address's key: once the
    // real picture can be had, that key is still free and the picture is rounded and kept there.
    const QString key = picture.isNull() ? QStringLiteral("own:default") : QStringLiteral("own:") + url;
    const auto cached = m_avatars.constFind(key);
    if (cached != m_avatars.constEnd())
        return *cached;
    if (picture.isNull())
        picture = KvImageHelper::GetDefaultPixmap();
    return *m_avatars.insert(key, KvChatMessage::roundAvatar(picture));
}

QPixmap ChatWidget::otherAvatar(const QString &thumb)
{
    // Only a picture already in the cache: the chat starts no downloads.
    // The picture rule, not "imageUrl" and the "thumb" joined by "/": the
    // server may send a whole address, which joined there is a broken one,
    // and the cache would never hold the sender's picture.
    const QString path = KvImageHelper::cacheFilePath(QUrl(GetStudentPictureUrl(thumb)));
    // The file is looked for at each line, so a picture that reaches the cache later is used from
    // the next line on. Rows already in the list keep the picture they were given.
    const bool cachedFile = QFile::exists(path);
    const QString key = cachedFile ? QStringLiteral("other:") + path : QStringLiteral("other:default");
    const auto cached = m_avatars.constFind(key);
    if (cached != m_avatars.constEnd())
        return *cached;
    const QPixmap picture = cachedFile ? QPixmap(path) : QPixmap();
    // Without a picture of the student's the row keeps the bubble's own
    // default picture, as it is, not made round.
    if (picture.isNull())
        return *m_avatars.insert(key, QPixmap(QStringLiteral(":/img/chat/default.png")));
    return *m_avatars.insert(key, KvChatMessage::roundAvatar(picture));
}

void ChatWidget::AddMessage(const QVector<MessageRecord> &messages)
{
    qDebug() << "[ChatWidget] AddMessage size:" << messages.size();
    // A hidden chat keeps the lines aside, because a row is measured at the chat's width when it
    // is added. The name and picture are still read now, as the message arrives.
    const bool shown = isVisible();
    for (const MessageRecord &record : messages) {
        const Line read = readRecord(record);
        if (shown)
            addLine(read);
        else
            m_pending.append(read);
    }
    // Scrolled once after the whole batch, not for each line.
    if (shown)
        ui->listWidget->scrollToBottom();
}

ChatWidget::Line ChatWidget::readRecord(const MessageRecord &record)
{
    qDebug().noquote().nospace() << "[ChatWidget] AddMessage msg:" << ' ' << record.text << " type:" << ' '
                                 << record.kind << " thumb:" << ' ' << record.picture;
    Line read;
    // Seconds since the epoch, turned into local time in the format that secondsOfDay reads back.
    read.timeText = QDateTime::fromSecsSinceEpoch(record.time).toString(QStringLiteral("hh:mm:ss"));
    switch (record.kind) {
    case MessageRecord::System:
        read.kind = KvChatMessage::SystemRow;
        // Kept as HTML: the delegate draws it as rich text and lineText strips it.
        read.text = record.text;
        break;
    case MessageRecord::Own:
        read.kind = KvChatMessage::OwnRow;
        // Taken as it is, with no HTML conversion, unlike the lines of others below.
        read.text = record.text;
        read.avatar = ownAvatar();
        read.name = GetUserDataName();
        break;
    // Any kind other than System and Own counts as a line from someone else.
    default:
        read.kind = KvChatMessage::OtherRow;
        // Others' lines come as HTML: shown as the text they read.
        read.text = QTextDocumentFragment::fromHtml(record.text).toPlainText();
        qDebug().noquote() << "toPlainText msg:" << read.text;
        read.name = TzWebsocketMode::instance()->GetStudentRecord(record.sender.uid()).name;
        read.avatar = otherAvatar(record.picture);
        break;
    }
    return read;
}

void ChatWidget::addLine(const Line &line)
{
    // The time row must come first: once the line is in the list, it would itself be the last row
    // that the time is compared with.
    addTimeRowIfDue(line.timeText);
    if (line.kind == KvChatMessage::SystemRow)
        addSystemRow(line.text, line.timeText);
    else
        addBubble(line.text, line.timeText, line.kind, line.avatar, line.name);
}

// Adds a line to this chat alone, stamped with the local clock; nothing is sent. The text is
// treated as HTML, like the server's system lines.
void ChatWidget::AddSysMessage(const QString &messages)
{
    Line line;
    line.kind = KvChatMessage::SystemRow;
    line.text = messages;
    line.timeText = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (!isVisible()) {
        m_pending.append(line);
        return;
    }
    addLine(line);
    ui->listWidget->scrollToBottom();
}

void ChatWidget::addPendingLines()
{
    if (m_pending.isEmpty())
        return;
    // The waiting list is emptied before its lines are added, so that no line can be added twice.
    const QVector<Line> pending = std::exchange(m_pending, {});
    for (const Line &line : pending)
        addLine(line);
    ui->listWidget->scrollToBottom();
}

void ChatWidget::ClearAll()
{
    // Waiting lines go too, or they would turn up in the cleared chat when it is next shown.
    m_pending.clear();
    ui->listWidget->clear();
}

// Sending --------------------------------------------------------------

bool ChatWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->textEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Enter key and the keypad's send, with or without a modifier such as Shift.
        // Returning true keeps the key from the edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sendMessage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns whether the text was a command, which must then not be sent to the class. Case does not
// matter but spaces do: "CMD-Add" is a command, while " cmd-add" goes out as an ordinary line.
bool ChatWidget::handleDebugCommand(const QString &text)
{
    const QString command = text.toLower();
    if (command == QLatin1String("cmd-add")) {
        emit cmdAddUser();
    } else if (command == QLatin1String("cmd-clear")) {
        emit cmdClearUser();
    } else if (command == QLatin1String("cmd-http")) {
        emit cmdOpenSocketLogWnd();
    } else if (command == QLatin1String("cmd-qt")) {
        emit cmdOpenQtLogWnd();
    } else if (command == QLatin1String("cmd-help")) {
        AddSysMessage(tr("*********cmd说明************"));
        AddSysMessage(tr("cmd-http:显示websocket返回值"));
        AddSysMessage(tr("cmd-qt:显示常规日志和请求等"));
        AddSysMessage(tr("****以上说明不显示在学生端****"));
    } else {
        return false;
    }
    return true;
}

void ChatWidget::sendMessage()
{
    const QString text = ui->textEdit->toPlainText();
    if (handleDebugCommand(text)) {
        // The command stays in the edit, so pressing Enter again repeats it.
        ui->textEdit->setFocus();
        return;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // Text of nothing but spaces or line breaks ends here, with a notice that only this chat
        // shows.
        AddSysMessage(tr("please not send null string"));
        ui->textEdit->clear();
        ui->textEdit->setFocus();
        return;
    }
    qDebug().noquote() << "[ChatWidget] sendMsg:" << trimmed;
    // No row is added here: own lines enter the list through AddMessage, as records of kind Own.
    TzHttpFnc::instance()->SendChatText(trimmed);
    ui->textEdit->clear();
    ui->textEdit->setFocus();
}

// Modes ----------------------------------------------------------------

void ChatWidget::setForbid(QWidget *button, bool forbid)
{
    // The property is both the stored mode and what style rules can match, hence the refresh after
    // each change.
    button->setProperty("forbid", forbid);
    RefreshStyle(button);
}

bool ChatWidget::isForbidden(QWidget *button) const
{
    return button->property("forbid").toBool();
}

// Switches between no talk and normal. From reply mode it goes straight to no talk, and the other
// button is cleared at the end. The model is set before the signal goes out, so listeners find the
// new mode in place.
void ChatWidget::on_btnChat_clicked()
{
    if (isForbidden(ui->btnChat)) {
        qDebug() << "[ChatWidget] chat forbid all false...";
        setForbid(ui->btnChat, false);
        SqlTreeModel::instance()->SetChatNormal();
        emit normalMode();
    } else {
        qDebug() << "[ChatWidget] chat forbid all true...";
        setForbid(ui->btnChat, true);
        SqlTreeModel::instance()->SetChatNotalk();
        emit notalkMode();
    }
    if (isForbidden(ui->btnSee))
        setForbid(ui->btnSee, false);
}

// The counterpart of on_btnChat_clicked, switching between reply and normal; from no talk it goes
// straight to reply.
void ChatWidget::on_btnSee_clicked()
{
    if (isForbidden(ui->btnSee)) {
        qDebug() << "[ChatWidget] see forbid all false...";
        setForbid(ui->btnSee, false);
        SqlTreeModel::instance()->SetChatNormal();
        emit normalMode();
    } else {
        qDebug() << "[ChatWidget] see forbid all true...";
        setForbid(ui->btnSee, true);
        SqlTreeModel::instance()->SetChatReply();
        emit replyMode();
    }
    if (isForbidden(ui->btnChat))
        setForbid(ui->btnChat, false);
}

// This slot and the two below follow a switch made in the other chat. They change only the
// buttons: the chat that was clicked has already set the model, and a signal from here would send
// the switch back.
void ChatWidget::onUpdateButtonNormalMode()
{
    setForbid(ui->btnSee, false);
    if (isForbidden(ui->btnChat))
        setForbid(ui->btnChat, false);
}

void ChatWidget::onUpdateButtonNotalkMode()
{
    setForbid(ui->btnChat, true);
    if (isForbidden(ui->btnSee))
        setForbid(ui->btnSee, false);
}

void ChatWidget::onUpdateButtonReplyMode()
{
    setForbid(ui->btnSee, true);
    if (isForbidden(ui->btnChat))
        setForbid(ui->btnChat, false);
}

// Fold and dock --------------------------------------------------------

void ChatWidget::on_btnExpandCollapse_clicked()
{
    m_fold->toggle();
}

void ChatWidget::onExpand()
{
    m_fold->expand();
}

void ChatWidget::on_btnClose_clicked()
{
    emit closeWindow();
}

void ChatWidget::showEvent(QShowEvent *event)
{
    // The waiting lines become rows at the width the chat has now, before the base class handles
    // the event.
    addPendingLines();
    QWidget::showEvent(event);
}

void ChatWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The property read is the chat's own, not the one that setDockedLook puts on the label.
    // Without it the rows keep the width they were measured at.
    if (!property("dock").toBool())
        return;
    // Every row is measured again, since a narrower chat can wrap a bubble onto more lines and
    // make its row taller.
    for (int row = 0; row < ui->listWidget->count(); ++row)
        fitRow(ui->listWidget->item(row), width());
    ui->listWidget->viewport()->update();
}
