#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QWidget;

// Answers every modal window that comes up while it lives, by class name:
// clicks the named button once the window is the active modal one, or
// leaves it alone when the name is empty (a download dialog that finishes
// by itself). A window of a class it has no answer for is closed, so a test
// fails instead of hanging. Records every modal window as it is shown, with
// the texts it shows, and can save a picture of each.
class ModalScript : public QObject
{
    Q_OBJECT

public:
    explicit ModalScript(QMap<QString, QString> answers, QObject *parent = nullptr);
    ~ModalScript() override;

    // Saves "<folder>/<prefix><class name>.png" of each window when it shows.
    void saveScreenshots(const QString &folder, const QString &prefix);

    // Class names in the order the windows were shown.
    QStringList seen() const { return m_seen; }
    // The texts of every window of that class, one entry a window.
    QStringList texts(const QString &className) const { return m_texts.values(className); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void record(QWidget *modal);
    void answer();

    QMap<QString, QString> m_answers;
    QList<QPointer<QWidget>> m_recorded;
    QList<QPointer<QWidget>> m_answered;
    QStringList m_seen;
    QMultiMap<QString, QString> m_texts;
    QString m_screenshotFolder;
    QString m_screenshotPrefix;
    QTimer m_timer;
};
