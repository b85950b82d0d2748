#include "upgrademanager.h"

UpgradeManager::UpgradeManager(const QString &userName, QObject *parent)
    : QObject(parent)
    , m_userName(userName)
{
}

bool UpgradeManager::checkUpgrade()
{
    return true;
}
