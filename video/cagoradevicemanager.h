#pragma once

#include <QString>

#include <memory>

namespace rtc {
class IDeviceCollection;
class IDeviceManager;
class IRtcEngine;
} // namespace rtc

// The engine's list of devices of one kind and its choice among them. The
// list is a snapshot taken by Create(); Close() and Create() again refresh
// it. GUI thread only.
class CAgoraDeviceManager
{
public:
    virtual ~CAgoraDeviceManager();

    bool Create(rtc::IRtcEngine *engine);
    void Close();

    int GetDeviceCount() const;
    // False (and `name`, `id` untouched) for an index outside the list.
    bool GetDevice(int index, QString &name, QString &id) const;
    QString GetCurDeviceID() const;
    // Changes the device the engine uses, for the whole process.
    bool SetCurDevice(const QString &id);

protected:
    explicit CAgoraDeviceManager(int interfaceId);
    // How an id is handed to the engine.
    virtual QByteArray encodeDeviceId(const QString &id) const = 0;

private:
    struct Releaser
    {
        void operator()(rtc::IDeviceManager *manager) const;
        void operator()(rtc::IDeviceCollection *collection) const;
    };

    int m_interfaceId;
    std::unique_ptr<rtc::IDeviceManager, Releaser> m_manager;
    std::unique_ptr<rtc::IDeviceCollection, Releaser> m_collection;
};
