#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>
#include <QSet>
#include <QTest>

// For a suite whose test functions are the steps of one story, each going on
// from the state the steps before it leave (signed in, the class started,
// ...). Run alone (`tst_x stepName`), a step first plays the steps before it
// that this run has not played, in their order; in a whole run nothing is
// played twice. The suite calls playEarlier() from init() and played() from
// cleanup().
class StorySteps
{
public:
    // `leftOut`: steps that only measure or look and leave no state behind,
    // and may skip themselves (a skip inside init() would skip the step
    // that asked for them).
    explicit StorySteps(QSet<QByteArray> leftOut = {})
        : m_leftOut(std::move(leftOut))
    {}

    void played() { m_played.insert(QTest::currentTestFunction()); }

    // False when an earlier step failed; its failure is reported against
    // the current step, which then does not run.
    bool playEarlier(QObject *test)
    {
        const QByteArray current = QTest::currentTestFunction();
        const QMetaObject *meta = test->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            const QByteArray name = method.name();
            if (name == current)
                return true;
            if (!isStep(method) || m_played.contains(name) || m_leftOut.contains(name))
                continue;
            m_played.insert(name);
            qInfo("[StorySteps] playing %s first", name.constData());
            method.invoke(test, Qt::DirectConnection);
            if (QTest::currentTestFailed())
                return false;
        }
        return true;
    }

private:
    // A test function as Qt Test finds one.
    static bool isStep(const QMetaMethod &method)
    {
        const QByteArray name = method.name();
        return method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && method.returnType() == QMetaType::Void && !name.endsWith("_data")
            && name != "initTestCase" && name != "cleanupTestCase" && name != "init" && name != "cleanup";
    }

    QSet<QByteArray> m_leftOut;
    QSet<QByteArray> m_played;
};
