/*
 * Checks that a UidTokenList still finds keys at the right rows while rows shift under it. One
 * test walks through a short fixed case; the other drives the list and a QList with the same
 * operations and compares them at each step. Neither needs an application object.
 */
#include "service/uidtoken.h"
#include "service/uidtokenlist.h"

#include <QRandomGenerator>
#include <QTest>

class TestUidTokenList : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowRemovals()
    {
        UidTokenList list;
        for (int i = 0; i < 5; ++i)
            list.append(UidToken(i, 100 + i));
        QCOMPARE(list.indexOf(UidToken(4, 104)), 4);
        list.removeAt(1);
        list.removeAt(0);
        // Two rows before it are gone, so key 4 has moved from row 4 to row 2.
        QCOMPARE(list.indexOf(UidToken(4, 104)), 2);
        QCOMPARE(list.indexOf(UidToken(1, 101)), -1);
        QVERIFY(!list.contains(UidToken(1, 101)));
        QVERIFY(list.contains(UidToken(2, 102)));
        // Three rows remain, 0 to 2, so -1 and 3 lie just outside either end and give a default
        // token.
        QCOMPARE(list.value(-1), UidToken());
        QCOMPARE(list.value(3), UidToken());
        list.clear();
        QCOMPARE(list.indexOf(UidToken(4, 104)), -1);
        QVERIFY(list.isEmpty());
    }

    // Against a plain list, through a long run of appends, removals and replacements.
    void agreesWithAPlainList()
    {
        // The fixed seed makes a failure repeatable. The bounds allow 300 * 3 = 900 keys, so over
        // 20000 steps keys come back often and reach the removal and replacement branches.
        QRandomGenerator random(7);
        UidTokenList list;
        QList<UidToken> plain;
        for (int step = 0; step < 20000; ++step) {
            const UidToken key(int(random.bounded(300)), int(random.bounded(3)));
            const int row = plain.indexOf(key);
            QCOMPARE(list.indexOf(key), row);
            const UidToken other(int(random.bounded(300)), int(random.bounded(3)));
            // Appending only absent keys, and replacing only with absent ones, keeps both lists
            // free of duplicates, so each key has one possible row.
            if (row < 0) {
                list.append(key);
                plain.append(key);
            } else if (random.bounded(2) == 0) {
                list.removeAt(row);
                plain.removeAt(row);
            } else if (!plain.contains(other)) {
                list.replace(row, other);
                plain.replace(row, other);
            }
            QCOMPARE(list.size(), plain.size());
        }
        QCOMPARE(QList<UidToken>(list.begin(), list.end()), plain);
    }
};

QTEST_APPLESS_MAIN(TestUidTokenList)
#include "tst_uidtokenlist.moc"
