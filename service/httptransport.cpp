#include "httptransport.h"

#include "tzendpoints.h"
#include "tzeventloopwrap.h"
#include "tznetworkcookiejar.h"

#include "core/mainwindowlifetime.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const char kPostParams[] = "PostParams";
// Set on an attempt that its timer aborted: a failed attempt like any other,
// unlike an abort by a newer request.
const char kTimedOut[] = "TzTimedOut";
// Set on every attempt of a request that makes or changes something.
const char kChanges[] = "TzChanges";

QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

bool timedOut(const QNetworkReply *reply)
{
    return reply->property(kTimedOut).toBool();
}

bool changes(const QNetworkReply *reply)
{
    return reply->property(kChanges).toBool();
}

// A request that makes or changes something, ended by our own time limit:
// the server may have taken it and only be slow to answer.
bool lateChange(const QNetworkReply *reply)
{
    return timedOut(reply) && changes(reply);
}

// The error text of a reply whose "code" is not 0. A code without a message
// must still read as a failure, so it falls back to the code itself.
QString serverErrorText(const QJsonObject &object, int code)
{
    const QString message = object.value(QStringLiteral("errMsg")).toString();
    return message.isEmpty() ? QString::number(code) : message;
}

} // namespace

HttpTransport::HttpTransport(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_cookieJar(new TzNetworkCookieJar(this))
{
    m_manager->setCookieJar(m_cookieJar);
    // setCookieJar takes the jar over; keep it a child of the transport.
    m_cookieJar->setParent(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpTransport::finished);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpTransport::deliver);
}

QNetworkReply *HttpTransport::post(const QString &url, const QString &token, const TzRequestParams &params)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = BuildSignedBody(token, params);
    qWarning().noquote().nospace() << "Http url = " << url;
    qWarning().noquote() << MaskedRequestBody(body);
    QNetworkReply *reply = m_manager->post(request, body);
    reply->setProperty(kPostParams, body);
    reply->setProperty(kChanges, IsChangingRequestUrl(url));
    return reply;
}

QNetworkReply *HttpTransport::resend(QNetworkAccessManager *manager, QNetworkReply *reply)
{
    const QByteArray body = reply->property(kPostParams).toByteArray();
    QNetworkReply *newReply = manager->post(reply->request(), body);
    newReply->setProperty(kPostParams, body);
    newReply->setProperty(kChanges, reply->property(kChanges));
    return newReply;
}

void HttpTransport::abortLateAttempt(QNetworkReply *reply)
{
    if (reply->isFinished())
        return;
    reply->setProperty(kTimedOut, true);
    reply->abort();
}

bool HttpTransport::maySendAgain(const QNetworkReply *failed)
{
    // A slow answer is not a failure of a request that makes or changes
    // something: sent again, a server that handles both makes two red
    // packets, sends a class command twice.
    if (!lateChange(failed))
        return true;
    qWarning().noquote() << "[HttpTransport] not sent again, the server may be handling it:"
                         << failed->url().toString();
    return false;
}

// Each asynchronous attempt ends after the same time as a synchronous one:
// without this a request the server never answers holds its busy name, and
// leaves its caller waiting, for ever.
void HttpTransport::armAttemptTimer(QNetworkReply *reply)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] { abortLateAttempt(reply); });
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(m_attemptTimeoutMs);
}

void HttpTransport::addPending(QNetworkReply *reply, TzHttpCallback callback, int id, int retries)
{
    const QString tag = reply->url().toString() + QString::number(id);
    if (id != -1) {
        // Aborting finishes a reply at once and takes it out of the map, so
        // walk a copy.
        QList<QNetworkReply *> superseded;
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            if (it.value().tag == tag)
                superseded << it.key();
        }
        for (QNetworkReply *old : qAsConst(superseded))
            old->abort();
    }
    m_pending.insert(reply, PendingRequest{std::move(callback), tag, retries});
    armAttemptTimer(reply);
}

