#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;
class QFontMetricsF;

// Where the parts of a chat line go for a text at a row width: the avatar,
// the sender's name, the bubble with its arrow and the text inside it.
// Arithmetic over the font's metrics and the text as drawing lays it out,
// so the rows and the tests agree.
struct ChatBubbleLayout
{
    int bubbleWidth = 0; // row width - 92
    int textWidth = 0;   // bubbleWidth - 24, at least 1
    int sideSpace = 0;   // row width - textWidth
    int lineHeight = 0;
    QRect avatarRect;
    QRect arrowRect;
    QRect bubbleRect;
    QRect textRect;
    QRect nameRect;
    QSize sizeHint;

    static ChatBubbleLayout compute(int rowWidth, const QString &text, const QString &senderName, const QFont &font);
    // (sideSpace + widest line, (lines + 3) x lineHeight) for the text.
    QSize measureText(const QString &text, const QFontMetricsF &metrics) const;
};

// One row of the class chat: a system line, a time row, or a chat line with
// avatar, sender name and a speech bubble. It measures its own height for
// its text at its width and paints itself. Chat texts are drawn as plain
// text.
//
// The chat list does not keep a widget per row (a class chat reaches tens of
// thousands of lines): its rows are painted by paintRow, the same painting
// this widget does.
class KvChatMessage : public QWidget
{
    Q_OBJECT

public:
    enum RowKind { SystemRow = 0, OwnRow = 1, OtherRow = 2, TimeRow = 3 };

    // What a row shows.
    struct Row
    {
        int kind = SystemRow;
        QString text;
        QString time;
        QString senderName;
        QPixmap avatar; // round, for chat lines
        ChatBubbleLayout layout;
    };
    // Paints `row` into `rect` (row coordinates start at rect's top left).
    static void paintRow(QPainter *painter, const QRect &rect, const Row &row, const QFont &font);
    static QFont rowFont(const QFont &base);
    static QPixmap roundAvatar(const QPixmap &pixmap);

    explicit KvChatMessage(QWidget *parent = nullptr);

    // The row's size for `text` at its current width; keeps the layout.
    QSize measure(const QString &text);
    QSize measureText(const QString &text) const;
    void setContent(const QString &text, const QString &time, int kind);
    void setOwnAvatar(const QPixmap &pixmap);
    void setOtherAvatar(const QPixmap &pixmap);
    void setSenderName(const QString &name) { m_senderName = name; }

    QString time() const { return m_time; }
    QString text() const { return m_text; }
    int kind() const { return m_kind; }
    QString senderName() const { return m_senderName; }
    const ChatBubbleLayout &layoutRects() const { return m_layout; }
    QLabel *systemLabel() const { return m_systemLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QString m_time;
    QString m_timeText;
    QString m_senderName;
    int m_kind = SystemRow;
    ChatBubbleLayout m_layout;
    QPixmap m_ownAvatar;
    QPixmap m_otherAvatar;
    QLabel *m_systemLabel;
};
