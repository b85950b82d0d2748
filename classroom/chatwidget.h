#pragma once

#include "service/messagerecord.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <memory>

class KvChatMessage;
class PanelFold;
class QListWidgetItem;
class TzWebsocketClient;

namespace Ui {
class ChatWidget;
}

// The class chat: system lines, time rows, the teacher's own lines and the
// lines of others in bubbles; an input box that sends on Enter (and takes a
// few typed debug commands); and the two buttons that switch the whole
// class between the normal, no-talk and reply modes. The live-class page
// has one; the chat dock a second one.
class ChatWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChatWidget(QWidget *parent = nullptr);
    ~ChatWidget() override;

    // Shows the batches of `client` (the current message client when null);
    // binding again adds nothing.
    void bindChannel(TzWebsocketClient *client = nullptr);
    void unbindChannel();
    // Back to the normal mode, for the whole class.
    void resetChatMode();
    bool isExpanded() const;
    QWidget *titleWidget() const;
    // The look inside the chat dock: a close button, no fold button.
    void setDockedLook();

    // The rows, for the main window and tests; lines that came while the
    // chat was hidden count.
    int lineCount();
    QString lineText(int row);
    int lineKind(int row);
    QString lineName(int row);

    // Sends what the input box holds, as Enter does.
    void sendMessage();
    // True when `text` is a debug command; it was carried out.
    bool handleDebugCommand(const QString &text);

signals:
    void finishExpand();
    void beforeCollapse();
    void finishCollapse();
    void cmdAddUser();
    void cmdClearUser();
    void cmdOpenSocketLogWnd();
    void cmdOpenQtLogWnd();
    void closeWindow();
    void normalMode();
    void replyMode();
    void notalkMode();

public slots:
    void on_btnExpandCollapse_clicked();
    void on_btnChat_clicked();
    void on_btnSee_clicked();
    void on_btnClose_clicked();
    void AddMessage(const QVector<MessageRecord> &messages);
    void AddSysMessage(const QString &messages);
    void ClearAll();
    void onExpand();
    void onUpdateButtonNormalMode();
    void onUpdateButtonReplyMode();
    void onUpdateButtonNotalkMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // One line as it is shown: the text as read, its time, and for a bubble
    // who sent it.
    struct Line
    {
        int kind = 0;
        QString text;
        QString timeText;
        QString name;
        QPixmap avatar;
    };

    // Adds the lines that came while the chat was hidden.
    void addPendingLines();
    // Reads a record of the channel as it comes, writing what it read to the log.
    Line readRecord(const MessageRecord &record);
    void addLine(const Line &line);
    void addTimeRowIfDue(const QString &timeText);
    void addSystemRow(const QString &text, const QString &timeText);
    void addBubble(const QString &text, const QString &timeText, int kind, const QPixmap &avatar, const QString &name);
    QListWidgetItem *newRow(int kind, const QString &text, const QString &timeText);
    void fitRow(QListWidgetItem *item, int width);
    void setForbid(QWidget *button, bool forbid);
    bool isForbidden(QWidget *button) const;
    QPixmap ownAvatar();
    QPixmap otherAvatar(const QString &thumb);

    std::unique_ptr<Ui::ChatWidget> ui;
    KvChatMessage *m_measure;
    PanelFold *m_fold;
    QPointer<TzWebsocketClient> m_client;
    QHash<QString, QPixmap> m_avatars;
    // A hidden chat (the dock's, or the page's while a window is shared)
    // keeps what comes and lays it out only once it shows.
    QVector<Line> m_pending;
};
