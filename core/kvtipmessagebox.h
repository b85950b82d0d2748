#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A small notice box with a title, a message and OK/Cancel buttons.
// Placeholder until the shared widgets land.
class KvTipMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit KvTipMessageBox(QWidget *parent = nullptr);

    void setMessage(const QString &title, const QString &message, const QString &okCaption,
                    bool showCancel);

private:
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
