#pragma once

#include <QObject>

// The update check after sign-in. Placeholder until self-update lands: the
// program is always up to date.
class UpgradeManager : public QObject
{
    Q_OBJECT

public:
    explicit UpgradeManager(const QString &userName, QObject *parent = nullptr);

    // Returns whether the program goes on.
    bool checkUpgrade();

private:
    QString m_userName;
};
