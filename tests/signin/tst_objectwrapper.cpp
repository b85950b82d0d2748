/*
 * Checks that a table of named QObject pointers stops handing out an object once it has been
 * deleted. The tests fill an ObjectWrapper with pairs of name and pointer, delete some of the
 * objects and look the names up with GetObject, which must give null for a deleted object as for
 * an unknown name.
 */
#include "signin/objectwrapper.h"

#include <QTest>

class TestObjectWrapper : public QObject
{
    Q_OBJECT

private slots:
    void aLivePageIsFoundAndAGoneOneIsNot()
    {
        auto *page = new QObject;
        ObjectWrapper wrapper({{QStringLiteral("this"), page}});
        QCOMPARE(wrapper.GetObject(QStringLiteral("this")), page);
        delete page;
        QCOMPARE(wrapper.GetObject(QStringLiteral("this")), nullptr);
    }

    void aNameNeverRegisteredIsNull()
    {
        QObject page;
        ObjectWrapper wrapper({{QStringLiteral("this"), &page}});
        QCOMPARE(wrapper.GetObject(QStringLiteral("other")), nullptr);
        QCOMPARE(wrapper.GetObject(QStringLiteral("this")), &page);
    }

    // One deletion must clear both names, while c, a different object, stays reachable.
    void anObjectUnderTwoNamesIsGoneUnderBoth()
    {
        auto *page = new QObject;
        QObject other;
        ObjectWrapper wrapper(
            {{QStringLiteral("a"), page}, {QStringLiteral("b"), page}, {QStringLiteral("c"), &other}});
        delete page;
        QCOMPARE(wrapper.GetObject(QStringLiteral("a")), nullptr);
        QCOMPARE(wrapper.GetObject(QStringLiteral("b")), nullptr);
        QCOMPARE(wrapper.GetObject(QStringLiteral("c")), &other);
    }

    void aLateCallbackDoesNothingForAClosedPage()
    {
        auto *page = new QObject;
        auto *wrapper = new ObjectWrapper({{QStringLiteral("this"), page}});
        int touched = 0;
        auto callback = [wrapper, &touched] {
            // The lookup has to come before the wrapper is deleted. Deleting it ahead of the null
            // check frees it on both paths.
            QObject *alive = wrapper->GetObject(QStringLiteral("this"));
            delete wrapper;
            if (!alive)
                return;
            ++touched;
        };
        delete page; // closed before the reply arrives
        callback();
        QCOMPARE(touched, 0);
    }
};

QTEST_GUILESS_MAIN(TestObjectWrapper)
#include "tst_objectwrapper.moc"