void HttpTransport::retry(QNetworkReply *reply, PendingRequest request)
{
    const QByteArray body = reply->property(kPostParams).toByteArray();
    qWarning().noquote().nospace() << "POST Retry Parameter : " << request.retriesLeft << ' '
                                   << MaskedRequestBody(body);
    QNetworkReply *newReply = resend(m_manager, reply);
    --request.retriesLeft;
    const int retriesLeft = request.retriesLeft;
    m_pending.insert(newReply, std::move(request));
    armAttemptTimer(newReply);
    reply->deleteLater();
    qWarning() << "warning post times =" << retriesLeft;
}

void HttpTransport::deliver(QNetworkReply *reply)
{
    qWarning().noquote().nospace() << "On Fin Http url = " << reply->url().toString();
    auto entry = m_pending.find(reply);
    if (entry == m_pending.end())
        return;

    QString errorText;
    QJsonObject object;
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        qWarning().noquote() << "QNetworkReply error=" << errorName(error);
        const bool cancelled = error == QNetworkReply::OperationCanceledError && !timedOut(reply);
        if (cancelled) {
            qWarning() << "QNetworkReply OperationCanceledError reply:" << reply;
            errorText = reply->errorString();
        } else if (entry.value().retriesLeft > 0 && maySendAgain(reply)) {
            PendingRequest request = entry.value();
            m_pending.erase(entry);
            retry(reply, std::move(request));
            return;
        } else if (timedOut(reply)) {
            // The reply's own text after the timer's abort is that of a
            // cancelled request: the sign-in form would say the user cancelled
            // what the server never answered, and the course pages, which
            // read "Operation canceled" as a request superseded by a newer
            // one, would show an empty list as if it had been answered.
            errorText = QCoreApplication::translate("TzHttpFnc", "网络请求超时");
        } else {
            errorText = reply->errorString();
        }
    } else {
        const QByteArray bytes = reply->readAll();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        const QString body = QString::fromUtf8(bytes);
        qWarning().noquote() << body;
        // Said for every reply, "no error occurred" included.
        qWarning().noquote() << "jsonerror:" << parseError.errorString();
        if (parseError.error != QJsonParseError::NoError) {
            errorText = parseError.errorString();
            qWarning().noquote() << body;
        } else {
            object = document.object();
            const int code = object.value(QStringLiteral("code")).toInt();
            if (code != 0) {
                errorText = code == 3002 ? QStringLiteral("3002") : serverErrorText(object, code);
                // A failed reply stands out in the log: its body again.
                qWarning().noquote() << body;
            }
        }
    }

    const PendingRequest request = m_pending.take(reply);
    if (request.callback)
        request.callback(object, errorText);
    reply->deleteLater();
}

void HttpTransport::dropPending()
{
    // Aborting a reply finishes it at once; with the map emptied first no
    // callback runs, and nothing is sent again.
    const QList<QNetworkReply *> replies = m_pending.keys();
    m_pending.clear();
    for (QNetworkReply *reply : replies) {
        reply->abort();
        reply->deleteLater();
    }
}

QJsonObject HttpTransport::waitFor(QNetworkReply *reply, QString &errorText)
{
    errorText.clear();
    if (m_leavingUntil)
        return waitWhileLeaving(reply, errorText);
    TzEventLoopWrap wrap(reply, m_manager, DefaultRetries);
    connect(this, &HttpTransport::finished, &wrap, &TzEventLoopWrap::onFinished);
    m_waits.append(&wrap);
    wrap.WaitReply(m_attemptTimeoutMs);
    m_waits.removeOne(&wrap);

    QNetworkReply *current = wrap.reply();
    // Only a program that quits or leaves ends the wait early.
    if (!current->isFinished())
        current->abort();
    return readSyncReply(current, errorText);
}

