/*
 * Sets up a menu row that excludes its checked siblings.
 */
#include "kvdevicecheckbox.h"

KvDeviceCheckBox::KvDeviceCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setObjectName(QStringLiteral("checkBox"));
    setAutoExclusive(true);
}
