#include "kvstartpage.h"

#include <QLabel>
#include <QVBoxLayout>

KvStartPage::KvStartPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KvStartPage"));
    setFixedSize(600, 418);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Orbel正在努力加载中,请耐心等待..."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
