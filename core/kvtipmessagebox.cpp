#include "kvtipmessagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KvTipMessageBox::KvTipMessageBox(QWidget *parent)
    : QDialog(parent)
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_ok(new QPushButton(this))
    , m_cancel(new QPushButton(tr("cancel"), this))
{
    setObjectName(QStringLiteral("KvTipMessageBox"));
    setFixedSize(352, 212);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_message, 1, Qt::AlignCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMessage(tr("tip"), tr("Caching cleanup is completed and restarted to take effect."), tr("restart now"), true);
}

void KvTipMessageBox::setMessage(const QString &title, const QString &message,
                                 const QString &okCaption, bool showCancel)
{
    setWindowTitle(title);
    m_title->setText(title);
    m_message->setText(message);
    m_ok->setText(okCaption);
    m_cancel->setVisible(showCancel);
}
