/*
 * Forwards settings calls to one per-user QSettings behind a single shared object. Group and array
 * calls move the position that later keys are resolved against, so their order matters.
 */
#include "kvglobalconfig.h"

#include <QFile>
#include <QSettings>

KvGlobalConfig::KvGlobalConfig()
    : m_settings(new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VESTA"),
                               QStringLiteral("ORBEL-CLIENT-PC"), this))
{}

KvGlobalConfig::~KvGlobalConfig()
{
    sync();
}

KvGlobalConfig *KvGlobalConfig::instance()
{
    // Created on the first call and destroyed at program exit, where the destructor writes what is
    // still pending. Callers must not delete it.
    static KvGlobalConfig config;
    return &config;
}

void KvGlobalConfig::beginGroup(const QString &prefix)
{
    m_settings->beginGroup(prefix);
}
void KvGlobalConfig::endGroup()
{
    m_settings->endGroup();
}
int KvGlobalConfig::beginReadArray(const QString &prefix)
{
    return m_settings->beginReadArray(prefix);
}
// A size of -1 lets QSettings work out the length from the indexes written.
void KvGlobalConfig::beginWriteArray(const QString &prefix, int size)
{
    m_settings->beginWriteArray(prefix, size);
}
void KvGlobalConfig::setArrayIndex(int index)
{
    m_settings->setArrayIndex(index);
}
void KvGlobalConfig::endArray()
{
    m_settings->endArray();
}

void KvGlobalConfig::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

QVariant KvGlobalConfig::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings->value(key, defaultValue);
}

void KvGlobalConfig::sync()
{
    m_settings->sync();
    // Comes after the write, which may have just created the file. The result is ignored, so a
    // failure here goes unreported.
    QFile::setPermissions(m_settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString KvGlobalConfig::fileName() const
{
    return m_settings->fileName();
}
