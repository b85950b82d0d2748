#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

// Every message one plan's channel has carried, in the order accepted, each
// numbered within its kind: "st" for texts, "ss" for signals, "sg" for
// praise, counting from 1.
class DevChannelHistory
{
public:
    // Numbers the message by its "mt" and keeps it; returns it numbered.
    QJsonObject append(QJsonObject message);

    // What an opening request gets back, in the order accepted:
    // - texts with "st" >= startTextId (the client asks for the one after the
    //   last it has), at most textLimit of them, the most recent ones (no
    //   limit when textLimit < 1);
    // - signals with "ss" > startSignalId and praise with "sg" > startGoodId
    //   (the client names the last it has; 0 asks for everything).
    QJsonArray replay(int startTextId, int textLimit, int startSignalId, int startGoodId) const;

    const QVector<QJsonObject> &messages() const { return m_messages; }
    int lastTextId() const { return m_lastText; }
    int lastSignalId() const { return m_lastSignal; }
    int lastGoodId() const { return m_lastGood; }

private:
    QVector<QJsonObject> m_messages;
    int m_lastText = 0;
    int m_lastSignal = 0;
    int m_lastGood = 0;
};
