#include "processlookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace ProcessLookup {

namespace {

// The kernel keeps at most 15 characters of a program's name in "comm".
const int CommLength = 15;

QString bareName(const QString &name)
{
    QString bare = name.trimmed();
    if (bare.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        bare.chop(4);
    return bare;
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(4096);
}

// The state letter of /proc/<pid>/stat: the field after the name in brackets.
char processState(const QString &pidText)
{
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pidText));
    const int close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : '\0';
}

bool matches(const QString &pidText, const QString &wanted)
{
    const QString exe = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pidText))).fileName();
    if (!exe.isEmpty() && sameProgramName(exe, wanted))
        return true;
    const QString comm = QString::fromLocal8Bit(readSmallFile(QStringLiteral("/proc/%1/comm").arg(pidText))).trimmed();
    if (comm.isEmpty())
        return false;
    if (sameProgramName(comm, wanted))
        return true;
    // A long name is cut in comm; with no readable program path, the cut
    // name is all there is to compare.
    const QString bare = bareName(wanted);
    return exe.isEmpty() && bare.size() > CommLength && comm.compare(bare.left(CommLength), Qt::CaseInsensitive) == 0;
}

} // namespace

bool sameProgramName(const QString &a, const QString &b)
{
    const QString left = bareName(a);
    return !left.isEmpty() && left.compare(bareName(b), Qt::CaseInsensitive) == 0;
}

bool findProcessByName(const QString &name, quint32 *pid)
{
    if (bareName(name).isEmpty())
        return false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const quint32 id = entry.toUInt(&numeric);
        if (!numeric || !matches(entry, name))
            continue;
        const char state = processState(entry);
        if (state == 'Z' || state == 'X' || state == '\0')
            continue;
        if (pid)
            *pid = id;
        return true;
    }
    return false;
}

bool isAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    const char state = processState(QString::number(pid));
    return state != '\0' && state != 'Z' && state != 'X';
}

} // namespace ProcessLookup
} // namespace platform
