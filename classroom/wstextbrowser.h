#pragma once

#include <QJsonArray>
#include <QPointer>
#include <QWidget>

class QTextBrowser;

// A diagnostic window of the live class: every batch of messages the
// message channel receives (texts, signals, praise, questions), as indented
// JSON. It deletes itself when closed and shows the batches of the message
// client that existed when it was made.
class WsTextBrowser : public QWidget
{
    Q_OBJECT

public:
    // A viewer bound to the current message client, for the caller to show;
    // null outside a class (no client).
    static WsTextBrowser *create();
    // The most recently made viewer, while it lives.
    static WsTextBrowser *lastCreated() { return s_last; }

    QString logText() const;

public slots:
    void OnReceiveTextMsg(QJsonArray jsonArray);
    void OnReceiveSignalMsg(QJsonArray jsonArray);
    void OnReceiveGoodMsg(QJsonArray jsonArray);
    void OnReceiveQuestionMsg(QJsonArray jsonArray);
    void OnClear();

private:
    explicit WsTextBrowser(QWidget *parent = nullptr);
    void append(const QJsonArray &jsonArray);

    QTextBrowser *m_log;
    static QPointer<WsTextBrowser> s_last;
};
