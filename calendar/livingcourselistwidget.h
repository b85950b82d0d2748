#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class ComboBoxLivingCourse;
class CourseData;
class CoursePan;
class LineEditLivingCourse;
class PageButtons;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// One page of the teacher's courses as cards, two to a row, with the
// number of courses of each kind, kind filters, sort orders, a class status
// choice, a search line and numbered page buttons. Every change asks the
// server for the page again.
class LivingCourseListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LivingCourseListWidget(QWidget *parent = nullptr);
    ~LivingCourseListWidget() override;

    CourseData *courseData() const { return m_data; }
    QList<CoursePan *> cards() const { return m_cards; }
    int currentPage() const { return m_page; }
    int totalPage() const { return m_totalPage; }
    int totalSize() const { return m_totalSize; }
    QString keywords() const { return m_keywords; }
    PageButtons *pageButtons() const { return m_pageButtons.get(); }

    // Asks for the page the filters describe; the grid is refilled from the reply.
    void RequestCourseList();
    // -1 shows all five page buttons, 0 to 4 hides those after that one, -2 hides all.
    void ShowPageButtons(int n);

signals:
    void emitreceivedata();

public slots:
    void FreshGroupButton();
    void EmitPushButtonIndex(int index);
    void ClickPushButtonPre();
    void ClickPushButtonNext();
    void ClickDefaultSort();
    void ClickStudentNumMost();
    void ClickRecentCourse();
    void ClickAllCourse();
    void ClickLivingCourse();
    void ClickRecordCourse();
    void ClickOfflineCourse();
    void ClickSearch();
    void ClickLineEditClose(const QString &text);
    void ResetPageSwitchButtonIsvisiable();
    void ClassStausChanged();
    void hideSearch();

private:
    // What a request asked for: a reply is shown only while the page still
    // asks for the same.
    struct Ticket
    {
        int page = 1;
        int type = 0;
        int sort = 0;
        int status = 0;
        QString keywords;
        bool operator==(const Ticket &other) const
        {
            return page == other.page && type == other.type && sort == other.sort && status == other.status
                && keywords == other.keywords;
        }
    };

    Ticket currentTicket() const;
    void buildForm();
    QWidget *buildCounts();
    QWidget *buildFilters();
    void showKind(int type);
    void clearKeywords();
    void setSort(int sort);
    void finishRequest(bool stored);
    void clearGrid();
    void fillGrid();

    int m_page = 1;
    CourseData *m_data;
    QList<CoursePan *> m_cards;
    int m_type = 0;
    int m_sort = 1000;
    int m_status = 0;
    int m_totalPage = 0;
    int m_totalSize = 0;
    QString m_keywords;
    QStringList m_kindCaptions;

    QList<QLabel *> m_countLabels;
    QList<QPushButton *> m_kindButtons;
    QList<QPushButton *> m_sortButtons;
    ComboBoxLivingCourse *m_statusBox = nullptr;
    QWidget *m_searchWidget = nullptr;
    LineEditLivingCourse *m_searchLine = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_gridWidget = nullptr;
    QGridLayout *m_grid = nullptr;
    std::unique_ptr<PageButtons> m_pageButtons;
};
