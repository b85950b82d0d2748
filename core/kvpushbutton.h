#pragma once

#include <QIcon>
#include <QPushButton>

// An icon button with its caption painted under the icon. The icon shows
// its active picture while the mouse is over the button. Without an icon it
// is a plain push button and the caption is not shown.
class KvPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit KvPushButton(QWidget *parent = nullptr);

    void SetButtonText(const QString &caption);
    QString buttonText() const { return m_caption; }

    // Which picture of the icon is drawn.
    static QIcon::Mode iconMode(bool enabled, bool hover);
    static QIcon::State iconState(bool checked, bool hover);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hover = false;
    QString m_caption;
};
