#pragma once

#include "rtcbase.h"

#include <QImage>
#include <QList>
#include <QString>

namespace rtc {

// Video between engine instances on one machine: every instance joined to a
// channel maps one shared-memory segment named after that channel and
// writes its frames into a slot of its own, where the others read them. A
// slot whose writer stopped beating (killed, hung) counts as left.
//
// Each slot is a sequence lock: the writer makes the sequence odd, writes,
// and makes it even again; a reader keeps a frame only when the sequence
// was even and unchanged around its copy.
class LocalMediaBus
{
public:
    static constexpr int SlotCount = 4;
    static constexpr int MaxWidth = 1280;
    static constexpr int MaxHeight = 720;
    static constexpr int StaleAfterMs = 2000;

    explicit LocalMediaBus(const QString &channel);
    ~LocalMediaBus();
    LocalMediaBus(const LocalMediaBus &) = delete;
    LocalMediaBus &operator=(const LocalMediaBus &) = delete;

    static QString segmentName(const QString &channel);

    bool isOpen() const { return m_base != nullptr; }
    // Takes a slot for `uid`; false when the segment is not there or every
    // slot is taken by a live sender.
    bool join(uid_t uid);
    void leave();
    bool isJoined() const { return m_slot >= 0; }
    uid_t uid() const { return m_uid; }
    // Whether the channel's name still leads to this segment: a sender that
    // was taken for gone may have seen it removed; then open it again.
    bool isCurrent() const;

    // Shows that this sender is alive; frames beat too.
    void heartbeat();
    // Writes the frame, scaled down to fit MaxWidth x MaxHeight.
    void publish(const QImage &frame);

    // The live senders other than this one.
    QList<uid_t> peers() const;
    // The sender's latest frame when it is newer than `*sequence` (updated);
    // false when there is none newer or the copy was torn.
    bool readFrame(uid_t uid, QImage *frame, quint64 *sequence) const;

private:
    struct Segment;
    struct Slot;

    Slot *slot(int index) const;
    uchar *pixels(int index) const;
    int findSlot(uid_t uid) const;
    bool isLive(const Slot &slot) const;
    void unlinkIfEmpty();

    QString m_name;
    int m_fd = -1;
    Segment *m_base = nullptr;
    std::size_t m_size = 0;
    int m_slot = -1;
    uid_t m_uid = 0;
};

} // namespace rtc
