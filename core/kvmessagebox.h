#pragma once

#include "kvdialog.h"

#include <QMessageBox>

class QHBoxLayout;

// The program's message box, used in place of the platform one. The text is
// shown as plain text. Each static function runs a box modally and returns
// QMessageBox::Ok (0x400) when it was accepted, else QMessageBox::Cancel
// (0x400000). The flag Ok adds an OK button, Cancel a Cancel button; a box
// with neither closes only through the title row's close button.
class KvMessageBox : public KvDialog
{
    Q_OBJECT

public:
    // Logs the title and text as a warning and raises the box. The default
    // button is not used.
    static int showMessage(QWidget *parent, const QString &title, const QString &text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // showMessage for a box that opens by itself (from a timer, a reply, the
    // channel), not at the teacher's click: only a click answers it, as the
    // keys typed meanwhile were meant for another window.
    static int showNotice(QWidget *parent, const QString &title, const QString &text,
                          QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static int showMessageBox(QWidget *parent, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static int execMessage(QWidget *parent, const QString &title, const QString &text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static int execMessageOkText(QWidget *parent, const QString &title, const QString &text, const QString &okText,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static int confirmMessage(QWidget *parent, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel);

private:
    explicit KvMessageBox(QWidget *parent);

    void setTexts(const QString &title, const QString &text);
    void addButtons(QMessageBox::StandardButtons buttons, const QString &okText = QString());
    int run();
    static int runMessage(QWidget *parent, const QString &title, const QString &text,
                          QMessageBox::StandardButtons buttons, bool byItself);

    QLabel *m_titleLabel;
    QLabel *m_messageLabel;
    QHBoxLayout *m_buttonRow;
};
