#include "programtranslations.h"

#include <QCoreApplication>

ProgramTranslations::~ProgramTranslations()
{
    QCoreApplication::removeTranslator(&m_client);
    QCoreApplication::removeTranslator(&m_qt);
    QCoreApplication::removeTranslator(&m_qtMultimedia);
}

void ProgramTranslations::install(const QString &folder)
{
    // A missing file leaves its translator empty, unreported: the source
    // texts are shown.
    m_client.load(folder + QStringLiteral("/OrbelClient.qm"));
    // "qt_zh_CN.qm" only names the module catalogues, and fails to load as
    // a whole when one of them is missing: the two the program uses are then
    // loaded on their own.
    if (!m_qt.load(folder + QStringLiteral("/qt_zh_CN.qm"))) {
        m_qt.load(folder + QStringLiteral("/qtbase_zh_CN.qm"));
        m_qtMultimedia.load(folder + QStringLiteral("/qtmultimedia_zh_CN.qm"));
    }
    QCoreApplication::installTranslator(&m_client);
    QCoreApplication::installTranslator(&m_qt);
    QCoreApplication::installTranslator(&m_qtMultimedia);
}
