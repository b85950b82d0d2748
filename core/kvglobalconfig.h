#pragma once

#include <QObject>
#include <QVariant>

class QSettings;

// Settings that belong to the user rather than to the installation: the
// account history and the sign-in choices. A thin front of one QSettings in
// the platform's per-user store; its group and array position are shared
// state, so every begin must be ended before another caller uses the store.
class KvGlobalConfig : public QObject
{
    Q_OBJECT

public:
    static KvGlobalConfig *instance();

    void beginGroup(const QString &prefix);
    void endGroup();
    int beginReadArray(const QString &prefix);
    void beginWriteArray(const QString &prefix, int size = -1);
    void setArrayIndex(int index);
    void endArray();
    void setValue(const QString &key, const QVariant &value);
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;

    // Writes pending changes now; the file is kept readable by its owner only
    // because it holds remembered passwords.
    void sync();
    QString fileName() const;

private:
    KvGlobalConfig();
    ~KvGlobalConfig() override;

    QSettings *m_settings;
};
