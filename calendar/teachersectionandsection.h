#pragma once

#include <QJsonObject>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

class CoursePan;
class CourseSectionData;
class CustomPortlets;
class LabelLivingCourse;
class LivingCourseTableWidget;
class PushButtonLivingCourse;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class StudentInfoData;
class WidgetContainerLivingCourse;

// The detail page of one course: the course's card again, one tab per
// class, and for the chosen class either its sections, with the way into a
// live class, or its students page by page.
class TeacherSectionAndSection : public QWidget
{
    Q_OBJECT

public:
    enum Mode { SectionsMode = 0, StudentsMode = 1 };
    // Classes that get a tab.
    static constexpr int MaxClassTabs = 6;

    explicit TeacherSectionAndSection(QWidget *parent = nullptr);
    ~TeacherSectionAndSection() override;

    // Takes the course of a card; the card itself may go with the next list page.
    void SetCourse(CoursePan *card);
    QJsonObject course() const { return m_course; }
    int mode() const { return m_mode; }
    int classId() const { return m_classId; }
    int tabsWidth() const { return m_tabsWidth; }
    QButtonGroup *classTabs() const { return m_tabs; }
    CustomPortlets *studentBar() const { return m_bar; }
    CourseSectionData *sectionData() const { return m_sectionData; }
    StudentInfoData *studentData() const { return m_studentData; }

    // Fills one row of the section table and of the student table.
    void AddSectionRow(const QJsonObject &section, int row, const QDate &today = QDate::currentDate());
    void AddStudentRow(const QJsonObject &student, int row);

signals:
    void emitclickbackcourselist();
    void emitreceivedata();

public slots:
    void ResetCoursePan();
    void ClickBackCourseList();
    void ClickStudentList();
    void ClickSectionList();
    void WentToClassRoom(int planId);
    void FinishLoadPicture(const QUrl &url);
    void ClickButtonGroup(int index);

private:
    struct Ticket
    {
        int courseId = 0;
        int classId = 0;
        int page = 0;
        bool operator==(const Ticket &other) const
        {
            return courseId == other.courseId && classId == other.classId && page == other.page;
        }
    };

    void buildForm();
    QWidget *buildHeader();
    void AddClassTab(const QJsonObject &schoolClass, int index);
    void clearClassTabs();
    void refreshByMode();
    void requestSections();
    void requestStudents();
    void finishSections(bool stored);
    void finishStudents(bool stored);
    void writeStudentHeader();
    Ticket currentTicket(bool withPage) const;
    int courseId() const;

    QJsonObject m_course;
    QPixmap m_picture;
    QUrl m_pictureUrl;
    StudentInfoData *m_studentData;
    CourseSectionData *m_sectionData;
    QButtonGroup *m_tabs;
    int m_mode = SectionsMode;
    int m_classId = 0;
    CustomPortlets *m_bar = nullptr;
    int m_tabsWidth = 0;

    PushButtonLivingCourse *m_back = nullptr;
    LabelLivingCourse *m_pictureLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_subnameLabel = nullptr;
    WidgetContainerLivingCourse *m_tabContainer = nullptr;
    QPushButton *m_sectionsButton = nullptr;
    QPushButton *m_studentsButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_sectionPage = nullptr;
    QWidget *m_studentPage = nullptr;
    LivingCourseTableWidget *m_sectionTable = nullptr;
    QTableWidget *m_studentTable = nullptr;
    Ticket m_sectionTicket;
    Ticket m_studentTicket;
};
