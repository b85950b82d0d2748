/*
 * Keeps the count of live records and builds the events that own them. The count is atomic because
 * records are created on the engine's thread and may be freed on another.
 */
#include "agoraengineevent.h"

#include <atomic>

namespace {

std::atomic<int> s_liveRecords{0};

} // namespace

EngineEventRecord::EngineEventRecord()
{
    ++s_liveRecords;
}

// A copy is destroyed like any other record, so it must count itself too.
EngineEventRecord::EngineEventRecord(const EngineEventRecord &)
{
    ++s_liveRecords;
}

EngineEventRecord::~EngineEventRecord()
{
    --s_liveRecords;
}

int EngineEventRecord::liveCount()
{
    return s_liveRecords.load();
}

QEvent::Type AgoraEngineEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

AgoraEngineEvent::AgoraEngineEvent(int message, std::unique_ptr<EngineEventRecord> record)
    : QEvent(eventType())
    , m_message(message)
    , m_record(std::move(record))
{}

AgoraEngineEvent::~AgoraEngineEvent() = default;
