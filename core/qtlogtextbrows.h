#pragma once

#include <QWidget>

#include <atomic>

class QAbstractButton;
class QTextBrowser;

// A window that shows the program's log messages live, filtered by a level
// chosen with four check boxes. Opening one routes Qt's messages through it
// for the rest of the process, while every message still goes on to the
// handler it replaced, so the log file misses nothing.
class QtLogTextBrows : public QWidget
{
    Q_OBJECT

public:
    enum Level { Error = 100, Warning = 200, Info = 300, Debug = 400 };

    explicit QtLogTextBrows(QWidget *parent = nullptr);
    ~QtLogTextBrows() override;

    // Creates a viewer without parent, shows it and returns it; while a
    // viewer is open, that one is shown and returned instead.
    static QtLogTextBrows *showLogWindow();
    // The viewer that is open now, if any.
    static QtLogTextBrows *openViewer();

    int level() const { return m_level; }
    // Whether a message of `type` is shown at `level`.
    static bool accepts(int level, QtMsgType type);
    // "Warning:<text>" and the like.
    static QString formatLine(QtMsgType type, const QString &text);

signals:
    void msg(const QString &str);

public slots:
    void OnButtonToggled(QAbstractButton *button, bool checked);

private:
    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
    void handleMessage(QtMsgType type, const QString &text);

    std::atomic<int> m_level{Info}; // read by the handler in any thread
    QTextBrowser *m_browser;
};
