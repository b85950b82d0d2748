#include "kvdevicemenu.h"

#include "agoraengineholder.h"
#include "cagoradevicemanager.h"
#include "kvdevicecheckbox.h"

#include "core/kvconfig.h"
#include "core/kvmessagebox.h"

#include <QButtonGroup>
#include <QDebug>
#include <QSignalBlocker>
#include <QWidgetAction>

namespace {

constexpr int RowHeight = 40;

} // namespace

KvDeviceMenu::KvDeviceMenu(const char *className, const char *managerClass, const char *managerMember,
                           const char *deviceWord, QWidget *parent)
    : KvMenu(parent)
    , m_className(className)
    , m_managerClass(managerClass)
    , m_managerMember(managerMember)
    , m_deviceWord(deviceWord)
{
    setProperty("deviceMenu", true);
}

int KvDeviceMenu::deviceCount() const
{
    return manager()->GetDeviceCount();
}

QString KvDeviceMenu::getCurDeviceID() const
{
    return manager()->GetCurDeviceID();
}

QString KvDeviceMenu::getCurDeviceName() const
{
    return nameOf(getCurDeviceID());
}

bool KvDeviceMenu::openManager()
{
    const bool created = manager()->Create(AgoraEngineHolder::getEngine());
    qDebug().noquote() << logName() << m_managerClass << "Create:" << int(created);
    return created;
}

void KvDeviceMenu::reset()
{
    CAgoraDeviceManager *devices = manager();
    devices->Close();
    if (devices->Create(AgoraEngineHolder::getEngine())) {
        qDebug().noquote().nospace() << logName() << " reset GetCurDeviceID: " << devices->GetCurDeviceID()
                                     << " iniconfig curdeviceid: " << configuredId();
    } else {
        qCritical().noquote() << logName() << m_managerMember << "Create pRtcEngine failed!";
    }
}

QString KvDeviceMenu::nameOf(const QString &id) const
{
    CAgoraDeviceManager *devices = manager();
    for (int i = 0; i < devices->GetDeviceCount(); ++i) {
        QString name;
        QString deviceId;
        if (devices->GetDevice(i, name, deviceId) && deviceId == id)
            return name;
    }
    return QString();
}

QString KvDeviceMenu::firstDevice(QString *name) const
{
    QString id;
    manager()->GetDevice(0, *name, id);
    return id;
}

bool KvDeviceMenu::selectListed(const QString &id, QString *name)
{
    CAgoraDeviceManager *devices = manager();
    for (int i = 0; i < devices->GetDeviceCount(); ++i) {
        QString listedName;
        QString listedId;
        if (devices->GetDevice(i, listedName, listedId) && listedId == id) {
            devices->SetCurDevice(listedId);
            *name = listedName;
            return true;
        }
    }
    return false;
}

QString KvDeviceMenu::adoptEngineDevice()
{
    const QString current = getCurDeviceID();
    if (current.isEmpty())
        return current;
    storeChoice(current, nameOf(current));
    KvConfig::instance()->save();
    return current;
}

void KvDeviceMenu::fallBackToFirst(const char *operation)
{
    CAgoraDeviceManager *devices = manager();
    devices->Close();
    const bool created = devices->Create(AgoraEngineHolder::getEngine());
    qDebug().noquote() << logName() << operation << m_managerClass << "Create:" << int(created);
    if (devices->GetDeviceCount() == 0) {
        KvMessageBox::showMessage(parentWidget(), tr("tip"), tr("no device, please plug-in a device!"),
                                  QMessageBox::Ok);
        storeChoice(QString(), QString());
    } else {
        QString name;
        const QString id = firstDevice(&name);
        qWarning().noquote().nospace() << logName() << ' ' << operation << ' ' << m_deviceWord << " name: " << name
                                       << " id: " << id;
        devices->SetCurDevice(id);
        storeChoice(id, name);
    }
    KvConfig::instance()->save();
}

void KvDeviceMenu::onDeviceSelect(int state)
{
    // Only the row that became checked chooses: in an exclusive group the
    // previous row's uncheck may be reported after the new row's check.
    if (state != Qt::Checked)
        return;
    auto *row = dynamic_cast<KvDeviceCheckBox *>(sender());
    if (!row) {
        qCritical().noquote() << logName() << "onDeviceSelect: the sender is no device row";
        return;
    }
    choose(row);
}

void KvDeviceMenu::choose(const KvDeviceCheckBox *row)
{
    manager()->SetCurDevice(row->getDeviceID());
    storeChoice(row->getDeviceID(), row->getDeviceName());
    KvConfig::instance()->save();
}

void KvDeviceMenu::rebuildEntries()
{
    clear();
    if (manager()->GetDeviceCount() == 0) {
        addAction(tr("NULL"));
        addSeparator();
        return;
    }
    addLeadingEntries();
    addDeviceRows();
    addSeparator();
    addTestEntry();
}

void KvDeviceMenu::logDeviceRow(const QString &name, const QString &id) const
{
    qWarning().noquote().nospace() << logName() << ' ' << m_deviceWord << " name: " << name << " id: " << id;
}

void KvDeviceMenu::addDeviceRows()
{
    CAgoraDeviceManager *devices = manager();
    // The device in use is ticked, and so saved again. But while the teacher
    // remembers another one (missing at start, or plugged in since), the
    // device the engine uses meanwhile is only shown: saved, it would
    // overwrite the remembered device when the menu merely opens, and once
    // the teacher's device is back the program would start on the other one.
    const QString current = devices->GetCurDeviceID();
    const QString remembered = configuredId();
    const bool tickChooses = remembered.isEmpty() || remembered == current;
    // The rows of an earlier pop-up went with clear(); so does their group.
    delete m_rows;
    m_rows = new QButtonGroup(this);
    m_rows->setExclusive(true);
    for (int i = 0; i < devices->GetDeviceCount(); ++i) {
        QString name;
        QString id;
        devices->GetDevice(i, name, id);
        logDeviceRow(name, id);
        auto *row = new KvDeviceCheckBox;
        row->setFixedHeight(RowHeight);
        connect(row, &QCheckBox::stateChanged, this, &KvDeviceMenu::onDeviceSelect);
        // A click on the ticked row changes no state; it still chooses that
        // device when another one is remembered.
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            if (row->getDeviceID() != configuredId())
                choose(row);
        });
        m_rows->addButton(row);
        row->setChecked(false);
        KvConfig::loadQss(row, QStringLiteral(":/qss/KvMenu.qss"));
        row->setText(name);
        row->setDeviceName(name);
        row->setDeviceID(id);
        auto *action = new QWidgetAction(this);
        action->setDefaultWidget(row);
        addAction(action);
        // Checked once connected, so that the choice is saved.
        if (!current.isEmpty() && id == current) {
            const QSignalBlocker onlyShown(tickChooses ? nullptr : row);
            row->setChecked(true);
        }
    }
}

QPoint KvDeviceMenu::popupPosition(QPoint pt, bool above) const
{
    return above ? QPoint(pt.x(), pt.y() - sizeHint().height()) : pt;
}

void KvDeviceMenu::updateMenu(QPoint pt, bool above)
{
    rebuildEntries();
    exec(popupPosition(pt, above));
}
