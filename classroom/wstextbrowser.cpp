/*
 * Shows the message batches of a live class as a running JSON log. create() connects four signals
 * of the current message client to slots that all end in append(), which adds the batch below the
 * earlier ones. The log lives only in the text view, so clearing it discards what logText() would
 * return.
 */
#include "wstextbrowser.h"

#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// Goes null by itself when the viewer it points to is destroyed. It does not fall back to an older
// viewer that is still open.
QPointer<WsTextBrowser> WsTextBrowser::s_last;

WsTextBrowser::WsTextBrowser(QWidget *parent)
    : QWidget(parent)
    , m_log(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *clear = new QPushButton(tr("clear"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    layout->addWidget(clear);
    connect(clear, &QPushButton::clicked, this, &WsTextBrowser::OnClear);
    s_last = this;
}

WsTextBrowser *WsTextBrowser::create()
{
    TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    if (!client)
        return nullptr;
    auto *viewer = new WsTextBrowser;
    // Qt drops these connections when either end is destroyed, so a closed viewer needs no
    // disconnect and one that outlives its client simply receives nothing more.
    connect(client, &TzWebsocketClient::receiveTextMsg, viewer, &WsTextBrowser::OnReceiveTextMsg);
    connect(client, &TzWebsocketClient::receiveSignalMsg, viewer, &WsTextBrowser::OnReceiveSignalMsg);
    connect(client, &TzWebsocketClient::receiveGoodMsg, viewer, &WsTextBrowser::OnReceiveGoodMsg);
    connect(client, &TzWebsocketClient::receiveQuestionMsg, viewer, &WsTextBrowser::OnReceiveQuestionMsg);
    return viewer;
}

QString WsTextBrowser::logText() const
{
    return m_log->toPlainText();
}

void WsTextBrowser::append(const QJsonArray &jsonArray)
{
    m_log->append(QString::fromUtf8(QJsonDocument(jsonArray).toJson()));
}

void WsTextBrowser::OnReceiveTextMsg(QJsonArray jsonArray)
{
    append(jsonArray);
}

void WsTextBrowser::OnReceiveSignalMsg(QJsonArray jsonArray)
{
    append(jsonArray);
}

void WsTextBrowser::OnReceiveGoodMsg(QJsonArray jsonArray)
{
    append(jsonArray);
}

void WsTextBrowser::OnReceiveQuestionMsg(QJsonArray jsonArray)
{
    append(jsonArray);
}

void WsTextBrowser::OnClear()
{
    m_log->clear();
}
