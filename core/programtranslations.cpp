#include "programtranslations.h"

#include <QCoreApplication>
#include <QDebug>

ProgramTranslations::~ProgramTranslations()
{
    QCoreApplication::removeTranslator(&m_client);
    QCoreApplication::removeTranslator(&m_qt);
    QCoreApplication::removeTranslator(&m_qtMultimedia);
}

void ProgramTranslations::install(const QString &folder)
{
    if (!m_client.load(folder + QStringLiteral("/OrbelClient.qm")))
        qWarning() << "[ProgramTranslations] no OrbelClient.qm in" << folder;
    // "qt_zh_CN.qm" only names the module catalogues, and fails to load as
    // a whole when one of them is missing: the two the program uses are then
    // loaded on their own.
    if (!m_qt.load(folder + QStringLiteral("/qt_zh_CN.qm"))) {
        if (!m_qt.load(folder + QStringLiteral("/qtbase_zh_CN.qm")))
            qWarning() << "[ProgramTranslations] no Qt catalogue in" << folder;
        m_qtMultimedia.load(folder + QStringLiteral("/qtmultimedia_zh_CN.qm"));
    }
    QCoreApplication::installTranslator(&m_client);
    QCoreApplication::installTranslator(&m_qt);
    QCoreApplication::installTranslator(&m_qtMultimedia);
}
