#include "qtlogtextbrows.h"

#include "logredaction.h"

#include "kvlog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The viewer's message handler and what it serves; shared by every viewer.
struct ViewerRoute
{
    QMutex mutex;
    QPointer<QtLogTextBrows> viewer;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

ViewerRoute &route()
{
    static ViewerRoute r;
    return r;
}

} // namespace

QtLogTextBrows::QtLogTextBrows(QWidget *parent)
    : QWidget(parent)
    , m_browser(new QTextBrowser(this))
{
    auto *clear = new QPushButton(QStringLiteral("clear"), this);
    connect(clear, &QPushButton::clicked, m_browser, &QTextBrowser::clear);

    auto *levels = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    const QStringList names = {QStringLiteral("error"), QStringLiteral("warning"), QStringLiteral("info"),
                               QStringLiteral("debug")};
    for (const QString &name : names) {
        auto *box = new QCheckBox(name, this);
        box->setChecked(name == QLatin1String("info"));
        group->addButton(box);
        levels->addWidget(box);
    }
    connect(group, QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled), this,
            &QtLogTextBrows::OnButtonToggled);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(clear);
    layout->addLayout(levels);

    // Queued even from the GUI thread: a direct append runs inside the
    // handler, and a line logged during it (by the browser, or by a slot on
    // its change) would arrive while the handler still runs. Qt hands such a
    // line to no handler, so the log file and the viewer would lose it.
    connect(this, &QtLogTextBrows::msg, m_browser, &QTextBrowser::append, Qt::QueuedConnection);

    setAttribute(Qt::WA_DeleteOnClose);
    ViewerRoute &r = route();
    QMutexLocker locker(&r.mutex);
    r.viewer = this;
    if (!r.installed) {
        r.installed = true;
        r.previous = qInstallMessageHandler(&QtLogTextBrows::messageHandler);
    }
}

QtLogTextBrows::~QtLogTextBrows()
{
    ViewerRoute &r = route();
    QMutexLocker locker(&r.mutex);
    if (r.viewer == this)
        r.viewer = nullptr;
}

QtLogTextBrows *QtLogTextBrows::showLogWindow()
{
    // The one already open is given back: a second viewer would take the
    // lines over, and the first would stay open showing a log that has
    // silently stopped.
    ViewerRoute &r = route();
    QMutexLocker locker(&r.mutex);
    QPointer<QtLogTextBrows> current = r.viewer;
    locker.unlock();
    QtLogTextBrows *viewer = current ? current.data() : new QtLogTextBrows;
    viewer->show();
    return viewer;
}

QtLogTextBrows *QtLogTextBrows::openViewer()
{
    ViewerRoute &r = route();
    QMutexLocker locker(&r.mutex);
    return r.viewer.data();
}

void QtLogTextBrows::OnButtonToggled(QAbstractButton *button, bool checked)
{
    if (!checked)
        return;
    const QString name = button->text();
    if (name == QLatin1String("error"))
        m_level = Error;
    else if (name == QLatin1String("warning"))
        m_level = Warning;
    else if (name == QLatin1String("info"))
        m_level = Info;
    else if (name == QLatin1String("debug"))
        m_level = Debug;
}

bool QtLogTextBrows::accepts(int level, QtMsgType type)
{
    switch (level) {
    case Debug:
        return type == QtDebugMsg;
    case Info:
        return type == QtDebugMsg || type == QtWarningMsg;
    case Warning:
        return type == QtWarningMsg;
    case Error:
        return type == QtCriticalMsg;
    default:
        return false;
    }
}

QString QtLogTextBrows::formatLine(QtMsgType type, const QString &text)
{
    return QStringLiteral("%1:%2").arg(KvLog::levelWord(type), text);
}

void QtLogTextBrows::messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    ViewerRoute &r = route();
    QMutexLocker locker(&r.mutex);
    const QtMessageHandler previous = r.previous;
    locker.unlock();
    // The replaced handler (the log file) first, outside our lock: it has its own.
    if (previous)
        previous(type, context, text);
    locker.relock();
    if (r.viewer)
        r.viewer->handleMessage(type, text);
}

void QtLogTextBrows::handleMessage(QtMsgType type, const QString &text)
{
    if (accepts(m_level, type))
        emit msg(formatLine(type, LogRedaction::redact(text)));
}
