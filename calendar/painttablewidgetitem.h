#pragma once

#include <QItemDelegate>

class QTableWidget;

// Paints the day cells of the month grid from their text, three flags, the
// selection and the mouse position, and repaints the grid as the mouse
// moves over it so that the hover look follows the pointer.
class PaintTableWidgetItem : public QItemDelegate
{
    Q_OBJECT

public:
    // Boolean item data roles of the grid's cells.
    enum Role {
        TodayRole = 500,
        LessonRole = 501,     // the day has a lesson that can be entered
        OtherMonthRole = 502, // the cell belongs to the previous or next month
    };

    explicit PaintTableWidgetItem(QObject *parent = nullptr);

    // Drawn in today's cell while another day is selected.
    void SetTodayText(const QString &text) { m_todayText = text; }
    QString todayText() const { return m_todayText; }
    // The grid to paint; its viewport is repainted on mouse moves once the
    // delegate watches the grid (WatchTable).
    void SetTable(QTableWidget *table) { m_table = table; }
    void WatchTable();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool isHovered(const QRect &cell) const;

    QString m_todayText;
    QTableWidget *m_table = nullptr;
};
