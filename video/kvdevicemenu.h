#pragma once

#include "core/kvmenu.h"

#include <QPoint>
#include <QPointer>
#include <QString>

class CAgoraDeviceManager;
class KvDeviceCheckBox;
class QButtonGroup;

// What the camera and the microphone menu share: the engine's devices of
// one kind as exclusive check rows, the choice made there passed to the
// engine and kept in "config.ini", and reopening the device list after a
// device was plugged in or out. The subclasses own the device manager, make
// the start-up choice and add their own entries.
class KvDeviceMenu : public KvMenu
{
    Q_OBJECT

public:
    // Reopens the device list after a device was plugged in or out; the
    // choice stays.
    void reset();
    int deviceCount() const;
    QString getCurDeviceID() const;
    // The name of the listed device in use; empty when none matches.
    QString getCurDeviceName() const;

    // Rebuilds the entries from the manager's list, then runs the menu
    // modally at `pt` (global), or with its bottom edge on `pt` when `above`.
    void updateMenu(QPoint pt, bool above);
    // The entries for the current device list, without showing the menu.
    void rebuildEntries();
    // Where the menu opens for `pt` and `above`.
    QPoint popupPosition(QPoint pt, bool above) const;

public slots:
    // A row was checked: its device becomes the engine's and the configured
    // one. Unchecks choose nothing, nor does the tick that only shows the
    // device in use while the teacher remembers another.
    void onDeviceSelect(int state);

protected:
    // `className` is the tag of the log lines;
    // the manager's class and member, and the word for a device, name them
    // in the log.
    KvDeviceMenu(const char *className, const char *managerClass, const char *managerMember, const char *deviceWord,
                 QWidget *parent);

    virtual CAgoraDeviceManager *manager() const = 0;
    virtual QString configuredId() const = 0;
    // Into the cached configuration; the caller saves.
    virtual void storeChoice(const QString &id, const QString &name) const = 0;
    // Entries above the device rows (none by default).
    virtual void addLeadingEntries() {}
    virtual void addTestEntry() = 0;
    // The warning naming a row's device as the menu is built.
    virtual void logDeviceRow(const QString &name, const QString &id) const;

    QString logName() const { return QLatin1Char('[') + QLatin1String(m_className) + QLatin1Char(']'); }

    // Creates the manager on the process's engine and logs the result.
    bool openManager();
    // At start-up: the first listed device whose id is `id` becomes the
    // engine's; false (nothing chosen) when none is listed.
    bool selectListed(const QString &id, QString *name);
    // First start, nothing remembered: the engine's own device (with its
    // listed name) is kept in "config.ini"; the id, empty when the engine
    // names none and nothing is kept.
    QString adoptEngineDevice();
    // After the device in use went away: the first one left, or the tip
    // that there is none.
    void fallBackToFirst(const char *operation);
    // The first device's id, name into `name`; empty without devices.
    QString firstDevice(QString *name) const;
    // The listed name of the device `id`; empty when it is not listed.
    QString nameOf(const QString &id) const;

private:
    void addDeviceRows();
    // The row's device becomes the engine's and the configured one.
    void choose(const KvDeviceCheckBox *row);

    const char *m_className;
    const char *m_managerClass;
    const char *m_managerMember;
    const char *m_deviceWord;
    QPointer<QButtonGroup> m_rows;
};
