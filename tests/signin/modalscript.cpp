/*
 * Handles modal windows on two separate paths. An event filter on the application records a
 * window's class name and texts at its show event, while a 20 ms timer looks up the active modal
 * widget and clicks a button in it or closes it. Each path keeps its own list of windows it has
 * dealt with, so a window is recorded once and answered once. The timer also fires inside the
 * nested event loop of a blocking dialog, which lets a test get past exec().
 */
#include "modalscript.h"

#include "modalanswer.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QTextBrowser>
#include <QWidget>

namespace {

// A QPointer turns null when its widget is destroyed, so a new window at the address of a dead one
// does not match the old entry.
bool contains(const QList<QPointer<QWidget>> &list, const QWidget *widget)
{
    for (const QPointer<QWidget> &entry : list) {
        if (entry == widget)
            return true;
    }
    return false;
}

} // namespace

ModalScript::ModalScript(QMap<QString, QString> answers, QObject *parent)
    : QObject(parent)
    , m_answers(std::move(answers))
{
    // Seen as they are shown: a window may be gone before any poll sees it.
    qApp->installEventFilter(this);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::answer);
    m_timer.start(20);
}

ModalScript::~ModalScript()
{
    qApp->removeEventFilter(this);
}

void ModalScript::saveScreenshots(const QString &folder, const QString &prefix)
{
    // Saving a picture does not create folders, so the folder has to exist before the first window
    // shows.
    QDir().mkpath(folder);
    m_screenshotFolder = folder;
    m_screenshotPrefix = prefix;
}

bool ModalScript::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of all widgets, children included, and a hidden window can be
    // shown again. These checks let through just the first show of a modal window.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->isModal() && !contains(m_recorded, widget))
            record(widget);
    }
    return QObject::eventFilter(watched, event);
}

void ModalScript::record(QWidget *modal)
{
    m_recorded.append(modal);
    const QString className = QString::fromLatin1(modal->metaObject()->className());
    m_seen.append(className);
    QStringList texts;
    for (const QLabel *label : modal->findChildren<QLabel *>()) {
        // Without the invisible break opportunities of long words.
        if (!label->text().isEmpty())
            texts.append(QString(label->text()).remove(QChar(0x200B)));
    }
    for (const QTextBrowser *browser : modal->findChildren<QTextBrowser *>())
        texts.append(browser->toPlainText());
    // A QMultiMap keeps earlier entries on insert, so two windows of one class give two entries,
    // and values() returns the newest first.
    m_texts.insert(className, texts.join(QLatin1Char('\n')));
    if (!m_screenshotFolder.isEmpty()) {
        const QString path = QStringLiteral("%1/%2%3.png").arg(m_screenshotFolder, m_screenshotPrefix, className);
        // The window may be deleted before the zero timer fires, so the lambda holds a guarded
        // pointer and checks it.
        QPointer<QWidget> shown(modal);
        // Once it is laid out and painted.
        QTimer::singleShot(0, this, [shown, path] {
            if (shown)
                shown->grab().save(path);
        });
    }
}

void ModalScript::answer()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || contains(m_answered, modal))
        return;
    // Marked before the click, because a click can open another dialog whose event loop runs
    // answer() again before this call returns.
    m_answered.append(modal);
    const QString className = QString::fromLatin1(modal->metaObject()->className());
    // value() would give an empty string for a missing class too, so contains() is what tells
    // "close it" from "leave it alone".
    if (!m_answers.contains(className)) {
        qWarning() << "ModalScript: no answer for" << className << "- closing it";
        modal->close();
        return;
    }
    const QString button = m_answers.value(className);
    if (!button.isEmpty() && !ModalAnswer::click(modal, button)) {
        qWarning() << "ModalScript: no visible button" << button << "in" << className << "- closing it";
        modal->close();
    }
}
