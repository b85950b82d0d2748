/*
 * Shows one course in detail and loads, for the class chosen by tab, either its sections or one
 * page of its students. A caller hands over a card with SetCourse and then calls ResetCoursePan,
 * which fills the header, adds the class tabs and starts the first request. Tabs, the two view
 * switches and the page bar all end in requestSections or requestStudents, which read the shared
 * course, class and page state and stamp it into a ticket. A reply is written to its table only
 * while its ticket still matches the latest one. Clicking a section cell can lead on to
 * WentToClassRoom, which hands the lesson to CalendarServices.
 */
#include "teachersectionandsection.h"

#include "calendarservices.h"
#include "coursefields.h"
#include "coursepagestyle.h"
#include "coursepan.h"
#include "coursesectiondata.h"
#include "customportlets.h"
#include "labellivingcourse.h"
#include "livingcoursetablewidget.h"
#include "livingcoursetablewidgetitem.h"
#include "pushbuttonlivingcourse.h"
#include "studentinfodata.h"
#include "widgetcontainerlivingcourse.h"

#include "core/kvimagehelper.h"
#include "core/kvwaitingmask.h"
#include "service/tzendpoints.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QSize kPictureSize(290, 173);

// The # selectors match the object names set in buildForm and buildHeader, and [role="switch"]
// matches a dynamic property. Renaming one of these in the code without changing it here drops the
// style silently.
const char *const kPageStyle =
    "TeacherSectionAndSection { background: #f5f6f8; }"
    "QWidget#widgetHeader, QWidget#widgetBody { background: #ffffff; border-radius: 6px; }"
    "QLabel#labelPicture { background: #eef0f3; border-radius: 4px; }"
    "QLabel#labelSubname { background: #fff1e8; color: #fe8135; border: 1px solid #ffd2b8;"
    " border-radius: 4px; font-size: 12px; }"
    "PushButtonLivingCourse#pushButtonBack { color: #666666; font-size: 14px; }"
    "QPushButton[role=\"switch\"] { border: none; padding: 6px 14px; color: #666666; font-size: 14px;"
    " background: transparent; }"
    "QPushButton[role=\"switch\"]:checked { color: #fe8135; border-bottom: 2px solid #fe8135; }"
    "QTableWidget { border: 1px solid #eeeeee; gridline-color: #eeeeee; color: #333333; font-size: 13px; }"
    "QHeaderView::section { background: #f0f0f0; color: #666666; border: none; padding: 6px; }";

// %1 takes the title and %2 whatever follows it. ResetCoursePan fills both with one two-argument
// arg() call, which replaces them in a single pass, so a course name that itself contains "%2"
// stays as it is.
QString greyLineTitle()
{
    return QStringLiteral("<p><span style = \" font-size:14pt; font-family:'Microsoft YaHei';font-weight:600;"
                          "color:#333333;\">%1</span></p>%2");
}

// The caller owns the returned item until setItem hands it to a table. Item can be a subclass,
// which AddSectionRow uses for the cell that reacts to clicks.
template<typename Item = QTableWidgetItem>
Item *centredItem(const QString &text)
{
    auto *item = new Item(text);
    item->setTextAlignment(Qt::AlignCenter);
    // Enabled is the only flag kept: the cell can be neither selected nor edited, yet the table
    // still emits itemClicked for it, which the section table depends on.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

template<typename Item = QTableWidgetItem>
Item *centredItem(const QString &text, const QColor &color)
{
    Item *item = centredItem<Item>(text);
    item->setForeground(color);
    return item;
}

const QColor kDarkGrey(0x33, 0x33, 0x33);

// Look and behaviour shared by both tables. The columns always split the full width evenly, so no
// column width is set elsewhere.
void setUpTable(QTableWidget *table)
{
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(40);
}

} // namespace

// The data objects and the tab group are children of the page and go with it, which is why the
// destructor has nothing to delete.
TeacherSectionAndSection::TeacherSectionAndSection(QWidget *parent)
    : QWidget(parent)
    , m_studentData(new StudentInfoData(this))
    , m_sectionData(new CourseSectionData(this))
    , m_tabs(new QButtonGroup(this))
{
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the page colour in kPageStyle would have no effect. The header and body widgets set it for
    // the same reason.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kPageStyle) + CoursePageStyle::scrollBars());
    m_tabs->setExclusive(true);
    buildForm();
    // idClicked comes from clicks only, not from setChecked, so ResetCoursePan can check the first
    // tab without starting an extra request.
    connect(m_tabs, &QButtonGroup::idClicked, this, &TeacherSectionAndSection::ClickButtonGroup);
}

