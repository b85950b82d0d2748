/*
 * Shows one page of the course list as cards in a two-column grid, with counts, filters, a search
 * line and a page bar. The controls change m_page, m_type, m_sort, m_status or m_keywords and call
 * RequestCourseList(), which copies them into CourseData and asks for the list. One request runs
 * at a time: when its reply comes, the members are compared with what was asked, and the list is
 * either asked for anew or put on screen by finishRequest(). After that emitreceivedata goes out,
 * which refreshes the page bar and tells others that new cards exist.
 */
#include "livingcourselistwidget.h"

#include "comboboxlivingcourse.h"
#include "coursedata.h"
#include "coursepagestyle.h"
#include "coursepan.h"
#include "lineeditlivingcourse.h"
#include "pagebuttons.h"

#include "core/kvwaitingmask.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The rules find their widgets by object name and by the dynamic property role, so a name or role
// changed in the build functions loses its look here.
const char *const kPageStyle =
    "LivingCourseListWidget { background: #f5f6f8; }"
    "QWidget#widgetCounts, QWidget#widgetFilters { background: #ffffff; border-radius: 6px; }"
    "QLabel[role=\"count\"] { color: #333333; font-size: 26px; font-weight: 600; }"
    "QLabel[role=\"countCaption\"] { color: #999999; font-size: 13px; }"
    "QPushButton[role=\"filter\"] { border: none; padding: 6px 12px; color: #666666; font-size: 14px;"
    " background: transparent; }"
    "QPushButton[role=\"filter\"]:hover { color: #fe8135; }"
    "QPushButton[role=\"filter\"]:checked { color: #fe8135; border-bottom: 2px solid #fe8135; }"
    "QComboBox { min-height: 28px; padding: 0 8px; border: 1px solid #dddddd; border-radius: 4px;"
    " color: #666666; background: #ffffff; }"
    "QLineEdit { min-height: 28px; padding: 0 8px; border: 1px solid #dddddd; border-top-left-radius: 4px;"
    " border-bottom-left-radius: 4px; background: #ffffff; }"
    "QLineEdit:focus { border-color: #fe8135; }"
    "QPushButton#pushButtonSearch { min-height: 30px; padding: 0 16px; border: none; color: #ffffff;"
    " background: #fe8135; border-top-right-radius: 4px; border-bottom-right-radius: 4px; }"
    "QPushButton#pushButtonSearch:hover { background: #ff9a5c; }"
    "QComboBox::drop-down { border: none; width: 22px; }"
    "QComboBox::down-arrow { image: url(:/img/calendar/drop_down.png); }"
    "QScrollArea, QWidget#widgetGrid { background: transparent; border: none; }";

QPushButton *filterButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Set before the button is first polished, as the style sheet does not look at the property
    // again when it changes later.
    button->setProperty("role", QStringLiteral("filter"));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

LivingCourseListWidget::LivingCourseListWidget(QWidget *parent)
    : QWidget(parent)
    , m_data(new CourseData(this))
    , m_kindCaptions{tr("All courses"), tr("Live"), tr("Recorded"), tr("Offline")}
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QLatin1String(kPageStyle) + CoursePageStyle::scrollBars());
    buildForm();
    // Slots run in connection order, so the page bar is up to date before outside receivers of the
    // signal run.
    connect(this, &LivingCourseListWidget::emitreceivedata, this, &LivingCourseListWidget::FreshGroupButton);
    FreshGroupButton();
}

LivingCourseListWidget::~LivingCourseListWidget() = default;

