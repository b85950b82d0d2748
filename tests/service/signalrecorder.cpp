/*
 * Watches a target's own signals and turns them into texts. Each signal gets a QSignalSpy, which
 * keeps the arguments, and a connection to record(), which keeps the order across signals. take()
 * joins the two and then empties both, so each call starts afresh.
 */
#include "signalrecorder.h"

#include "service/messagerecord.h"

#include <QJsonArray>
#include <QMetaMethod>
#include <QRegularExpression>

SignalRecorder::SignalRecorder(QObject *target)
{
    const QMetaObject *meta = target->metaObject();
    const QMetaMethod recordSlot = metaObject()->method(metaObject()->indexOfSlot("record()"));
    // One place for each method, so a method index can be used directly. Inherited methods and
    // those that are not signals keep a null spy.
    m_spies.resize(meta->methodCount());
    for (int i = 0; i < meta->methodCount(); ++i) {
        m_counts << 0;
        m_names << QString::fromLatin1(meta->method(i).name());
        if (i < meta->methodOffset() || meta->method(i).methodType() != QMetaMethod::Signal)
            continue;
        m_spies[i] = std::make_unique<QSignalSpy>(target, meta->method(i));
        connect(target, meta->method(i), this, recordSlot);
    }
}

SignalRecorder::~SignalRecorder() = default;

void SignalRecorder::record()
{
    const int index = senderSignalIndex();
    // The third emission of method 7 is stored as {7, 2}, and its arguments are item 2 of spy 7.
    m_order.append({index, m_counts[index]++});
}

QString SignalRecorder::text(const QVariant &arg)
{
    if (arg.userType() == qMetaTypeId<MessageRecord>())
        return arg.value<MessageRecord>().text;
    if (arg.userType() == qMetaTypeId<QVector<MessageRecord>>())
        return QStringLiteral("%1 lines").arg(arg.value<QVector<MessageRecord>>().size());
    if (arg.userType() == qMetaTypeId<QJsonArray>())
        return QStringLiteral("%1 messages").arg(arg.toJsonArray().size());
    if (arg.userType() == qMetaTypeId<QList<QPair<QString, int>>>()) {
        QStringList items;
        for (const auto &item : arg.value<QList<QPair<QString, int>>>())
            items << QStringLiteral("%1:%2").arg(item.first).arg(item.second);
        return items.join(' ');
    }
    return arg.toString();
}

QStringList SignalRecorder::take()
{
    QStringList emitted;
    for (const auto &entry : qAsConst(m_order)) {
        QStringList args;
        for (const QVariant &arg : m_spies[entry.first]->at(entry.second))
            args << text(arg);
        emitted << QStringLiteral("%1(%2)").arg(m_names.at(entry.first), args.join(','));
    }
    m_order.clear();
    for (auto &spy : m_spies) {
        if (spy)
            spy->clear();
    }
    // The counts restart together with the emptied spies, or later numbers would point past their
    // ends.
    std::fill(m_counts.begin(), m_counts.end(), 0);
    return emitted;
}

QStringList SignalRecorder::take(const QString &signalName)
{
    // Signals of other names are dropped as well, since take() empties everything. The bracket in
    // the pattern keeps "done" from matching "doneAll(".
    return take().filter(QRegularExpression(QStringLiteral("^%1\\(").arg(signalName)));
}