TeacherSectionAndSection::~TeacherSectionAndSection() = default;

// Builds the fixed widgets once. The class tabs are missing here because they depend on the course
// and are added by ResetCoursePan.
void TeacherSectionAndSection::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 16);
    layout->setSpacing(12);

    layout->addWidget(buildHeader());

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widgetBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 12);
    bodyLayout->setSpacing(10);

    m_tabContainer = new WidgetContainerLivingCourse(body);
    m_tabContainer->setObjectName(QStringLiteral("widgetClassTabs"));
    bodyLayout->addWidget(m_tabContainer);

    auto *switchRow = new QHBoxLayout;
    // A button group is exclusive by default, so checking one switch unchecks the other;
    // refreshByMode relies on this and only ever checks.
    auto *switches = new QButtonGroup(body);
    m_sectionsButton = new QPushButton(tr("Sections"), body);
    m_sectionsButton->setObjectName(QStringLiteral("pushButtonSections"));
    m_studentsButton = new QPushButton(tr("Students"), body);
    m_studentsButton->setObjectName(QStringLiteral("pushButtonStudents"));
    for (QPushButton *button : {m_sectionsButton, m_studentsButton}) {
        button->setCheckable(true);
        button->setProperty("role", QStringLiteral("switch"));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        switches->addButton(button);
        switchRow->addWidget(button);
    }
    switchRow->addStretch(1);
    m_sectionsButton->setChecked(true);
    // Connected to clicked rather than toggled: refreshByMode also sets the checked state, and
    // with toggled that would request the same data a second time.
    connect(m_sectionsButton, &QPushButton::clicked, this, &TeacherSectionAndSection::ClickSectionList);
    connect(m_studentsButton, &QPushButton::clicked, this, &TeacherSectionAndSection::ClickStudentList);
    bodyLayout->addLayout(switchRow);

    m_stack = new QStackedWidget(body);
    m_stack->setObjectName(QStringLiteral("stackedWidgetDetail"));
    m_sectionPage = new QWidget(m_stack);
    m_sectionPage->setObjectName(QStringLiteral("pageSections"));
    auto *sectionLayout = new QVBoxLayout(m_sectionPage);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionTable = new LivingCourseTableWidget(m_sectionPage);
    m_sectionTable->setObjectName(QStringLiteral("tableWidgetSections"));
    setUpTable(m_sectionTable);
    m_sectionTable->setColumnCount(3);
    m_sectionTable->setHorizontalHeaderLabels({tr("Section"), tr("Content"), tr("Time")});
    sectionLayout->addWidget(m_sectionTable);
    // QTableWidgetItem is not a QObject, so qobject_cast cannot be used here. Cells of the first
    // two columns are plain items, fail the cast and ignore the click.
    connect(m_sectionTable, &QTableWidget::itemClicked, this, [](QTableWidgetItem *item) {
        if (auto *cell = dynamic_cast<LivingCourseTableWidgetItem *>(item))
            cell->activate();
    });

    m_studentPage = new QWidget(m_stack);
    m_studentPage->setObjectName(QStringLiteral("pageStudents"));
    auto *studentLayout = new QVBoxLayout(m_studentPage);
    studentLayout->setContentsMargins(0, 0, 0, 0);
    m_studentTable = new QTableWidget(m_studentPage);
    m_studentTable->setObjectName(QStringLiteral("tableWidgetStudents"));
    setUpTable(m_studentTable);
    // The first row carries the column names.
    m_studentTable->horizontalHeader()->hide();
    m_bar = new CustomPortlets(m_studentPage);
    m_bar->setObjectName(QStringLiteral("studentPortlets"));
    studentLayout->addWidget(m_studentTable, 1);
    studentLayout->addWidget(m_bar);
    // The bar holds the current page number; requestStudents reads it from there instead of
    // receiving it as an argument.
    connect(m_bar, &CustomPortlets::requestandshowdata, this, &TeacherSectionAndSection::requestStudents);

    m_stack->addWidget(m_sectionPage);
    m_stack->addWidget(m_studentPage);
    bodyLayout->addWidget(m_stack, 1);
    layout->addWidget(body, 1);
}