void LivingCourseListWidget::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(14);
    layout->addWidget(buildCounts());
    layout->addWidget(buildFilters());

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollAreaCourses"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_gridWidget = new QWidget(m_scroll);
    m_gridWidget->setObjectName(QStringLiteral("widgetGrid"));
    m_grid = new QGridLayout(m_gridWidget);
    m_grid->setObjectName(QStringLiteral("gridLayoutCourses"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(16);
    m_scroll->setWidget(m_gridWidget);
    layout->addWidget(m_scroll, 1);

    auto *barLayout = new QHBoxLayout;
    barLayout->setSpacing(6);
    m_pageButtons = std::make_unique<PageButtons>(this, barLayout);
    layout->addLayout(barLayout);
    connect(m_pageButtons->previous(), &QPushButton::clicked, this, &LivingCourseListWidget::ClickPushButtonPre);
    connect(m_pageButtons->next(), &QPushButton::clicked, this, &LivingCourseListWidget::ClickPushButtonNext);
    connect(m_pageButtons->group(), &QButtonGroup::idClicked, this, &LivingCourseListWidget::EmitPushButtonIndex);
}

// The four places follow the order all, live, recorded, offline, which the captions, the kind
// buttons and the counts in finishRequest() share by index; change one and the others must follow.
QWidget *LivingCourseListWidget::buildCounts()
{
    auto *counts = new QWidget(this);
    counts->setObjectName(QStringLiteral("widgetCounts"));
    counts->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(counts);
    layout->setContentsMargins(24, 14, 24, 14);
    const char *const names[] = {"labelAllNum", "labelLivingNum", "labelRecordNum", "labelOfflineNum"};
    for (int i = 0; i < 4; ++i) {
        auto *block = new QVBoxLayout;
        block->setSpacing(2);
        auto *number = new QLabel(QStringLiteral("0"), counts);
        number->setObjectName(QLatin1String(names[i]));
        number->setProperty("role", QStringLiteral("count"));
        number->setAlignment(Qt::AlignCenter);
        auto *caption = new QLabel(m_kindCaptions.at(i), counts);
        caption->setProperty("role", QStringLiteral("countCaption"));
        caption->setAlignment(Qt::AlignCenter);
        block->addWidget(number);
        block->addWidget(caption);
        layout->addLayout(block, 1);
        m_countLabels << number;
    }
    return counts;
}

QWidget *LivingCourseListWidget::buildFilters()
{
    auto *filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("widgetFilters"));
    filters->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(filters);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);

    auto *kinds = new QButtonGroup(filters);
    const char *const kindNames[] = {"pushButtonAllCourse", "pushButtonLivingCourse", "pushButtonRecordCourse",
                                     "pushButtonOfflineCourse"};
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = filterButton(filters, kindNames[i], m_kindCaptions.at(i));
        kinds->addButton(button, i);
        layout->addWidget(button);
        // showKind() uses the CourseData kind as an index into this list, so the kinds have to run
        // from 0 to 3 in this order.
        m_kindButtons << button;
    }
    m_kindButtons.first()->setChecked(true);
    connect(m_kindButtons.at(0), &QPushButton::clicked, this, &LivingCourseListWidget::ClickAllCourse);
    connect(m_kindButtons.at(1), &QPushButton::clicked, this, &LivingCourseListWidget::ClickLivingCourse);
    connect(m_kindButtons.at(2), &QPushButton::clicked, this, &LivingCourseListWidget::ClickRecordCourse);
    connect(m_kindButtons.at(3), &QPushButton::clicked, this, &LivingCourseListWidget::ClickOfflineCourse);

    layout->addSpacing(16);
    auto *sorts = new QButtonGroup(filters);
    // setSort() picks these by position: 0 default, 1 most students, 2 most recent.
    m_sortButtons << filterButton(filters, "pushButtonDefaultSort", tr("Default order"))
                  << filterButton(filters, "pushButtonStudentNumMost", tr("Most students"))
                  << filterButton(filters, "pushButtonRecentCourse", tr("Most recent"));
    for (QPushButton *button : qAsConst(m_sortButtons)) {
        sorts->addButton(button);
        layout->addWidget(button);
    }
    m_sortButtons.first()->setChecked(true);
    connect(m_sortButtons.at(0), &QPushButton::clicked, this, &LivingCourseListWidget::ClickDefaultSort);
    connect(m_sortButtons.at(1), &QPushButton::clicked, this, &LivingCourseListWidget::ClickStudentNumMost);
    connect(m_sortButtons.at(2), &QPushButton::clicked, this, &LivingCourseListWidget::ClickRecentCourse);
    layout->addStretch(1);

    m_statusBox = new ComboBoxLivingCourse(filters);
    m_statusBox->setObjectName(QStringLiteral("comboBoxStatus"));
    // The position is the filter value itself: ClassStausChanged() stores the index as m_status,
    // so 2 asks for courses not begun, and reordering the items changes what is asked for.
    m_statusBox->addItems({tr("All states"), tr("In progress"), tr("Not begun"), tr("Ended")});
    layout->addWidget(m_statusBox);
    // Connected after addItems(), which moves the current index from -1 to 0 and would otherwise
    // start a request while the form is still being built.
    connect(m_statusBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LivingCourseListWidget::ClassStausChanged);
    layout->addSpacing(12);

    m_searchWidget = new QWidget(filters);
    m_searchWidget->setObjectName(QStringLiteral("widgetSearch"));
    auto *searchLayout = new QHBoxLayout(m_searchWidget);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(0);
    m_searchLine = new LineEditLivingCourse(m_searchWidget);
    m_searchLine->setObjectName(QStringLiteral("lineEditSearch"));
    m_searchLine->setPlaceholderText(tr("Search course names"));
    m_searchLine->setMinimumWidth(200);
    auto *search = new QPushButton(tr("Search"), m_searchWidget);
    search->setObjectName(QStringLiteral("pushButtonSearch"));
    search->setCursor(Qt::PointingHandCursor);
    searchLayout->addWidget(m_searchLine);
    searchLayout->addWidget(search);
    layout->addWidget(m_searchWidget);
    connect(search, &QPushButton::clicked, this, &LivingCourseListWidget::ClickSearch);
    connect(m_searchLine, &LineEditLivingCourse::key_enter_pressed, this, &LivingCourseListWidget::ClickSearch);
    connect(m_searchLine, &QLineEdit::textChanged, this, &LivingCourseListWidget::ClickLineEditClose);
    return filters;
}

