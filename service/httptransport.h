#pragma once

#include "tzsignedbody.h"

#include <QJsonObject>
#include <QMap>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class TzEventLoopWrap;
class TzNetworkCookieJar;

// The result of an asynchronous API call: the reply's JSON object and an
// error text, empty on success. Runs once, on the GUI thread.
using TzHttpCallback = std::function<void(const QJsonObject &reply, const QString &errorText)>;

struct PendingRequest
{
    TzHttpCallback callback;
    // The reply's URL followed by the de-duplication id.
    QString tag;
    int retriesLeft = 0;
};

// The school's HTTP API on the wire: signs and posts a request, then either
// hands the decoded reply to a callback or waits for it in a local event
// loop. Failed attempts are re-sent with the same body; an attempt that
// takes too long is aborted and counts as failed, and is re-sent only when
// its request just reads (IsChangingRequestUrl). The error texts it gives
// are translated as TzHttpFnc's, whose callers show them. GUI thread only.
class HttpTransport : public QObject
{
    Q_OBJECT

public:
    // How long one attempt may take before it is aborted and counted as failed.
    static constexpr int AttemptTimeoutMs = 10000;
    static constexpr int DefaultRetries = 3;
    // How long the requests of a program on its way out may take, all together.
    static constexpr int LeaveBoundMs = 3000;

    explicit HttpTransport(QObject *parent = nullptr);

    // AttemptTimeoutMs unless set; tests shorten it.
    void setAttemptTimeout(int milliseconds) { m_attemptTimeoutMs = milliseconds; }
    // Aborts an attempt that has taken too long; it counts as failed.
    static void abortLateAttempt(QNetworkReply *reply);
    // Whether a failed attempt may be posted once more.
    static bool maySendAgain(const QNetworkReply *failed);

    QNetworkReply *post(const QString &url, const QString &token, const TzRequestParams &params);
    // A newer request of the same URL and `id` (other than -1) aborts the older ones.
    void addPending(QNetworkReply *reply, TzHttpCallback callback, int id, int retries);
    QJsonObject waitFor(QNetworkReply *reply, QString &errorText);
    // Posts the request and body of `reply` once more.
    static QNetworkReply *resend(QNetworkAccessManager *manager, QNetworkReply *reply);

    void postAsync(const QString &url, const QString &token, const TzRequestParams &params, TzHttpCallback callback,
                   int id = -1);
    QJsonObject postSync(const QString &url, const QString &token, const TzRequestParams &params, QString &errorText);

    // Calls back the pending request of `reply`, or re-sends it.
    void deliver(QNetworkReply *reply);
    // Ends every pending asynchronous request without calling it back: the
    // windows that asked are being torn down, or the program is on its way
    // out.
    void dropPending();
    // The program is on its way out while `until` lives. The synchronous
    // requests waited for now end at once, and are not sent again. One made
    // since is sent once, if the time has not run out, and waited for until
    // LeaveBoundMs after the first call for `until` at the most, also while
    // the program's loop ends. The asynchronous requests pending end at
    // once without calling back, and none is sent from now on.
    void leave(QObject *until);

signals:
    // Every reply of the transport, before its callback runs.
    void finished(QNetworkReply *reply);

private:
    void armAttemptTimer(QNetworkReply *reply);
    QJsonObject waitWhileLeaving(QNetworkReply *reply, QString &errorText);
    QJsonObject readSyncReply(QNetworkReply *reply, QString &errorText);
    void retry(QNetworkReply *reply, PendingRequest request);

    QNetworkAccessManager *m_manager;
    TzNetworkCookieJar *m_cookieJar;
    QMap<QNetworkReply *, PendingRequest> m_pending;
    // The synchronous waits running now, innermost last.
    QList<TzEventLoopWrap *> m_waits;
    QPointer<QObject> m_leavingUntil;
    QDeadlineTimer m_leaveDeadline;
    int m_attemptTimeoutMs = AttemptTimeoutMs;
};
