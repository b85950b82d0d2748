#pragma once

#include "courseofteacherinfodata.h"
#include "obstextedit.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QVector>
#include <QWidget>

#include <memory>

class Form;
class PaintTableWidgetItem;
class QPushButton;
class QTableWidgetItem;

namespace Ui {
class Widget;
}

// The month calendar of the teacher's lessons: the month chooser and the
// selected day's panel, the Monday-first grid of days with lesson marks, and
// the lesson cards of the selected day.
class Widget : public QWidget
{
    Q_OBJECT

public:
    // The first month offered; the list runs to a year past today's month.
    static const QDate FirstMonth;

    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    CourseOfTeacherInfoData *GetCourseData() { return &m_data; }
    // The month shown: day 1 of the chooser's current entry.
    QDate shownMonth() const;
    QString selectedDay() const { return m_selectedDay; }

public slots:
    void CurrentTextChanged();
    void ClickItemSetTextEditAndTableWidget();
    bool SearchDayFromTableWidget(int iDay, int &row, int &column);
    void ClickItemChanged();
    void RepaintTable();
    void SetComboBoxBackToday(ClickBackToday &backToTodayInfo);
    void SetComboBoxNextText();
    void SetComboBoxPreText();
    void DataFinished();
    void SetComboBoxNextTextAndUpdateData();
    void SetComboBoxPreTextAndUpdateData();

private:
    void setupGrid();
    void FillMonthCombo();
    void InitCalendar();
    void SelectCurrentMonth();
    void FillMonthGrid(const QDate &date);
    void SetTextEditDate(const QDate &date);
    void UpdateMonthData(const QDate &date);
    void ShowDayLessons(int day);
    bool IsOtherMonthCellSelected() const;
    bool DayHasMultiPlay(int day) const;
    // Hands a picture that has come to the cards of the day that wait for it.
    void pictureLoaded(const QUrl &url);
    // Whether the chooser has an entry one on (+1) or back (-1) from the current one.
    bool hasMonthEntry(int step) const;
    // Moves the chooser one entry on (+1) or back (-1).
    void stepMonth(int step);
    // Shows the selected day of the month just filled into the grid in the header.
    void showSelectedDayInHeader(const QDate &month);
    // The cell of the selected day in the shown month, or null.
    QTableWidgetItem *selectedDayCell();
    void selectOnly(QTableWidgetItem *cell);

    Ui::Widget *ui;
    QString m_selectedDay;
    std::unique_ptr<PaintTableWidgetItem> m_delegate;
    CourseOfTeacherInfoData m_data;
    QPushButton *m_pushButtonLeft = nullptr;
    QPushButton *m_pushButtonRight = nullptr;
    // The shown day's cards still without their picture, by its address.
    QHash<QUrl, QVector<QPointer<Form>>> m_cardsAwaitingPicture;
};