// May be called while an earlier request runs. Say page 2 is on its way and the user clicks page
// 3: RequestData() returns false and this call's mask goes, but m_page stays 3; when page 2
// arrives the tickets differ and page 3 is asked for.
void LivingCourseListWidget::RequestCourseList()
{
    auto *mask = new KvWaitingMask(this);
    mask->Show();
    m_data->page = m_page;
    m_data->type = m_type;
    m_data->sort = m_sort;
    m_data->keywords = m_keywords;
    m_data->status = m_status;
    // The mask is a child of this widget and can be gone before the reply comes, hence the guarded
    // pointer.
    QPointer<KvWaitingMask> waiting(mask);
    const Ticket asked = currentTicket();
    const bool sent = m_data->RequestData([this, waiting, asked](bool stored) {
        if (waiting)
            waiting->deleteLater();
        // A click while this request ran was held back: what came is no
        // longer what the page bar and the filters say, so ask for that.
        if (!(asked == currentTicket())) {
            RequestCourseList();
            return;
        }
        finishRequest(stored);
        emit emitreceivedata();
    });
    // A request of the list runs already; its reply refills the page.
    if (!sent)
        delete mask;
}

// Holds every value RequestCourseList() copies into CourseData. A new filter has to be added here
// too, or a change of it during a running request would go unnoticed and the old reply would be
// shown.
LivingCourseListWidget::Ticket LivingCourseListWidget::currentTicket() const
{
    return Ticket{m_page, m_type, m_sort, m_status, m_keywords};
}

// A failed request leaves an empty grid and no pages, but keeps the counts. A stored reply without
// courses keeps them too, so they show the numbers of the last reply that had some.
void LivingCourseListWidget::finishRequest(bool stored)
{
    if (!stored) {
        clearGrid();
        m_totalPage = 0;
        return;
    }
    const QList<QJsonObject> courses = m_data->GetCourseList();
    if (!courses.isEmpty()) {
        // Added in a wider type: each count may be as large as an int holds.
        const qint64 living = m_data->GetLivingNum();
        const qint64 recorded = m_data->GetRecordNum();
        const qint64 offline = m_data->GetUnderNum();
        // The first count is the sum: 3 live, 5 recorded and 2 offline give 10, shown as "10" in
        // the counts and as "All courses (10)" on the button.
        const qint64 counts[] = {living + recorded + offline, living, recorded, offline};
        for (int i = 0; i < 4; ++i) {
            m_countLabels.at(i)->setText(QString::number(counts[i]));
            if (m_kindCaptions.size() == 4)
                m_kindButtons.at(i)->setText(m_kindCaptions.at(i) + QStringLiteral(" (%1)").arg(counts[i]));
        }
    }
    clearGrid();
    m_totalPage = m_data->GetTotalPage();
    m_totalSize = m_data->GetTotalSize();
    fillGrid();
}

// Takes everything out of the grid, the filler and spacer of fillGrid() included, until takeAt()
// returns null. takeAt() hands over the item, and deleting an item does not delete its widget, so
// both are dealt with.
void LivingCourseListWidget::clearGrid()
{
    // The old cards go: a card shown on the detail page lends it a copy.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // deleteLater() waits for the event loop; without hide() the old card would stay
            // visible among the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_cards.clear();
}

