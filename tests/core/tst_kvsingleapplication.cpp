#include "core/kvlog.h"
#include "core/kvsingleapplication.h"
#include "probe.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

QString ownKey()
{
    return QStringLiteral("orbel-test-own-%1").arg(QCoreApplication::applicationPid());
}

// One running probe process holding (or finding) the guard for a key.
class Probe
{
public:
    explicit Probe(const QString &key) { m_process.start(coreProbePath(), {QStringLiteral("single"), key}); }
    ~Probe()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // "running=0" or "running=1" as the probe printed it; empty on failure.
    QByteArray state()
    {
        if (!m_process.waitForStarted(10000))
            return QByteArray();
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return QByteArray();
        }
        return m_process.readLine().trimmed();
    }

    bool quit()
    {
        m_process.write("\n");
        m_process.closeWriteChannel();
        return m_process.waitForFinished(10000) && m_process.exitCode() == 0;
    }

    bool killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        return m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

// At the end of a test, removes the segment a killed probe left under a key
// file that is gone since, unless somebody is attached to it: nothing else
// could find it any more.
class LeftSegment
{
public:
    explicit LeftSegment(const QString &keyFile)
        : m_key(::ftok(QFile::encodeName(keyFile).constData(), 'Q'))
    {}
    ~LeftSegment()
    {
        const int id = m_key == -1 ? -1 : ::shmget(m_key, 0, 0);
        shmid_ds state{};
        if (id != -1 && ::shmctl(id, IPC_STAT, &state) == 0 && state.shm_nattch == 0)
            ::shmctl(id, IPC_RMID, nullptr);
    }
    LeftSegment(const LeftSegment &) = delete;
    LeftSegment &operator=(const LeftSegment &) = delete;

private:
    key_t m_key;
};

} // namespace

class TestKvSingleApplication : public QObject
{
    Q_OBJECT

    // The next start holds the guard and its local server listens, although
    // a killed instance left its socket file; the start after it finds it.
    void verifyTheNextStartTakesOver(const QString &key)
    {
        Probe next(key);
        QCOMPARE(next.state(), QByteArray("running=0"));
        QLocalSocket socket;
        socket.connectToServer(key);
        QVERIFY(socket.waitForConnected(5000));
        socket.abort();
        Probe another(key);
        QCOMPARE(another.state(), QByteArray("running=1"));
        QVERIFY(another.quit());
        QVERIFY(next.quit());
    }

private slots:
    void theFirstInstanceListensAndPassesMessagesOn()
    {
        auto *app = qobject_cast<KvSingleApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        QVERIFY(!app->isRunning());

        QSignalSpy received(app, &KvSingleApplication::messageAvailable);
        QLocalSocket socket;
        socket.connectToServer(ownKey());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(QStringLiteral("héllo").toUtf8());
        socket.flush();
        QVERIFY(received.wait(5000));
        QCOMPARE(received.first().first().toString(), QStringLiteral("héllo"));
        // The first instance hangs up once it has the message.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 5000);
    }

    void onlyOneProcessHoldsAKeyAtATime()
    {
        const QString key = QStringLiteral("orbel-test-guard-%1").arg(QCoreApplication::applicationPid());
        {
            Probe first(key);
            QCOMPARE(first.state(), QByteArray("running=0"));
            Probe second(key);
            QCOMPARE(second.state(), QByteArray("running=1"));
            QVERIFY(second.quit());
            QVERIFY(first.quit());
        }
        Probe afterNormalExit(key);
        QCOMPARE(afterNormalExit.state(), QByteArray("running=0"));
        QVERIFY(afterNormalExit.quit());
    }

    void aKilledFirstInstanceDoesNotBlockTheNextStart()
    {
        const QString key = QStringLiteral("orbel-test-killed-%1").arg(QCoreApplication::applicationPid());
        {
            Probe killed(key);
            QCOMPARE(killed.state(), QByteArray("running=0"));
            QVERIFY(killed.killHard());
        }
        verifyTheNextStartTakesOver(key);
    }

    // A killed instance's segment outlives it, and so its key, made from the
    // key file's inode. Once a cleaner has removed the key file, the next
    // start makes a new one, which the file system often gives the same
    // inode: the old segment is then only found when creating the new one.
    void aKilledInstanceWhoseKeyFileWasCleanedAwayDoesNotBlockTheNextStart()
    {
        const QString key = QStringLiteral("orbel-test-cleaned-%1").arg(QCoreApplication::applicationPid());
        const QString keyFile = QSharedMemory(key).nativeKey();
        {
            Probe killed(key);
            QCOMPARE(killed.state(), QByteArray("running=0"));
            QVERIFY(killed.killHard());
        }
        // Where another file took the inode meanwhile, the next start makes
        // a new key and the old segment stays behind.
        const LeftSegment left(keyFile);
        QVERIFY(QFile::remove(keyFile));

        verifyTheNextStartTakesOver(key);
    }
};

int main(int argc, char *argv[])
{
    KvSingleApplication app(argc, argv, ownKey(), KvLog::singleInstanceMessageHandler);
    qInstallMessageHandler(nullptr);
    TestKvSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kvsingleapplication.moc"