QJsonObject HttpTransport::waitWhileLeaving(QNetworkReply *reply, QString &errorText)
{
    // No event loop of its own: one started while the program's loop ends
    // returns at once, and the request (the close of a class left while it
    // started) would be cancelled before it is answered.
    const MainWindowLifetime::Wait wait;
    // Its timeout also wakes the wait when the time is up.
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    bound.start(int(qMax<qint64>(0, m_leaveDeadline.remainingTime())));
    while (!reply->isFinished() && bound.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    if (!reply->isFinished())
        reply->abort();
    const QJsonObject object = readSyncReply(reply, errorText);
    reply->deleteLater();
    return object;
}

QJsonObject HttpTransport::readSyncReply(QNetworkReply *current, QString &errorText)
{
    if (current->error() != QNetworkReply::NoError) {
        qWarning().noquote() << QStringLiteral("网络请求出错：%1").arg(current->errorString());
        // Ended by our own time limit and not sent again: what happened is
        // that the server took too long, not that the request was cancelled.
        if (lateChange(current)) {
            errorText = QCoreApplication::translate("TzHttpFnc", "网络请求超时");
            return QJsonObject();
        }
        switch (current->error()) {
        case QNetworkReply::UnknownNetworkError:
            errorText = QCoreApplication::translate("TzHttpFnc", "网络异常");
            break;
        case QNetworkReply::TimeoutError:
            errorText = QCoreApplication::translate("TzHttpFnc", "网络请求超时");
            break;
        default:
            errorText = QCoreApplication::translate("TzHttpFnc", "网络连接失败，请检查网络并退出重连");
            break;
        }
        return QJsonObject();
    }

    const QByteArray bytes = current->readAll();
    qDebug().noquote() << QString::fromUtf8(bytes);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        errorText = parseError.errorString();
        qWarning().noquote() << QString::fromUtf8(bytes);
        return QJsonObject();
    }
    const QJsonObject object = document.object();
    const int code = object.value(QStringLiteral("code")).toInt();
    if (code != 0)
        errorText = serverErrorText(object, code);
    return object;
}

void HttpTransport::postAsync(const QString &url, const QString &token, const TzRequestParams &params,
                              TzHttpCallback callback, int id)
{
    // Its reply would be handled inside the waits of the way out, and what
    // it opens (a box, a dialog that asks the server again) would come up
    // after the teacher has left and hold the program's end.
    if (m_leavingUntil) {
        qWarning().noquote() << "[HttpTransport] not sent, the program is on its way out:" << url;
        return;
    }
    QNetworkReply *reply = post(url, token, params);
    addPending(reply, std::move(callback), id, DefaultRetries);
}

QJsonObject HttpTransport::postSync(const QString &url, const QString &token, const TzRequestParams &params,
                                    QString &errorText)
{
    // Past the bound of a program on its way out, a request is not sent at
    // all: code that resumes after the waits it ended (a class stop, a start
    // left) would otherwise reach the server after the sign-in is back, and
    // each request would hold the program's end for another wait.
    if (m_leavingUntil && m_leaveDeadline.hasExpired()) {
        qWarning().noquote() << "[HttpTransport] not sent, the program is on its way out:" << url;
        errorText = QCoreApplication::translate("TzHttpFnc", "网络请求超时");
        return QJsonObject();
    }
    return waitFor(post(url, token, params), errorText);
}

void HttpTransport::leave(QObject *until)
{
    // Without the bound a program on its way out would wait up to four
    // attempts of 10 s for each request, with the sign-in not back meanwhile,
    // and the waits that the end of its loop cut short would be re-sent.
    // The bound counts from the first call: the window's close calls this
    // again after the steps of the way out (the helper program alone may
    // take 5 s), and a bound restarted there would let requests go out, and
    // the program wait, that much longer.
    if (m_leavingUntil != until)
        m_leaveDeadline.setRemainingTime(LeaveBoundMs);
    m_leavingUntil = until;
    for (TzEventLoopWrap *wait : qAsConst(m_waits))
        wait->cancel();
    // Nothing waits for the asynchronous ones: their replies would come
    // inside the waits of the way out and open what they open for a window
    // that has gone (the red packet's points, a modal dialog holding the
    // program's end), and a failed one would be sent again.
    dropPending();
}
