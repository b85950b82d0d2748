#include "kvbasicframe.h"

#include "calendar/kvcourselist.h"
#include "core/kvconfirmdialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

KvBasicFrame *g_instance = nullptr;

} // namespace

KvBasicFrame::KvBasicFrame(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_courseList(new KvCourseList(QStringLiteral("mobile"), QCoreApplication::applicationVersion()))
{
    g_instance = this;
    setWindowTitle(QStringLiteral("Orbel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    connect(this, &KvBasicFrame::toLivingTable, m_courseList, &KvCourseList::GotoLivingTable);
    m_pages->addWidget(m_courseList);
    m_pages->addWidget(new QLabel(tr("Live class"), m_pages));
}

KvBasicFrame::~KvBasicFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

KvBasicFrame *KvBasicFrame::instance()
{
    return g_instance;
}

void KvBasicFrame::GoToCourseList()
{
    qDebug() << "[KvBasicFrame] --GoToCourseList--";
    m_pages->setCurrentIndex(0);
    emit toLivingTable();
    qDebug() << "[KvBasicFrame] --toLivingTable end--";
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

bool KvBasicFrame::GoToClassRoom(LessonRecord record)
{
    qDebug() << "[KvBasicFrame] --GoToClassRoom--" << "planId:" << record.planId << "classId:" << record.classId
             << "courseId:" << record.courseId << "multiPlay:" << record.multiPlay;
    m_lastLesson = record;
    m_pages->setCurrentIndex(1);
    return true;
}

void KvBasicFrame::confirmRestart(bool relaunch)
{
    confirmClose(tr("Restart Effect"), tr("Now Restart ?"), relaunch);
}

void KvBasicFrame::confirmExit(bool relaunch)
{
    confirmClose(tr("Warm Tips"), tr("Now Exit ?"), relaunch);
}

void KvBasicFrame::confirmClose(const QString &title, const QString &text, bool relaunch)
{
    KvConfirmDialog dialog(title, text, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (relaunch) {
        // The application object releases the guard in its destructor, before
        // it announces its own destruction.
        const QString program = QCoreApplication::applicationFilePath();
        connect(QCoreApplication::instance(), &QObject::destroyed, [program] {
            QProcess::startDetached(program, {QFileInfo(program).absolutePath()});
        });
    }
    close();
}
