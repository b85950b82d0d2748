#include "kvsharewindow.h"

#include <QDebug>

KvShareWindow::KvShareWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    hide();
}

void KvShareWindow::loadWindowList(const QString &filter)
{
    qDebug() << "[KvShareWindow] loadWindowList:" << filter;
}

void KvShareWindow::onClassTitleName(const QString &title)
{
    m_classTitle = title;
}

void KvShareWindow::onExitClassRoom(bool exit)
{
    qDebug() << "[KvShareWindow] onExitClassRoom:" << exit;
}
