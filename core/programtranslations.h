#pragma once

#include <QString>
#include <QTranslator>

// The program's Chinese texts: its own catalogue "OrbelClient.qm" and Qt's
// "qt_zh_CN.qm" (the standard buttons and dialogs), both beside the program.
// Installed for as long as the object lives.
class ProgramTranslations
{
public:
    ProgramTranslations() = default;
    ~ProgramTranslations();
    ProgramTranslations(const ProgramTranslations &) = delete;
    ProgramTranslations &operator=(const ProgramTranslations &) = delete;

    // Loads both catalogues from `folder` and installs what loaded.
    void install(const QString &folder);

private:
    QTranslator m_client;
    QTranslator m_qt;
    QTranslator m_qtMultimedia;
};
