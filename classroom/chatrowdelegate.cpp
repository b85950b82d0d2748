/*
 * Draws a chat row from the values stored in its list item. System rows are laid out here as rich
 * text, while the other kinds are gathered into a KvChatMessage::Row and handed to its paintRow.
 * The height comes from the size hint that the chat stored when it measured the row, so painting
 * has to use the same width as that measuring.
 */
#include "chatrowdelegate.h"

#include "kvchatmessage.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QtMath>

void ChatRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int kind = index.data(KindRole).toInt();
    const QString text = index.data(TextRole).toString();
    if (kind == KvChatMessage::SystemRow) {
        // As the row's label shows it: the classroom's rich text (names in it
        // escaped), grey 12 px, on one line centred in the row.
        QTextDocument document;
        QFont font = option.font;
        font.setFamily(QStringLiteral("微软雅黑"));
        font.setPixelSize(12);
        document.setDefaultFont(font);
        QTextOption textOption(Qt::AlignHCenter);
        // Lines break only where the text itself breaks; the text width set below serves the
        // centring.
        textOption.setWrapMode(QTextOption::ManualWrap);
        document.setDefaultTextOption(textOption);
        document.setDocumentMargin(0);
        document.setHtml(text);
        document.setTextWidth(option.rect.width());
        // A document 16 high in a row of 30 starts 7 below the row's top; one taller than the row
        // starts at the top and is clipped.
        const int top = option.rect.top() + qFloor(qMax((option.rect.height() - document.size().height()) / 2, 0.0));
        painter->save();
        painter->setClipRect(option.rect);
        painter->translate(option.rect.left(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        // The palette colour applies to text for which the HTML sets no colour of its own.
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
        // The bubble is laid out at the width it was measured at, not at the width of option.rect,
        // so that it fits the stored height. A time row has no bubble and needs no layout.
        row.layout = ChatBubbleLayout::compute(index.data(WidthRole).toInt(), text, row.senderName,
                                               KvChatMessage::rowFont(option.font));
    }
    KvChatMessage::paintRow(painter, option.rect, row, option.font);
}

QSize ChatRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // fitRow and addTimeRowIfDue store the hint in the item; the base class answers only for a row
    // without one.
    const QVariant hint = index.data(Qt::SizeHintRole);
    return hint.isValid() ? hint.toSize() : QStyledItemDelegate::sizeHint(option, index);
}
