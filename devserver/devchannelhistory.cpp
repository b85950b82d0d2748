/*
 * Keeps a channel's messages in one list and numbers them with a separate counter for each kind.
 * append stores the numbered message, and replay later picks from the list by those numbers, so
 * the list order is also the replay order.
 */
#include "devchannelhistory.h"

namespace {

const QString KindKey = QStringLiteral("mt");

} // namespace

// Works on its own copy of the message. One of another kind is kept without a number, and replay
// leaves it out.
QJsonObject DevChannelHistory::append(QJsonObject message)
{
    const QString kind = message.value(KindKey).toString();
    if (kind == QLatin1String("text"))
        message.insert(QStringLiteral("st"), ++m_lastText);
    else if (kind == QLatin1String("signal"))
        message.insert(QStringLiteral("ss"), ++m_lastSignal);
    else if (kind == QLatin1String("good"))
        message.insert(QStringLiteral("sg"), ++m_lastGood);
    m_messages.append(message);
    return message;
}

QJsonArray DevChannelHistory::replay(int startTextId, int textLimit, int startSignalId, int startGoodId) const
{
    // The first pass only counts, to learn how many old texts to drop. With texts 1 to 5,
    // startTextId 2 and textLimit 3, four match, so one is skipped and 3, 4 and 5 are replayed.
    int texts = 0;
    for (const QJsonObject &message : m_messages) {
        if (message.value(KindKey).toString() == QLatin1String("text")
            && message.value(QStringLiteral("st")).toInt() >= startTextId)
            ++texts;
    }
    // The oldest wanted texts beyond the limit are left out.
    int textsToSkip = textLimit > 0 ? qMax(0, texts - textLimit) : 0;

    QJsonArray replayed;
    for (const QJsonObject &message : m_messages) {
        const QString kind = message.value(KindKey).toString();
        bool wanted = false;
        if (kind == QLatin1String("text") && message.value(QStringLiteral("st")).toInt() >= startTextId) {
            wanted = textsToSkip == 0;
            if (!wanted)
                --textsToSkip;
        } else if (kind == QLatin1String("signal")) {
            wanted = message.value(QStringLiteral("ss")).toInt() > startSignalId;
        } else if (kind == QLatin1String("good")) {
            wanted = message.value(QStringLiteral("sg")).toInt() > startGoodId;
        }
        if (wanted)
            replayed.append(message);
    }
    return replayed;
}
