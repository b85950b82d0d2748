#include "kvmessagebox.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KvMessageBox::KvMessageBox(QWidget *parent)
    : KvDialog(parent)
    , m_titleLabel(titleLabel())
    , m_messageLabel(new QLabel(container()))
    , m_buttonRow(new QHBoxLayout)
{
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    auto *layout = new QVBoxLayout(container());
    layout->setContentsMargins(5, 20, 5, 2);
    layout->addWidget(m_messageLabel);
    m_buttonRow->setContentsMargins(5, 5, 5, 10);
    layout->addLayout(m_buttonRow);
}

void KvMessageBox::setTexts(const QString &title, const QString &text)
{
    m_titleLabel->setText(title);
    m_messageLabel->setText(text);
}

void KvMessageBox::addButtons(QMessageBox::StandardButtons buttons, const QString &okText)
{
    if (buttons & QMessageBox::Ok) {
        QPushButton *ok = createOkButton();
        if (!okText.isNull())
            ok->setText(okText);
        m_buttonRow->addStretch();
        m_buttonRow->addWidget(ok);
    }
    if (buttons & QMessageBox::Cancel) {
        m_buttonRow->addStretch();
        m_buttonRow->addWidget(createCancelButton());
        m_buttonRow->addStretch();
    }
}

int KvMessageBox::run()
{
    return exec() == QDialog::Accepted ? QMessageBox::Ok : QMessageBox::Cancel;
}

int KvMessageBox::showMessage(QWidget *parent, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton)
{
    qWarning() << title << "message:" << text;
    KvMessageBox box(parent);
    box.setTexts(title, text);
    box.m_messageLabel->setOpenExternalLinks(true);
    box.addButtons(buttons);
    box.activateWindow();
    box.raise();
    return box.run();
}

int KvMessageBox::showMessageBox(QWidget *parent, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton)
{
    return showMessage(parent, title, text, buttons, defaultButton);
}

int KvMessageBox::execMessage(QWidget *parent, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons)
{
    return execMessageOkText(parent, title, text, QString(), buttons);
}

int KvMessageBox::execMessageOkText(QWidget *parent, const QString &title, const QString &text,
                                    const QString &okText, QMessageBox::StandardButtons buttons)
{
    KvMessageBox box(parent);
    box.setTexts(title, text);
    box.addButtons(buttons, okText);
    return box.run();
}

int KvMessageBox::confirmMessage(QWidget *parent, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons)
{
    return execMessage(parent, title, text, buttons);
}
