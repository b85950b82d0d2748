#include "kvloginpage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KvLoginPage::KvLoginPage(const QString &, QWidget *parent)
    : QDialog(parent)
    , m_account(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Orbel"));
    m_account->setObjectName(QStringLiteral("comboBoxAccount"));
    auto *button = new QPushButton(tr("Login"), this);
    button->setObjectName(QStringLiteral("pushButtonLogin"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_account);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
}

QString KvLoginPage::GetUserName() const
{
    return m_account->text();
}