void LivingCourseListWidget::fillGrid()
{
    const QList<QJsonObject> courses = m_data->GetCourseList();
    for (int i = 0; i < courses.size(); ++i) {
        auto *card = new CoursePan(m_gridWidget);
        card->setMinimumSize(500, 200);
        // Sets the minimum and the maximum height, so 195 replaces the 200 of the line above and
        // just the minimum width of 500 stands.
        card->setFixedHeight(195);
        card->setIndex(i);
        card->SetData(courses.at(i));
        // Two to a row, left first: card 3 goes to row 1, column 1.
        m_grid->addWidget(card, i / 2, i % 2);
        m_cards << card;
    }
    const int n = courses.size();
    auto *spacer = new QWidget(m_gridWidget);
    spacer->setObjectName(QStringLiteral("gridSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // With an odd count the last row has a gap, which the filler takes; without it a single card
    // would stretch over the full width. The spacer goes in the row below and takes the spare
    // height, so the cards stay at the top. For 5 cards the filler is at row 2, column 1 and the
    // spacer in row 3; for 4 the spacer is in row 2; for none it is alone in row 0.
    if (n % 2 == 1) {
        auto *filler = new QWidget(m_gridWidget);
        filler->setObjectName(QStringLiteral("gridFiller"));
        filler->setMinimumSize(500, 200);
        filler->setFixedHeight(200);
        filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_grid->addWidget(filler, n / 2, 1);
        m_grid->addWidget(spacer, n / 2 + 1, 0);
    } else {
        m_grid->addWidget(spacer, n / 2, 0);
    }
}

void LivingCourseListWidget::FreshGroupButton()
{
    m_pageButtons->fresh(m_page, m_totalPage);
}

void LivingCourseListWidget::ShowPageButtons(int n)
{
    m_pageButtons->showPageButtons(n);
}

void LivingCourseListWidget::EmitPushButtonIndex(int index)
{
    const int number = m_pageButtons->numberAt(index);
    if (number < 1)
        return;
    m_page = number;
    m_pageButtons->updateArrows(m_page, m_totalPage);
    RequestCourseList();
}

void LivingCourseListWidget::ClickPushButtonPre()
{
    if (m_page <= 1) {
        m_page = 1;
        return;
    }
    --m_page;
    RequestCourseList();
}

void LivingCourseListWidget::ClickPushButtonNext()
{
    // On the last page nothing is asked for, and a page beyond the end is set back to the last
    // one.
    if (m_page >= m_totalPage) {
        // After a failed request there are no pages: page 0 would be asked for next, and pages count from 1.
        m_page = std::max(1, m_totalPage);
        return;
    }
    ++m_page;
    RequestCourseList();
}

void LivingCourseListWidget::setSort(int sort)
{
    m_sort = sort;
    m_page = 1;
    const int index = sort == CourseData::MostStudentsSort ? 1 : sort == CourseData::MostRecentSort ? 2 : 0;
    // Setting the check in code emits no clicked, so this does not call back into the click slots;
    // showKind() relies on the same.
    m_sortButtons.at(index)->setChecked(true);
    RequestCourseList();
}

// Keeps the keywords, which the other two orders drop.
void LivingCourseListWidget::ClickDefaultSort()
{
    setSort(CourseData::DefaultSort);
}

void LivingCourseListWidget::ClickStudentNumMost()
{
    clearKeywords();
    setSort(CourseData::MostStudentsSort);
}

void LivingCourseListWidget::ClickRecentCourse()
{
    clearKeywords();
    setSort(CourseData::MostRecentSort);
}

void LivingCourseListWidget::clearKeywords()
{
    // Only the filter goes: the words stay in the search line, to be searched
    // for again with Enter or the button.
    m_keywords.clear();
}

void LivingCourseListWidget::showKind(int type)
{
    clearKeywords();
    m_type = type;
    m_page = 1;
    m_kindButtons.at(type)->setChecked(true);
    RequestCourseList();
}

void LivingCourseListWidget::ClickAllCourse()
{
    showKind(CourseData::AllCourses);
}

void LivingCourseListWidget::ClickLivingCourse()
{
    showKind(CourseData::LiveCourses);
}

void LivingCourseListWidget::ClickRecordCourse()
{
    showKind(CourseData::RecordedCourses);
}

void LivingCourseListWidget::ClickOfflineCourse()
{
    showKind(CourseData::OfflineCourses);
}

void LivingCourseListWidget::ClickSearch()
{
    m_keywords = m_searchLine->text();
    m_page = 1;
    RequestCourseList();
}

// m_keywords follows the line with each change, so a page turn or a new state filter also carries
// words that were typed but not searched for.
void LivingCourseListWidget::ClickLineEditClose(const QString &text)
{
    // Typing searches only on Enter or the button; clearing the line shows everything again.
    m_keywords = m_searchLine->text();
    if (text.isEmpty())
        RequestCourseList();
}

void LivingCourseListWidget::ResetPageSwitchButtonIsvisiable() {}

void LivingCourseListWidget::ClassStausChanged()
{
    m_status = m_statusBox->currentIndex();
    RequestCourseList();
}

// The line and its button share this parent and go together; the keywords in force stay.
void LivingCourseListWidget::hideSearch()
{
    m_searchWidget->hide();
}
