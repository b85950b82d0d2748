#include "kvbasicframe.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

KvBasicFrame::KvBasicFrame(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("Orbel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    m_pages->addWidget(new QLabel(tr("Course list"), m_pages));
    m_pages->addWidget(new QLabel(tr("Live class"), m_pages));
}

void KvBasicFrame::GoToCourseList()
{
    qDebug() << "[KvBasicFrame] --GoToCourseList--";
    m_pages->setCurrentIndex(0);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    qDebug() << "[KvBasicFrame] --toLivingTable end--";
}
