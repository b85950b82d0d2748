#pragma once

#include "kvdialog.h"

class QMovie;
class QVBoxLayout;

// A title-and-text question in the dialog frame. The plain form has OK and
// Cancel; the loading form shows a spinning picture and one "back to login"
// button that accepts, and has no close button. No key closes either form:
// only a click answers it.
class KvConfirmDialog : public KvDialog
{
    Q_OBJECT

public:
    KvConfirmDialog(const QString &title, const QString &text, QWidget *parent = nullptr);
    // The loading form. With passKeys, keys the dialog does not swallow go on
    // to the parent instead of to the dialog's own key handling.
    KvConfirmDialog(const QString &title, const QString &text, QWidget *parent, bool passKeys);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *addContent(const QString &title, const QString &text);

    bool m_passKeys = false;
    QMovie *m_movie = nullptr;
};
