/*
 * Wraps the engine's device manager and the list it enumerates, obtained together in Create() and
 * released together in Close(). The count and the rows come from the held list, while the current
 * device is asked of and set on the manager itself. Until Create() succeeds the calls answer with
 * zero, false or an empty string.
 */
#include "cagoradevicemanager.h"

#include "platform/rtc/irtcengine.h"
#include "platform/rtc/rtctext.h"

namespace {

const int SetDeviceBufferSize = 128;

} // namespace

void CAgoraDeviceManager::Releaser::operator()(rtc::IDeviceManager *manager) const
{
    manager->release();
}

void CAgoraDeviceManager::Releaser::operator()(rtc::IDeviceCollection *collection) const
{
    collection->release();
}

CAgoraDeviceManager::CAgoraDeviceManager(int interfaceId)
    : m_interfaceId(interfaceId)
{}

CAgoraDeviceManager::~CAgoraDeviceManager()
{
    Close();
}

bool CAgoraDeviceManager::Create(rtc::IRtcEngine *engine)
{
    // A second Create without Close would otherwise lose what is held.
    Close();
    if (!engine)
        return false;
    void *inter = nullptr;
    if (engine->queryInterface(m_interfaceId, &inter) != 0 || !inter)
        return false;
    m_manager.reset(static_cast<rtc::IDeviceManager *>(inter));
    m_collection.reset(m_manager->enumerateDevices());
    // Both or neither are held: without a list the manager is given back as well.
    if (!m_collection) {
        m_manager.reset();
        return false;
    }
    return true;
}

void CAgoraDeviceManager::Close()
{
    // The list came from the manager, so it is released first.
    m_collection.reset();
    m_manager.reset();
}

int CAgoraDeviceManager::GetDeviceCount() const
{
    return m_collection ? m_collection->getCount() : 0;
}

bool CAgoraDeviceManager::GetDevice(int index, QString &name, QString &id) const
{
    // The cast turns a negative index into a huge number, so -1 fails the same test as an index
    // past the end.
    if (!m_collection || unsigned(index) >= unsigned(m_collection->getCount()))
        return false;
    char nameBuffer[rtc::IDeviceCollection::MAX_DEVICE_ID_LENGTH] = {};
    char idBuffer[rtc::IDeviceCollection::MAX_DEVICE_ID_LENGTH] = {};
    if (m_collection->getDevice(index, nameBuffer, idBuffer) != 0)
        return false;
    name = QString::fromUtf8(nameBuffer);
    id = QString::fromUtf8(idBuffer);
    return true;
}

QString CAgoraDeviceManager::GetCurDeviceID() const
{
    if (!m_manager)
        return QString();
    char idBuffer[rtc::IDeviceCollection::MAX_DEVICE_ID_LENGTH] = {};
    m_manager->getDevice(idBuffer);
    // A buffer left untouched reads as an empty id; the forced last byte ends one that was filled
    // completely.
    idBuffer[sizeof idBuffer - 1] = '\0';
    return QString::fromUtf8(idBuffer);
}

bool CAgoraDeviceManager::SetCurDevice(const QString &id)
{
    if (!m_manager)
        return false;
    // A limit of 127 leaves one of the 128 bytes for the terminating zero.
    const QByteArray bytes = rtc::truncatedUtf8(encodeDeviceId(id), SetDeviceBufferSize - 1);
    return m_manager->setDevice(bytes.constData()) == 0;
}
