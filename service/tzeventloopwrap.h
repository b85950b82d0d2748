#pragma once

#include <QEventLoop>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// One synchronous API call: waits in a local event loop for its reply and
// re-sends the same body after a failed attempt. Each tick of the wait's
// timer aborts whatever attempt is current; such an attempt is re-sent only
// when its request just reads (HttpTransport::maySendAgain). A wait ended from outside (the
// program's loop ends, or the program ends its waits) is over: its attempt
// is no failed one and is not re-sent.
class TzEventLoopWrap : public QObject
{
    Q_OBJECT

public:
    TzEventLoopWrap(QNetworkReply *reply, QNetworkAccessManager *manager, int retries = 3);
    ~TzEventLoopWrap() override;

    // Runs the loop until the last attempt has finished; `interval` is the
    // time an attempt may take before it is aborted.
    void WaitReply(int interval);
    QNetworkReply *reply() const { return m_reply; }
    // Ends the wait now, without a further attempt.
    void cancel();

public slots:
    void Timeout();
    void onFinished(QNetworkReply *finished);

private:
    QNetworkReply *m_reply;
    int m_retriesLeft;
    QEventLoop m_loop;
    QNetworkAccessManager *m_manager;
    bool m_done = false;
};
