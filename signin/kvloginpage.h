#pragma once

#include <QDialog>

class QLineEdit;

// The sign-in dialog. Placeholder until sign-in lands: it takes an account
// name and accepts.
class KvLoginPage : public QDialog
{
    Q_OBJECT

public:
    explicit KvLoginPage(const QString &text, QWidget *parent = nullptr);

    QString GetUserName() const;

private:
    QLineEdit *m_account;
};