QWidget *TeacherSectionAndSection::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("widgetHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    // Maximum keeps the header from growing beyond its size hint, so spare height goes to the
    // body, which has the stretch in buildForm.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *outer = new QVBoxLayout(header);
    outer->setContentsMargins(16, 10, 16, 16);
    outer->setSpacing(8);
    m_back = new PushButtonLivingCourse(header);
    m_back->setObjectName(QStringLiteral("pushButtonBack"));
    m_back->setMode(PushButtonLivingCourse::BackMode);
    m_back->setText(tr("Back to the course list"));
    m_back->setFixedSize(200, 30);
    connect(m_back, &QPushButton::clicked, this, &TeacherSectionAndSection::ClickBackCourseList);
    outer->addWidget(m_back);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(24);
    outer->addLayout(layout);
    m_pictureLabel = new LabelLivingCourse(header);
    m_pictureLabel->setObjectName(QStringLiteral("labelPicture"));
    m_pictureLabel->setFixedSize(kPictureSize);
    layout->addWidget(m_pictureLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(8);
    m_infoLabel = new QLabel(header);
    m_infoLabel->setObjectName(QStringLiteral("labelCourseInfo"));
    m_infoLabel->setTextFormat(Qt::RichText);
    m_infoLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_subnameLabel = new QLabel(header);
    m_subnameLabel->setObjectName(QStringLiteral("labelSubname"));
    m_subnameLabel->setFixedHeight(22);
    text->addWidget(m_infoLabel);
    text->addWidget(m_subnameLabel);
    text->addStretch(1);
    layout->addLayout(text, 1);
    return header;
}

// Copies what it needs from the card and drops the old tabs. A null card leaves an empty course
// and no picture. The widgets and m_classId still belong to the previous course until
// ResetCoursePan runs.
void TeacherSectionAndSection::SetCourse(CoursePan *card)
{
    m_tabsWidth = 0;
    clearClassTabs();
    m_course = card ? card->course() : QJsonObject();
    m_picture = card ? card->picture() : QPixmap();
}

void TeacherSectionAndSection::clearClassTabs()
{
    // buttons() returns a copy of the list, so removing buttons inside the loop does not disturb
    // the iteration.
    for (QAbstractButton *tab : m_tabs->buttons()) {
        m_tabs->removeButton(tab);
        delete tab;
    }
    m_tabContainer->setTabsWidth(0);
}

// A value that toInt cannot convert gives 0, which WentToClassRoom refuses as a course id.
int TeacherSectionAndSection::courseId() const
{
    return CourseFields::GetCourseId(m_course).toInt();
}

// Call it after SetCourse: the tabs are only appended here, so a second call without SetCourse in
// between would add them again. The view mode is left alone, and a new course opens in the view
// used last.
void TeacherSectionAndSection::ResetCoursePan()
{
    CoursePan::showSubname(m_subnameLabel, CourseFields::GetSubname(m_course));
    m_pictureLabel->setMode(LabelLivingCourse::KindBadgeMode);
    m_pictureLabel->setKind(CourseFields::GetCourseType(m_course));
    // Set even when the card brought a picture, because FinishLoadPicture compares against it and
    // a late download for the previous course must not match.
    m_pictureUrl = CourseFields::GetCourseImg(m_course);
    if (m_picture.isNull()) {
        m_pictureLabel->clear();
        // Connected before the direct call below, so a picture that finishes later is still
        // noticed. UniqueConnection keeps one connection when several courses in a row are opened
        // without a picture.
        connect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, this,
                &TeacherSectionAndSection::FinishLoadPicture, Qt::UniqueConnection);
        // Tries at once, in case the picture can already be had; if it cannot, the call changes
        // nothing and the signal repeats it later.
        FinishLoadPicture(m_pictureUrl);
    } else {
        m_pictureLabel->setPixmap(m_picture.scaled(kPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Escaped as on the card: a "<" in the course name would hide the rest of it.
    m_infoLabel->setText(greyLineTitle().arg(CourseFields::GetCourseName(m_course).toHtmlEscaped(),
                                             CoursePan::classLines(m_course, tr("&nbsp;&nbsp;schedule"))));

    const QList<QJsonObject> classes = CourseFields::GetClassList(m_course);
    // The cast gives std::min two arguments of the same type. With 8 classes, the tabs get ids 0
    // to 5 and the last two classes have no tab.
    for (int i = 0; i < std::min(int(classes.size()), MaxClassTabs); ++i)
        AddClassTab(classes.at(i), i);
    // A course without classes asks for none of another course's.
    m_classId = 0;
    // A non-empty list means the loop above created id 0, so button(0) is not null. Checking it
    // emits no idClicked, hence the class id is stored by hand.
    if (!classes.isEmpty()) {
        m_tabs->button(0)->setChecked(true);
        m_classId = CourseFields::GetClassId(classes.first()).toInt();
    }
    // Has to come before refreshByMode, since requestStudents reads the page from the bar and
    // would otherwise ask for the page number left by the previous course.
    m_bar->setPage(1);
    refreshByMode();
}

// The index becomes the button id that ClickButtonGroup receives, while the class id travels on
// the tab itself.
void TeacherSectionAndSection::AddClassTab(const QJsonObject &schoolClass, int index)
{
    auto *tab = new PushButtonLivingCourse(m_tabContainer);
    tab->setMode(PushButtonLivingCourse::TabMode);
    tab->setCheckable(true);
    tab->setText(CourseFields::GetClassName(schoolClass));
    tab->setClassId(CourseFields::GetClassId(schoolClass).toInt());
    tab->setFixedHeight(35);
    // Measured with the font the tabs are drawn in, plus 60 pixels of room. A name 80 pixels wide
    // gives a tab of 140, and two such tabs bring m_tabsWidth to 280.
    tab->setFixedWidth(QFontMetrics(PushButtonLivingCourse::tabFont()).horizontalAdvance(tab->text()) + 60);
    m_tabs->addButton(tab, index);
    m_tabContainer->addTab(tab);
    m_tabsWidth += tab->width();
    m_tabContainer->setTabsWidth(m_tabsWidth);
}

// Runs both as a direct call from ResetCoursePan and as the slot for every picture the helper
// loads, so addresses other than this course's are ignored.
void TeacherSectionAndSection::FinishLoadPicture(const QUrl &url)
{
    if (url != m_pictureUrl)
        return;
    const QPixmap picture = KvImageHelper::GetUrlPixmap(url);
    // Nothing usable yet: the connection stays, and a later signal for the same address tries
    // again.
    if (picture.isNull())
        return;
    // Kept unscaled, so the next ResetCoursePan for this course takes the picture from here
    // instead of waiting again.
    m_picture = picture;
    m_pictureLabel->setPixmap(picture.scaled(kPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    disconnect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, this,
               &TeacherSectionAndSection::FinishLoadPicture);
}

void TeacherSectionAndSection::ClickButtonGroup(int index)
{
    // button() returns null for an id without a tab, and the class then stays as it was.
    auto *tab = qobject_cast<PushButtonLivingCourse *>(m_tabs->button(index));
    if (!tab)
        return;
    m_classId = tab->classId();
    refreshByMode();
}

// Brings stack, switch and data in line with m_mode. It serves the changes that do not come from
// the switches themselves: a new course or another class tab.
void TeacherSectionAndSection::refreshByMode()
{
    if (m_mode == SectionsMode) {
        m_stack->setCurrentWidget(m_sectionPage);
        m_sectionsButton->setChecked(true);
        requestSections();
    } else {
        m_stack->setCurrentWidget(m_studentPage);
        m_studentsButton->setChecked(true);
        requestStudents();
    }
}

void TeacherSectionAndSection::ClickBackCourseList()
{
    emit emitclickbackcourselist();
}

void TeacherSectionAndSection::ClickSectionList()
{
    m_mode = SectionsMode;
    // Each change of view starts the student list at its first page again, so coming back to the
    // students does not resume at the page left earlier.
    m_bar->setPage(1);
    requestSections();
    m_stack->setCurrentWidget(m_sectionPage);
}

void TeacherSectionAndSection::ClickStudentList()
{
    m_mode = StudentsMode;
    m_bar->setPage(1);
    requestStudents();
    m_stack->setCurrentWidget(m_studentPage);
}

// Names what a request is for. Sections have no pages and always carry 0; with the real page in
// it, paging through the students would make a section reply look outdated.
TeacherSectionAndSection::Ticket TeacherSectionAndSection::currentTicket(bool withPage) const
{
    return Ticket{courseId(), m_classId, withPage ? m_bar->page() : 0};
}

// Each call puts up its own mask and overwrites m_sectionTicket even if nothing is sent, and that
// is how a running request learns it is outdated. Say class 11 is loading in course 7 and class 12
// is clicked: the ticket becomes {7, 12, 0}, the reply for {7, 11, 0} no longer matches and the
// sections are asked for again. Going back to class 11 before the reply makes it match once more.
void TeacherSectionAndSection::requestSections()
{
    auto *mask = new KvWaitingMask(this);
    mask->Show();
    m_sectionData->courseId = courseId();
    m_sectionData->classId = m_classId;
    m_sectionData->lecturerId = GetUserDataUid().toInt();
    m_sectionTicket = currentTicket(false);
    // The mask is a child of the page and may be gone by the time the reply arrives; the QPointer
    // then reads as null.
    QPointer<KvWaitingMask> waiting(mask);
    const Ticket ticket = m_sectionTicket;
    const bool sent = m_sectionData->RequestData([this, waiting, ticket](bool stored) {
        if (waiting)
            waiting->deleteLater();
        // The page moved on to another course or class meanwhile: what came
        // is not what is shown, and the request of what is shown was held
        // back while this one ran.
        if (!(ticket == m_sectionTicket)) {
            // With the students in view nothing is repeated, because ClickSectionList makes a new
            // request anyway.
            if (m_mode == SectionsMode)
                requestSections();
            return;
        }
        finishSections(stored);
    });
    // The mask of a request that was not sent would otherwise stay over the page.
    if (!sent)
        delete mask;
}

void TeacherSectionAndSection::finishSections(bool stored)
{
    // clearContents keeps the column titles set in buildForm; clear() would remove them too.
    m_sectionTable->clearContents();
    m_sectionTable->setRowCount(0);
    if (!stored) {
        m_sectionTable->hide();
    } else {
        const QList<QJsonObject> sections = m_sectionData->GetDataList();
        m_bar->ShowPageButtons(-2);
        if (!sections.isEmpty()) {
            m_sectionTable->show();
            // Rows must exist before AddSectionRow runs, as QTableWidget ignores setItem for a
            // cell outside its current size.
            m_sectionTable->setRowCount(sections.size());
            m_sectionTable->setColumnCount(3);
            for (int row = 0; row < sections.size(); ++row)
                AddSectionRow(sections.at(row), row);
        }
    }
    // Lets the layouts catch up with the new table.
    resize(width(), height() + 1);
    // Undoes the extra pixel, because height() already includes it: a page 600 high goes to 601
    // and back to 600.
    resize(width(), height() - 1);
}

// The first two cells are plain text; the third shows the start time or, for some of the teacher's
// own sections, what can be done with the class. The date is a parameter so that a caller can fix
// which day counts as today.
void TeacherSectionAndSection::AddSectionRow(const QJsonObject &section, int row, const QDate &today)
{
    m_sectionTable->setItem(row, 0, centredItem(CourseFields::GetSectionName(section), kDarkGrey));
    m_sectionTable->setItem(row, 1, centredItem(CourseFields::GetSectionDesc(section), kDarkGrey));
    const QString start = CourseFields::GetStartTime(section).isEmpty() ? tr("notime")
                                                                        : CourseFields::GetStartTime(section);
    auto *state = centredItem<LivingCourseTableWidgetItem>(start);
    // Connected for every row, whether or not it ends up with a plan id; WentToClassRoom turns
    // away ids that are not positive.
    connect(state, &LivingCourseTableWidgetItem::wenttoclassroom, this, &TeacherSectionAndSection::WentToClassRoom);
    const bool ownSection = CourseFields::GetTeacherId(section) == GetUserDataUid().toInt();
    const int when = CourseFields::CompareStartDateWithToday(section, today);
    if (ownSection && CourseFields::GetCourseType(section) == 1 && (when == 0 || when == -1)) {
        // The teacher's own live section of today or before shows what its
        // class offers, not when it starts. One in no class state (status not
        // 1 to 3) offers nothing, so its cell stays empty: its start time, the
        // text of sections still to come, would pass it off as one of them.
        state->setText(QString());
        const int status = CourseFields::GetStatus(section);
        if (status == 1) {
            state->setText(tr("Entry"));
            // The roles carry what the text alone cannot: status 1 marks the cell as enterable, 2
            // and 3 as continuable, and both store the plan id. A cell that keeps its start time
            // gets none of them.
            state->setData(LivingCourseTableWidgetItem::EnterableRole, true);
            state->setData(LivingCourseTableWidgetItem::PlanIdRole, CourseFields::GetPlanId(section));
        } else if (status == 2 || status == 3) {
            // A class under way is taken up again; an ended one is looked back on.
            state->setText(status == 2 ? tr("Continue") : tr("Review"));
            state->setData(LivingCourseTableWidgetItem::ContinuableRole, true);
            state->setData(LivingCourseTableWidgetItem::PlanIdRole, CourseFields::GetPlanId(section));
        }
    }
    m_sectionTable->setItem(row, 2, state);
}

// Works like requestSections, but its ticket includes the page. If page 3 is chosen while page 2
// loads, the reply for page 2 is dropped and page 3 is requested when it arrives.
void TeacherSectionAndSection::requestStudents()
{
    auto *mask = new KvWaitingMask(this);
    mask->Show();
    m_studentData->page = m_bar->page();
    m_studentData->courseId = courseId();
    m_studentData->classId = m_classId;
    m_studentTicket = currentTicket(true);
    QPointer<KvWaitingMask> waiting(mask);
    const Ticket ticket = m_studentTicket;
    const bool sent = m_studentData->RequestData([this, waiting, ticket](bool stored) {
        if (waiting)
            waiting->deleteLater();
        if (!(ticket == m_studentTicket)) {
            if (m_mode == StudentsMode)
                requestStudents();
            return;
        }
        finishStudents(stored);
        // Emitted only for a reply that was put on the page, after the table is filled, and also
        // when the request failed and the table was emptied.
        emit emitreceivedata();
    });
    if (!sent)
        delete mask;
}

// A failed request leaves no rows, no columns and no pages. A successful one without students
// still shows the row of column names.
void TeacherSectionAndSection::finishStudents(bool stored)
{
    m_studentTable->clear();
    if (!stored) {
        m_studentTable->setRowCount(0);
        m_studentTable->setColumnCount(0);
        m_bar->setTotalPage(0);
        m_bar->FreshGroupButton();
        return;
    }
    const QList<QJsonObject> students = m_studentData->GetDataList();
    // One row more than there are students, for the column names: 20 students make 21 rows, and
    // student i goes to row i + 1.
    m_studentTable->setRowCount(1 + students.size());
    m_studentTable->setColumnCount(5);
    writeStudentHeader();
    // The page total is set before FreshGroupButton in both branches, so the bar is refreshed with
    // the count of this reply.
    m_bar->setTotalPage(m_studentData->GetTotalPage());
    for (int i = 0; i < students.size(); ++i)
        AddStudentRow(students.at(i), i + 1);
    m_bar->FreshGroupButton();
}

void TeacherSectionAndSection::writeStudentHeader()
{
    const QStringList names{
        //: column of the student table
        tr("Name"),
        //: column of the student table
        tr("Sex"),
        //: column of the student table
        tr("phone"),
        //: column of the student table: where the student lives
        tr("Religon"),
        //: column of the student table: when the student signed up
        tr("Signup"),
    };
    // The order and number of names must match the cells in AddStudentRow and the 5 columns set in
    // finishStudents; nothing checks this.
    for (int column = 0; column < names.size(); ++column) {
        QTableWidgetItem *item = centredItem(names.at(column), QColor(QStringLiteral("#666666")));
        item->setBackground(QColor(QStringLiteral("#f0f0f0")));
        m_studentTable->setItem(0, column, item);
    }
}

// Row 0 holds the column names, so rows given here start at 1. A student without a stated sex gets
// a placeholder text instead of an empty cell.
void TeacherSectionAndSection::AddStudentRow(const QJsonObject &student, int row)
{
    const QString sex = CourseFields::GetSex(student);
    const QStringList cells{CourseFields::GetUserName(student), sex.isEmpty() ? tr("no setted") : sex,
                            CourseFields::GetMobile(student), CourseFields::GetAddress(student),
                            CourseFields::GetStartTime(student)};
    for (int column = 0; column < cells.size(); ++column)
        m_studentTable->setItem(row, column, centredItem(cells.at(column), kDarkGrey));
}

void TeacherSectionAndSection::WentToClassRoom(int planId)
{
    const int course = courseId();
    // All three ids have to be positive. A course without classes has m_classId 0, for example,
    // and then nothing is opened.
    if (course <= 0 || m_classId <= 0 || planId <= 0)
        return;
    LessonRecord record;
    record.userType = 1;
    record.classId = m_classId;
    record.planId = planId;
    record.courseId = course;
    CalendarServices::instance()->enterClass(record);
}
