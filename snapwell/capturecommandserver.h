#pragma once

#include "platform/capturecommand.h"

#include <QObject>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The helper's end of the command channel: listens under the name the main
// program looks for, reads one command a connection, hands each complete
// command to the handler and writes its answer back. A frame that cannot be
// one command (a length that does not fit the bytes or is beyond any
// command, a connection closed or silent mid-command) is logged and
// refused; the handler never sees it. The handler logs what it does itself.
class CaptureCommandServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<platform::CaptureCommand::Answer(quint32 code, const QByteArray &payload)>;

    // How long a started command may take to arrive in full.
    static constexpr int CommandTimeoutMs = 2000;

    explicit CaptureCommandServer(Handler handler, QObject *parent = nullptr);
    ~CaptureCommandServer() override;

    bool listen();
    QString fullServerName() const;

signals:
    // An answer went out (and was flushed) for a command with this code.
    void answered(quint32 code, platform::CaptureCommand::Answer answer);

private:
    void onNewConnection();

    Handler m_handler;
    QLocalServer *m_server = nullptr;
};
