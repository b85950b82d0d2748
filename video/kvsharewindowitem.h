#pragma once

#include <QPixmap>
#include <QWidget>

namespace Ui {
class KvShareWindowItem;
}

// One entry of the window picker: the window's thumbnail and its name.
class KvShareWindowItem : public QWidget
{
    Q_OBJECT

public:
    explicit KvShareWindowItem(QWidget *parent = nullptr);
    ~KvShareWindowItem() override;

    void setHwnd(quint32 window) { m_window = window; }
    quint32 getHwnd() const { return m_window; }
    void setImage(const QPixmap &picture);
    // "A - B" is shown as "B - A"; the whole name is the tool tip, the label
    // elides it to the item's width.
    void setTitle(const QString &title);
    QString fullTitle() const { return m_fullTitle; }
    void setRepaintMark(int mark) { m_repaintMark = mark; }
    int getRepaintMark() const { return m_repaintMark; }
    void setSelected(bool selected);
    bool isSelected() const;

    static QString displayedTitle(const QString &title);

private:
    Ui::KvShareWindowItem *ui;
    quint32 m_window = 0;
    QString m_fullTitle;
    int m_repaintMark = -1;
};
