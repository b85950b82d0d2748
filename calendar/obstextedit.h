#pragma once

#include <QTextEdit>

// Passed with the back-to-today signal; set by every press on the panel.
using ClickBackToday = bool;

// The panel beside the month grid: the selected day's big number, its
// weekday, the number of its lessons and a back-to-today link.
class OBSTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit OBSTextEdit(QWidget *parent = nullptr);

    // Stores the number of lessons; the caller repaints.
    void SetCourseCount(const QString &count) { m_countText = count; }
    QString courseCount() const { return m_countText; }
    void SetCountSuffix(const QString &suffix) { m_countSuffix = suffix; }
    void SetWeekText(const QString &week) { m_weekText = week; }
    QString weekText() const { return m_weekText; }
    void SetDayText(const QString &day) { m_dayText = day; }
    QString dayText() const { return m_dayText; }

    // Where a press jumps back to today.
    QRect backTodayArea() const;

signals:
    // Connect directly: the value is passed by reference.
    void BackToToday(ClickBackToday &backToTodayInfo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_countText;
    QString m_countSuffix;
    QString m_weekText;
    QString m_dayText;
    ClickBackToday m_backToTodayInfo = false;
};
