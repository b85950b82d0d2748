#include "tzeventloopwrap.h"

#include "httptransport.h"

#include <QDebug>
#include <QNetworkReply>
#include <QTimer>

TzEventLoopWrap::TzEventLoopWrap(QNetworkReply *reply, QNetworkAccessManager *manager, int retries)
    : m_reply(reply)
    , m_retriesLeft(retries)
    , m_manager(manager)
{}

TzEventLoopWrap::~TzEventLoopWrap()
{
    if (m_reply)
        m_reply->deleteLater();
}

void TzEventLoopWrap::WaitReply(int interval)
{
    QTimer timer;
    timer.setInterval(interval);
    connect(&timer, &QTimer::timeout, this, &TzEventLoopWrap::Timeout);
    timer.start();
    // A reply that finished before the wait began would never signal again.
    if (m_reply->isFinished())
        onFinished(m_reply);
    if (!m_done)
        m_loop.exec();
    // Whatever finishes from now on belongs to no attempt of this wait: a
    // loop ended from outside would otherwise count the abort of its reply
    // as a failed attempt and post the request once more, unawaited.
    m_done = true;
}

void TzEventLoopWrap::cancel()
{
    m_done = true;
    m_loop.quit();
}

void TzEventLoopWrap::Timeout()
{
    HttpTransport::abortLateAttempt(m_reply);
}

void TzEventLoopWrap::onFinished(QNetworkReply *finished)
{
    if (finished != m_reply || m_done)
        return;
    if (m_reply->error() != QNetworkReply::NoError && m_retriesLeft > 0 && HttpTransport::maySendAgain(m_reply)) {
        --m_retriesLeft;
        QNetworkReply *old = m_reply;
        m_reply = HttpTransport::resend(m_manager, old);
        old->deleteLater();
        qWarning() << "warning post times =" << m_retriesLeft;
        return;
    }
    m_done = true;
    m_loop.quit();
}
