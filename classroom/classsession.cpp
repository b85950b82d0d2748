/*
 * Carries out the server side of a class and shows its running time. The checks and requests are
 * static and keep nothing between calls, so their order is up to the caller; only the clock has
 * state, a one-second timer and the time it was started.
 */
#include "classsession.h"

#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"
#include "video/agoraengineholder.h"
#include "video/cagoraaudinputmanager.h"
#include "video/cagoracameramanager.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

ClassSession::ClassSession(QLabel *clockLabel, QObject *parent)
    : QObject(parent)
    , m_clockLabel(clockLabel)
    , m_clock(new QTimer(this))
{
    connect(m_clock, &QTimer::timeout, this, &ClassSession::updateClock);
}

bool ClassSession::hasBalance()
{
    QString errorText;
    const QJsonObject reply = TzHttpFnc::instance()->IsHavePrice(errorText);
    if (!errorText.isEmpty() && !reply.contains(QStringLiteral("code")))
        qWarning() << "[ClassSession] the balance is unknown, the class may start:" << errorText;
    // A missing "code" also reads as 0, which is how a failed request with no code lets the class
    // start; a code of 1, for instance, returns false.
    if (reply.value(QStringLiteral("code")).toInt() == 0) {
        qDebug() << "class have enough price...";
        return true;
    }
    qDebug() << "class don't have price...";
    return false;
}

bool ClassSession::hasAnyDevice()
{
    // A fresh look at the engine's lists: one device of either kind will do.
    rtc::IRtcEngine *engine = AgoraEngineHolder::getEngine();
    CAgoraCameraManager cameras;
    CAgoraAudInputManager microphones;
    cameras.Create(engine);
    microphones.Create(engine);
    return cameras.GetDeviceCount() > 0 || microphones.GetDeviceCount() > 0;
}

bool ClassSession::open(QString &errorText)
{
    // Success is judged by errorText alone, and it is not cleared here, so pass it in empty.
    TzHttpFnc::instance()->SendMessageOpen(errorText);
    return errorText.isEmpty();
}

void ClassSession::start()
{
    qDebug() << "[KvBasicFrame] postStartClassAgora...";
    QString errorText;
    const QJsonObject reply = TzHttpFnc::instance()->SendMessageStart(errorText);
    qDebug().noquote() << "postStartClassAgora result:"
                       << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Indented));
}

bool ClassSession::close(QString &errorText)
{
    TzHttpFnc::instance()->SendMessageClose(errorText);
    return errorText.isEmpty();
}

bool ClassSession::close(int planId, QString &errorText)
{
    TzHttpFnc::instance()->SendMessageClose(planId, errorText);
    return errorText.isEmpty();
}

void ClassSession::finishAllSpeaking()
{
    // No request is sent when nobody is speaking.
    if (!TzWebsocketMode::instance()->GetSpeakingUids().isEmpty()) {
        QString finishError;
        TzHttpFnc::instance()->SendMessageFinishAll(finishError);
    }
}

void ClassSession::startClock()
{
    m_clock->start(1000);
    m_startTime = QTime::currentTime();
    // Shows 00:00:00 at once instead of after the first tick, and so must follow the setting of
    // m_startTime.
    updateClock();
}

void ClassSession::updateClock()
{
    // Times wrap at midnight: a start at 23:59:00 read at 00:01:00 gives -86280000 ms, which
    // addMSecs turns into 00:02:00. Before any start the elapsed time is 0.
    const int elapsed = m_startTime.isValid() ? m_startTime.msecsTo(QTime::currentTime()) : 0;
    m_clockLabel->setText(QTime(0, 0).addMSecs(elapsed).toString(QStringLiteral("hh:mm:ss")));
}

void ClassSession::pauseClock()
{
    // The label keeps the last time shown; startClock takes a new start time, so it counts from
    // nought and does not resume.
    m_clock->stop();
}

void ClassSession::stopClock()
{
    m_clock->stop();
    m_clockLabel->setText(QStringLiteral("00:00:00"));
}
