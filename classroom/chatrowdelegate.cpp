#include "chatrowdelegate.h"

#include "kvchatmessage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextDocumentFragment>

void ChatRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int kind = index.data(KindRole).toInt();
    const QString text = index.data(TextRole).toString();
    if (kind == KvChatMessage::SystemRow) {
        // The classroom's notices are rich text with their names escaped;
        // a notice too long to show is shown cut, as plain text.
        QTextDocument document;
        QFont font = option.font;
        font.setFamily(QStringLiteral("微软雅黑"));
        font.setPixelSize(12);
        document.setDefaultFont(font);
        document.setDefaultStyleSheet(QStringLiteral("body{color:rgb(153,153,153);}"));
        document.setDocumentMargin(0);
        document.setTextWidth(option.rect.width());
        const QString html = text.size() > KvChatMessage::ShownTextLimit
            ? KvChatMessage::shownText(QTextDocumentFragment::fromHtml(text).toPlainText()).toHtmlEscaped()
            : text;
        document.setHtml(QStringLiteral("<body><p align=\"center\">%1</p></body>").arg(html));
        const qreal top = option.rect.top() + (option.rect.height() - document.size().height()) / 2;
        painter->save();
        painter->translate(option.rect.left(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, QColor(153, 153, 153));
        document.documentLayout()->draw(painter, context);
        painter->restore();
        return;
    }
    KvChatMessage::Row row;
    row.kind = kind;
    row.text = text;
    row.time = index.data(TimeRole).toString();
    row.senderName = index.data(NameRole).toString();
    row.avatar = index.data(AvatarRole).value<QPixmap>();
    if (kind != KvChatMessage::TimeRow) {
        const QFont font = KvChatMessage::rowFont(option.font);
        row.layout = ChatBubbleLayout::compute(index.data(WidthRole).toInt(), KvChatMessage::shownText(text),
                                               KvChatMessage::shownName(row.senderName), QFontMetricsF(font));
    }
    KvChatMessage::paintRow(painter, option.rect, row, option.font);
}

QSize ChatRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant hint = index.data(Qt::SizeHintRole);
    return hint.isValid() ? hint.toSize() : QStyledItemDelegate::sizeHint(option, index);
}
