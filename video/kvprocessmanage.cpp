#include "kvprocessmanage.h"

#include <QDebug>

KvProcessManage *KvProcessManage::instance()
{
    static KvProcessManage *manage = new KvProcessManage;
    return manage;
}

void KvProcessManage::startWndShareExe()
{
    qDebug() << "[KvProcessManage] startWndShareExe";
}

void KvProcessManage::closeWndShareExe()
{
    qDebug() << "[KvProcessManage] closeWndShareExe";
}
