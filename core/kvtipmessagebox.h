#pragma once

#include <QDialog>
#include <QPoint>

#include <memory>

namespace Ui {
class KvTipMessageBox;
}

// A fixed-size frameless notice: title row, centred message, an optional
// link line and OK/Cancel. OK accepts, Cancel and the close button reject,
// Escape does nothing. The window is dragged by its title row only.
class KvTipMessageBox : public QDialog
{
    Q_OBJECT

public:
    // An always-on-top tool window with the texts of the cache-cleanup notice.
    explicit KvTipMessageBox(QWidget *parent = nullptr);
    // A plain frameless dialog; keepTexts keeps the form's own texts.
    explicit KvTipMessageBox(bool keepTexts, QWidget *parent = nullptr);
    ~KvTipMessageBox() override;

    void setMessage(const QString &title, const QString &message, const QString &okCaption, bool showCancel);
    // As setMessage, plus a link line that opens `url` in the browser.
    void updateMsg(const QString &title, const QString &message, const QString &okCaption, const QString &url,
                   bool showCancel);

    // Only web pages are opened from a link line.
    static bool isOpenableLink(const QUrl &url);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_pushButtonClose_clicked();
    void on_btnCancel_clicked();
    void on_btnOk_clicked();
    void on_labelUrl_linkActivated(const QString &link);

private:
    void setUp(Qt::WindowFlags flags, bool keepTexts);

    std::unique_ptr<Ui::KvTipMessageBox> ui;
    QPoint m_dragStart;
    bool m_dragging = false;
};
