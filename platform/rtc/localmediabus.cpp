/*
 * Shares video frames between processes through a named memory segment: a header page with the
 * slot records, then one fixed picture area per slot. join() claims a slot by swapping a uid into
 * it, publish() fills its picture under the sequence counter, and readFrame() copies another
 * slot's picture if the counter stood still. Heartbeats and process checks decide which slots
 * count as live. Slot fields are atomics because other processes change them at any moment. Apart
 * from isOpen(), isCurrent() and the quiet early returns, the methods need the mapping made in the
 * constructor.
 */
#include "localmediabus.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QPainter>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtc {

namespace {

const quint32 Magic = 0x4f524246; // "ORBF"
const quint32 Version = 1;
const std::size_t PageSize = 4096;
// 1280 x 720 x 4 gives 3,686,400 bytes, exactly 900 pages, so page rounding adds nothing to a
// picture area.
const std::size_t FrameBytes = std::size_t(LocalMediaBus::MaxWidth) * LocalMediaBus::MaxHeight * 4;

qint64 nowMs()
{
    // The monotonic clock is common to the processes of one machine and does not jump when the
    // wall clock is set, so beats written by one process can be compared in another.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool processRuns(quint32 pid)
{
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but
    // belongs to another user. Pid 0 is ruled out because kill() would take it as the caller's own
    // process group.
    return pid != 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

std::size_t roundUp(std::size_t size)
{
    // 1 and 4096 both give 4096, while 4097 gives 8192.
    return (size + PageSize - 1) / PageSize * PageSize;
}

} // namespace

// The shared record of one sender. A uid of 0 marks a free slot, and a sequence of 0 means that no
// frame has been written since the slot was joined. The layout must be the same in every program
// that maps the segment.
struct LocalMediaBus::Slot
{
    std::atomic<quint32> uid;
    std::atomic<quint32> pid;
    std::atomic<qint64> beatMs;
    std::atomic<quint64> sequence;
    std::atomic<quint32> width;
    std::atomic<quint32> height;
};

struct LocalMediaBus::Segment
{
    std::atomic<quint32> magic;
    quint32 version;
    Slot senders[SlotCount];
};

// Atomics that fell back on a lock would use one private to each process, which could not guard
// memory shared between them.
static_assert(std::atomic<quint64>::is_always_lock_free, "the frame bus needs lock-free 64-bit atomics");

// The zero byte keeps folder and channel apart: "/tmp/a" with "b" and "/tmp/" with "ab" get
// different digests. 24 hex digits keep the first 12 bytes of the SHA-1.
QString LocalMediaBus::segmentName(const QString &channel)
{
    // Programs of one user and one temporary folder meet (the main program
    // and the helper it starts); a test in its own sandbox meets only its
    // own. Channel names are free text: a digest makes a safe name.
    const QByteArray scope = QDir::tempPath().toUtf8() + '\0' + channel.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(scope, QCryptographicHash::Sha1).toHex().left(24);
    return QStringLiteral("/orbel-rtc-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
}

LocalMediaBus::LocalMediaBus(const QString &channel)
    : m_name(segmentName(channel))
{
    const std::size_t header = roundUp(sizeof(Segment));
    // With a one-page header this comes to 4096 + 4 x 3,686,400 = 14,749,696 bytes. On any failure
    // below, m_base stays null and isOpen() answers false.
    m_size = header + SlotCount * roundUp(FrameBytes);
    const QByteArray name = m_name.toUtf8();
    m_fd = shm_open(name.constData(), O_RDWR | O_CREAT, 0600);
    if (m_fd < 0) {
        qWarning() << "[LocalMediaBus] cannot open" << m_name << ':' << std::strerror(errno);
        return;
    }
    struct stat info;
    // The segment is only ever grown, never cut, since others may already have it mapped.
    if (fstat(m_fd, &info) != 0 || (std::size_t(info.st_size) < m_size && ftruncate(m_fd, off_t(m_size)) != 0)) {
        qWarning() << "[LocalMediaBus] cannot size" << m_name << ':' << std::strerror(errno);
        return;
    }
    void *mapped = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (mapped == MAP_FAILED) {
        qWarning() << "[LocalMediaBus] cannot map" << m_name << ':' << std::strerror(errno);
        return;
    }
    m_base = static_cast<Segment *>(mapped);
    // A new segment is all zeros; the first one to see that marks it.
    quint32 expected = 0;
    if (m_base->magic.compare_exchange_strong(expected, Magic))
        m_base->version = Version;
}

LocalMediaBus::~LocalMediaBus()
{
    // Leaving writes to the slot, so it must come before the mapping goes.
    leave();
    if (m_base)
        munmap(m_base, m_size);
    if (m_fd >= 0)
        close(m_fd);
}

LocalMediaBus::Slot *LocalMediaBus::slot(int index) const
{
    return &m_base->senders[index];
}

uchar *LocalMediaBus::pixels(int index) const
{
    return reinterpret_cast<uchar *>(m_base) + roundUp(sizeof(Segment)) + std::size_t(index) * roundUp(FrameBytes);
}

bool LocalMediaBus::isLive(const Slot &slot) const
{
    // All three must hold: a claimed slot, a beat less than 2000 ms old and a running process. The
    // beat catches a hung sender, the process check a killed one before its beat runs out.
    return slot.uid.load() != 0 && nowMs() - slot.beatMs.load() < StaleAfterMs && processRuns(slot.pid.load());
}

int LocalMediaBus::findSlot(uid_t uid) const
{
    for (int i = 0; i < SlotCount; ++i) {
        if (slot(i)->uid.load() == uid && isLive(*slot(i)))
            return i;
    }
    return -1;
}

bool LocalMediaBus::join(uid_t uid)
{
    if (!m_base || uid == 0)
        return false;
    leave();
    for (int i = 0; i < SlotCount; ++i) {
        Slot &candidate = *slot(i);
        quint32 holder = candidate.uid.load();
        // Free, or left behind by a sender that is gone.
        if (holder != 0 && isLive(candidate))
            continue;
        // The swap succeeds only if the slot still holds the uid just read, so when two senders go
        // for the same one, the loser moves on to the next slot.
        if (!candidate.uid.compare_exchange_strong(holder, uid))
            continue;
        candidate.pid.store(quint32(getpid()));
        candidate.sequence.store(0);
        candidate.width.store(0);
        candidate.height.store(0);
        candidate.beatMs.store(nowMs());
        m_slot = i;
        m_uid = uid;
        return true;
    }
    qWarning() << "[LocalMediaBus] no free slot in" << m_name;
    return false;
}

void LocalMediaBus::leave()
{
    if (m_slot < 0)
        return;
    Slot &own = *slot(m_slot);
    quint32 expected = m_uid;
    // The slot is freed only while it still carries this uid; a sender taken for gone may have
    // lost it to another.
    own.uid.compare_exchange_strong(expected, 0);
    m_slot = -1;
    m_uid = 0;
    // This comes after the slot is freed, or this process would itself count as a remaining
    // sender.
    unlinkIfEmpty();
}

void LocalMediaBus::unlinkIfEmpty()
{
    // A sender whose process runs still counts here, beating or not: a busy
    // program must not lose the segment under its feet.
    for (int i = 0; i < SlotCount; ++i) {
        if (slot(i)->uid.load() != 0 && processRuns(slot(i)->pid.load()))
            return;
    }
    // The last one out removes the name; mappings that remain stay valid.
    shm_unlink(m_name.toUtf8().constData());
}

bool LocalMediaBus::isCurrent() const
{
    if (m_fd < 0)
        return false;
    const int fd = shm_open(m_name.toUtf8().constData(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    struct stat named;
    struct stat own;
    // A name that was removed and created again leads to a new inode, which tells the two segments
    // apart.
    const bool same = fstat(fd, &named) == 0 && fstat(m_fd, &own) == 0 && named.st_ino == own.st_ino;
    close(fd);
    return same;
}

void LocalMediaBus::heartbeat()
{
    if (m_slot >= 0)
        slot(m_slot)->beatMs.store(nowMs());
}

void LocalMediaBus::publish(const QImage &frame)
{
    if (m_slot < 0 || frame.isNull())
        return;
    QImage image = frame;
    // A 1600 x 1200 frame becomes 960 x 720; a smaller one keeps its size.
    if (image.width() > MaxWidth || image.height() > MaxHeight)
        image = image.scaled(MaxWidth, MaxHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    Slot &own = *slot(m_slot);
    const quint64 sequence = own.sequence.load();
    // From 4 the sequence goes to 5 while writing and to 6 when done. Setting the low bit, rather
    // than adding one, keeps it odd here even if it was odd before.
    own.sequence.store(sequence | 1); // odd: writing
    std::atomic_thread_fence(std::memory_order_release);
    uchar *target = pixels(m_slot);
    const int rowBytes = image.width() * 4;
    // Rows are stored without padding, width x 4 bytes apart, because readFrame() works out their
    // places from the width alone.
    if (image.bytesPerLine() == rowBytes) {
        std::memcpy(target, image.constBits(), std::size_t(rowBytes) * image.height());
    } else {
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(target + std::size_t(y) * rowBytes, image.constScanLine(y), std::size_t(rowBytes));
    }
    own.width.store(quint32(image.width()));
    own.height.store(quint32(image.height()));
    own.sequence.store((sequence | 1) + 1, std::memory_order_release);
    own.beatMs.store(nowMs());
}

QList<uid_t> LocalMediaBus::peers() const
{
    QList<uid_t> live;
    if (!m_base)
        return live;
    for (int i = 0; i < SlotCount; ++i) {
        // Before join() m_slot is -1 and m_uid is 0, so nothing is left out as one's own.
        if (i != m_slot && isLive(*slot(i))) {
            const uid_t uid = slot(i)->uid.load();
            if (uid != m_uid && !live.contains(uid))
                live.append(uid);
        }
    }
    return live;
}

bool LocalMediaBus::readFrame(uid_t uid, QImage *frame, quint64 *sequence) const
{
    if (!m_base || !frame || !sequence)
        return false;
    const int index = findSlot(uid);
    if (index < 0 || index == m_slot)
        return false;
    const Slot &sender = *slot(index);
    const quint64 before = sender.sequence.load(std::memory_order_acquire);
    // Nothing written yet, a write under way, or the frame the caller already has. The test is for
    // a different number, not a higher one, so a sender that starts over at 2 is still read by a
    // caller holding 40.
    if (before == 0 || (before & 1) || before == *sequence)
        return false;
    const int width = int(sender.width.load());
    const int height = int(sender.height.load());
    // The size comes from shared memory, and the limits keep the copy inside the sender's picture
    // area.
    if (width <= 0 || height <= 0 || width > MaxWidth || height > MaxHeight)
        return false;
    QImage copy(width, height, QImage::Format_RGB32);
    const uchar *source = pixels(index);
    for (int y = 0; y < height; ++y)
        std::memcpy(copy.scanLine(y), source + std::size_t(y) * width * 4, std::size_t(width) * 4);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sender.sequence.load() != before)
        return false; // written meanwhile: the next look gets a whole one
    *frame = copy;
    *sequence = before;
    return true;
}

} // namespace rtc
