#pragma once

#include <QObject>
#include <QPointer>

class QToolButton;
class QWidget;

// Copies the web address of the current class to the clipboard and says so
// next to the button that asked. The address comes from the server; a
// request already running makes a second click do nothing.
class ClassLinkCopier : public QObject
{
    Q_OBJECT

public:
    // `window`: the main window, over which a failure is shown.
    explicit ClassLinkCopier(QWidget *window, QObject *parent = nullptr);

    // The click of `button` (the live-class page's link button or the share
    // tool bar's).
    void copyLink(QToolButton *button);

    // "<base>/course.plan.play/<plan>", the base trimmed and a plain http
    // address made https.
    static QString classLink(const QString &base, int planId);
    // The "copied" toast for a second, above the button when its "aboveTip"
    // is true, else below it.
    static void copyLinkTips(QToolButton *button);

signals:
    void linkCopied(const QString &link);

private:
    QPointer<QWidget> m_window;
};
