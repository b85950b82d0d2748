#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QSignalSpy>
#include <QStringList>

#include <memory>
#include <vector>

// Records every signal a class of its own declares, in the order emitted,
// as "name(arg,arg)" texts: a chat line shows as its text, a batch of lines
// as "n lines", an array of messages as "n messages".
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(QObject *target);
    ~SignalRecorder() override;

    // The signals since the last call, oldest first.
    QStringList take();
    // Only those of one signal.
    QStringList take(const QString &signalName);

private slots:
    void record();

private:
    static QString text(const QVariant &arg);

    std::vector<std::unique_ptr<QSignalSpy>> m_spies; // by method index
    QList<QPair<int, int>> m_order;                   // method index, emission number
    QList<int> m_counts;
    QStringList m_names;
};
