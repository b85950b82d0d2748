#include "chatwidget.h"

#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"

#include <QDateTime>
#include <QDebug>
#include <QListWidget>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

ChatWidget::ChatWidget(QWidget *parent)
    : FoldablePanel(tr("Class Chat"), parent)
    , m_list(new QListWidget(content()))
{
    setMinimumSize(262, 25);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWordWrap(true);
    m_list->setStyleSheet(QStringLiteral("QListWidget{font: 13px \"微软雅黑\"; color: #333333;}"));
    contentLayout()->addWidget(m_list);
}

void ChatWidget::ClearAll()
{
    m_list->clear();
}

void ChatWidget::bindChannel(TzWebsocketClient *client)
{
    if (m_client && m_client != client)
        unbindChannel();
    m_client = client;
    if (client)
        connect(client, &TzWebsocketClient::rcvTextMsg, this, &ChatWidget::AddMessage, Qt::UniqueConnection);
}

void ChatWidget::unbindChannel()
{
    if (m_client)
        disconnect(m_client, &TzWebsocketClient::rcvTextMsg, this, &ChatWidget::AddMessage);
    m_client = nullptr;
}

void ChatWidget::resetChatMode()
{
    TzHttpFnc::instance()->SendNormalSignal();
}

int ChatWidget::lineCount() const
{
    return m_list->count();
}

QString ChatWidget::lineText(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    return item ? item->text() : QString();
}

void ChatWidget::AddMessage(const QVector<MessageRecord> &records)
{
    for (const MessageRecord &record : records) {
        const QString text = QTextDocumentFragment::fromHtml(record.text).toPlainText();
        if (record.kind == MessageRecord::System) {
            addLine(text, true);
            continue;
        }
        const QString time = QDateTime::fromSecsSinceEpoch(record.time).toString(QStringLiteral("hh:mm:ss"));
        addLine(QStringLiteral("%1  %2\n%3").arg(record.name, time, text), false);
    }
}

void ChatWidget::AddSysMessage(const QString &msg)
{
    addLine(QTextDocumentFragment::fromHtml(msg).toPlainText(), true);
}

void ChatWidget::onUpdateButtonNormalMode()
{
    qDebug() << "[ChatWidget] onUpdateButtonNormalMode";
}

void ChatWidget::onUpdateButtonReplyMode()
{
    qDebug() << "[ChatWidget] onUpdateButtonReplyMode";
}

void ChatWidget::onUpdateButtonNotalkMode()
{
    qDebug() << "[ChatWidget] onUpdateButtonNotalkMode";
}

void ChatWidget::addLine(const QString &text, bool system)
{
    auto *item = new QListWidgetItem(text, m_list);
    if (system) {
        item->setTextAlignment(Qt::AlignCenter);
        item->setForeground(QColor(0x99, 0x99, 0x99));
    }
    m_list->scrollToBottom();
}
