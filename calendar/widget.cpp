#include "widget.h"
#include "ui_widget.h"

#include "form.h"
#include "lessonjson.h"
#include "monthlistdelegate.h"
#include "painttablewidgetitem.h"

#include "core/kvimagehelper.h"

#include <QDebug>
#include <QFile>
#include <QHeaderView>
#include <QPair>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVector>

#include <algorithm>

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr int kRowHeight = 32;
constexpr int kHeaderHeight = 38;
const QString kMonthFormat = QStringLiteral("yyyy-MM");
// The list always reaches at least this far, even when today lies before it.
const QDate kLastListedMonth(2023, 4, 1);

int cellNumber(const QTableWidgetItem *cell)
{
    return cell ? cell->text().toInt() : 0;
}

QDate firstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

const QDate Widget::FirstMonth(2015, 1, 1);

Widget::Widget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    QFile sheet(QStringLiteral(":/qss/LivingCourse.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
    setCursor(Qt::PointingHandCursor);
    setupGrid();

    FillMonthCombo();
    m_delegate = std::make_unique<PaintTableWidgetItem>();
    InitCalendar();

    // Connected last: filling and choosing the month above sends no request
    // of its own, so construction asks for today's month exactly once.
    connect(ui->comboBoxCalender, &QComboBox::currentTextChanged, this, &Widget::CurrentTextChanged);
    connect(ui->tableWidgetCalender, &QTableWidget::itemClicked, this, &Widget::ClickItemChanged);
    connect(ui->textEditCalender, &OBSTextEdit::BackToToday, this, &Widget::SetComboBoxBackToday, Qt::DirectConnection);
    connect(&m_data, &CourseOfTeacherInfoData::dataquestfinished, this, &Widget::DataFinished);
    connect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, this, &Widget::pictureLoaded);
}

Widget::~Widget()
{
    delete ui;
}

void Widget::setupGrid()
{
    QTableWidget *grid = ui->tableWidgetCalender;
    grid->setColumnCount(kColumns);
    grid->setRowCount(kRows);
    grid->setHorizontalHeaderLabels({tr("Mon"), tr("Tue"), tr("Wed"), tr("Thu"), tr("Fri"), tr("Sat"), tr("Sun")});
    grid->verticalHeader()->setVisible(false);
    QHeaderView *header = grid->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    QFont headerFont = header->font();
    headerFont.setPixelSize(15);
    header->setFont(headerFont);
    header->setFixedHeight(kHeaderHeight);
    for (int row = 0; row < kRows; ++row)
        grid->setRowHeight(row, kRowHeight);
    grid->setMouseTracking(true);
    grid->viewport()->setMouseTracking(true);

    ui->textEditCalender->setTextInteractionFlags(Qt::NoTextInteraction);
    ui->textEditCalender->setMouseTracking(true);
}

void Widget::FillMonthCombo()
{
    const QDate thisMonth = firstOfMonth(QDate::currentDate());
    // Ending at the fixed last month, the list would hold neither this month nor the lessons ahead of it.
    const QDate last = std::max(kLastListedMonth, thisMonth.addMonths(12));
    // The menu-like drop-down that the style gives a styled box paints every
    // entry in the box's bold 18 px, and left-aligned whatever the entry says.
    ui->comboBoxCalender->setItemDelegate(new MonthListDelegate(ui->comboBoxCalender->view()));
    for (QDate month = FirstMonth; month <= last; month = month.addMonths(1)) {
        ui->comboBoxCalender->addItem(month.toString(kMonthFormat));
        ui->comboBoxCalender->setItemData(ui->comboBoxCalender->count() - 1, Qt::AlignCenter, Qt::TextAlignmentRole);
    }
}

void Widget::InitCalendar()
{
    m_pushButtonLeft = new QPushButton(ui->comboBoxCalender);
    m_pushButtonLeft->setObjectName(QStringLiteral("pushButtonLeft"));
    m_pushButtonRight = new QPushButton(ui->comboBoxCalender);
    m_pushButtonRight->setObjectName(QStringLiteral("pushButtonRight"));
    const QList<QPair<QPushButton *, int>> arrows{{m_pushButtonLeft, 40}, {m_pushButtonRight, 215}};
    for (const auto &arrow : arrows) {
        arrow.first->setFlat(true);
        arrow.first->setGeometry(arrow.second, 10, 5, 10);
    }
    connect(m_pushButtonLeft, &QPushButton::clicked, this, &Widget::SetComboBoxPreTextAndUpdateData);
    connect(m_pushButtonRight, &QPushButton::clicked, this, &Widget::SetComboBoxNextTextAndUpdateData);

    const QDate today = QDate::currentDate();
    SelectCurrentMonth();
    SetTextEditDate(today);
    FillMonthGrid(today);
    m_selectedDay = QString::number(today.day());
    ui->textEditCalender->SetCountSuffix(tr("Class"));

    m_delegate->SetTodayText(tr("Today"));
    m_delegate->SetTable(ui->tableWidgetCalender);
    m_delegate->WatchTable();
    ui->tableWidgetCalender->setItemDelegate(m_delegate.get());

    UpdateMonthData(today);
}

void Widget::SelectCurrentMonth()
{
    const int index = ui->comboBoxCalender->findText(QDate::currentDate().toString(kMonthFormat));
    if (index >= 0)
        ui->comboBoxCalender->setCurrentIndex(index);
}

QDate Widget::shownMonth() const
{
    return QDate::fromString(ui->comboBoxCalender->currentText(), kMonthFormat);
}

void Widget::FillMonthGrid(const QDate &date)
{
    const QDate first = firstOfMonth(date);
    const QDate previousLast = first.addDays(-1);
    const int w = previousLast.dayOfWeek();
    const int previousDays = previousLast.daysInMonth();
    const int days = first.daysInMonth();

    QTableWidget *grid = ui->tableWidgetCalender;
    auto place = [grid](int row, int column, int number) {
        auto *cell = new QTableWidgetItem(QString::number(number));
        QFont font = cell->font();
        font.setPixelSize(14);
        cell->setFont(font);
        cell->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, cell);
    };

    // Row 0 ends the previous month up to the 1st; a month that starts on a
    // Monday leaves all of row 0 to the previous month.
    int number = 1;
    for (int column = 0; column < kColumns; ++column) {
        if (column < w)
            place(0, column, previousDays - (w - 1 - column));
        else
            place(0, column, number++);
    }
    // The count restarts at 1 where the next month begins.
    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            place(row, column, number);
            number = number == days ? 1 : number + 1;
        }
    }
}

void Widget::SetTextEditDate(const QDate &date)
{
    // The day's full name: the grid's short names with the weekday's number
    // as the disambiguation.
    static const struct
    {
        const char *source;
        const char *comment;
    } weekdays[] = {
        QT_TRANSLATE_NOOP3("Widget", "Mon", "1"), QT_TRANSLATE_NOOP3("Widget", "Tue", "2"),
        QT_TRANSLATE_NOOP3("Widget", "Wed", "3"), QT_TRANSLATE_NOOP3("Widget", "Thu", "4"),
        QT_TRANSLATE_NOOP3("Widget", "Fri", "5"), QT_TRANSLATE_NOOP3("Widget", "Sat", "6"),
        QT_TRANSLATE_NOOP3("Widget", "Sun", "7"),
    };
    const int weekday = date.dayOfWeek();
    OBSTextEdit *header = ui->textEditCalender;
    header->SetDayText(QString::number(date.day()));
    header->SetWeekText(weekday >= 1 ? tr(weekdays[weekday - 1].source, weekdays[weekday - 1].comment) : QString());
    header->viewport()->update();
}

void Widget::UpdateMonthData(const QDate &date)
{
    m_data.SetYear(date.year());
    m_data.SetMonth(date.month());
    m_data.UpdataCourseOfTeacherInfo();
}

bool Widget::SearchDayFromTableWidget(int iDay, int &row, int &column)
{
    if (ui->comboBoxCalender->currentText().isEmpty())
        return false;
    const int days = shownMonth().daysInMonth();
    const int target = iDay <= days ? iDay : days;
    QTableWidget *grid = ui->tableWidgetCalender;

    // The month's days come first in this order: row 0 from its 1st on,
    // then rows 1 to 5 before the next month's days start again at 1.
    int startColumn = -1;
    for (int c = 0; c < kColumns && startColumn < 0; ++c) {
        if (cellNumber(grid->item(0, c)) == 1)
            startColumn = c;
    }
    bool found = false;
    if (startColumn >= 0) {
        for (int c = startColumn; c < kColumns && !found; ++c) {
            if (cellNumber(grid->item(0, c)) == target) {
                row = 0;
                column = c;
                found = true;
            }
        }
    }
    for (int r = 1; r < kRows && !found; ++r) {
        for (int c = 0; c < kColumns && !found; ++c) {
            if (cellNumber(grid->item(r, c)) == target) {
                row = r;
                column = c;
                found = true;
            }
        }
    }
    return found && iDay <= days;
}

QTableWidgetItem *Widget::selectedDayCell()
{
    int row = 0;
    int column = 0;
    SearchDayFromTableWidget(m_selectedDay.toInt(), row, column);
    return ui->tableWidgetCalender->item(row, column);
}

void Widget::selectOnly(QTableWidgetItem *cell)
{
    ui->tableWidgetCalender->clearSelection();
    cell->setSelected(true);
}

bool Widget::IsOtherMonthCellSelected() const
{
    const QList<QTableWidgetItem *> selected = ui->tableWidgetCalender->selectedItems();
    if (selected.size() != 1)
        return false;
    const QTableWidgetItem *cell = selected.first();
    const int number = cellNumber(cell);
    return (cell->row() >= 4 && number < 15) || (cell->row() == 0 && number >= 8);
}

void Widget::ClickItemChanged()
{
    const QList<QTableWidgetItem *> selected = ui->tableWidgetCalender->selectedItems();
    if (selected.size() != 1)
        return;
    // Copied first: changing the month below replaces every cell, the
    // clicked one included.
    const QString text = selected.first()->text();
    const int row = selected.first()->row();
    const int number = text.toInt();

    if (IsOtherMonthCellSelected()) {
        const int step = row >= 4 && number < 15 ? 1 : -1;
        // A day of a month the list does not offer cannot be shown: the
        // selection goes back to the day whose lessons are shown. Taken as
        // chosen, the month stayed and its own day of that number was
        // selected over the count and the cards of the day before.
        if (!hasMonthEntry(step)) {
            ClickItemSetTextEditAndTableWidget();
            return;
        }
        m_selectedDay = text;
        if (step > 0)
            SetComboBoxNextText();
        else
            SetComboBoxPreText();
        ClickItemSetTextEditAndTableWidget();
        return;
    }

    m_selectedDay = text;
    ShowDayLessons(number);
    const QString count = m_data.GetStatus() == 1 ? QString::number(m_data.GetDayLessons(number).count)
                                                  : QStringLiteral("0");
    ui->textEditCalender->SetCourseCount(count);
    SetTextEditDate(shownMonth().addDays(number - 1));
}

void Widget::ClickItemSetTextEditAndTableWidget()
{
    const QSignalBlocker blocker(ui->tableWidgetCalender);
    if (QTableWidgetItem *cell = selectedDayCell()) {
        selectOnly(cell);
        SetTextEditDate(shownMonth().addDays(cellNumber(cell) - 1));
    }
}

void Widget::CurrentTextChanged()
{
    const QDate month = shownMonth();
    FillMonthGrid(month);
    // The header follows the chosen month as it does on the arrows. Left as it
    // was, it would show the previous month's weekday for the selected day
    // ("14 星期一" over a November whose 14th is a Saturday), or a day the new
    // month does not have, while the grid selects its last day.
    showSelectedDayInHeader(month);
    UpdateMonthData(month);
}

bool Widget::hasMonthEntry(int step) const
{
    const QComboBox *combo = ui->comboBoxCalender;
    const int index = combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index >= 0 && !combo->itemText(index + step).isEmpty();
}

void Widget::stepMonth(int step)
{
    QComboBox *combo = ui->comboBoxCalender;
    const int index = combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    const QString text = combo->itemText(index + step);
    if (text.isEmpty())
        return;
    combo->setCurrentIndex(index + step);
    const QDate month = QDate::fromString(text, kMonthFormat);
    FillMonthGrid(month);
    showSelectedDayInHeader(month);
}

void Widget::showSelectedDayInHeader(const QDate &month)
{
    // A selected day past the month's end lands on its last day.
    if (QTableWidgetItem *cell = selectedDayCell())
        SetTextEditDate(month.addDays(cellNumber(cell) - 1));
}

void Widget::SetComboBoxNextText()
{
    stepMonth(1);
}

void Widget::SetComboBoxPreText()
{
    stepMonth(-1);
}

void Widget::SetComboBoxNextTextAndUpdateData()
{
    const QSignalBlocker blocker(ui->comboBoxCalender);
    SetComboBoxNextText();
    UpdateMonthData(shownMonth());
}

void Widget::SetComboBoxPreTextAndUpdateData()
{
    const QSignalBlocker blocker(ui->comboBoxCalender);
    SetComboBoxPreText();
    UpdateMonthData(shownMonth());
}

void Widget::SetComboBoxBackToday(ClickBackToday &)
{
    const QDate today = QDate::currentDate();
    {
        const QSignalBlocker comboBlocker(ui->comboBoxCalender);
        const QSignalBlocker headerBlocker(ui->textEditCalender);
        const QSignalBlocker gridBlocker(ui->tableWidgetCalender);
        SelectCurrentMonth();
        SetTextEditDate(today);
        FillMonthGrid(firstOfMonth(today));
        m_selectedDay = today.toString(QStringLiteral("dd"));
        ui->tableWidgetCalender->clearSelection();
    }
    UpdateMonthData(today);
}

void Widget::DataFinished()
{
    QTableWidgetItem *cell = selectedDayCell();
    if (!cell)
        return;
    selectOnly(cell);
    const int number = cellNumber(cell);
    const int count = m_data.GetStatus() == 1 ? m_data.GetDayLessons(number).count : 0;
    ui->textEditCalender->SetCourseCount(QString::number(count));
    ShowDayLessons(number);
    ui->textEditCalender->viewport()->repaint();
    RepaintTable();
}

void Widget::ShowDayLessons(int day)
{
    const QList<QJsonObject> lessons = m_data.GetDayLessons(day).lessons;
    QListWidget *list = ui->listWidgetCalender;
    list->clear();
    m_cardsAwaitingPicture.clear();
    if (lessons.isEmpty()) {
        list->hide();
        ui->labelIsHaveCourse->show();
        ui->labelIsHaveCourse->setMode(KvLabel::NoCourseMode);
        return;
    }
    ui->labelIsHaveCourse->hide();
    list->show();

    // Every item goes in before any card is set on one: each item added to a
    // list that holds cards lays out all of its cards again.
    QVector<QPair<QListWidgetItem *, Form *>> cards;
    for (const QJsonObject &lesson : lessons) {
        const LessonJson reader(lesson);
        // Only lessons with a live class get a card.
        if (!reader.multiPlay())
            continue;
        auto *item = new QListWidgetItem;
        item->setSizeHint(QSize(200, 120));
        auto *card = new Form(list);
        card->SetLessonObject(lesson);
        LessonRecord record = reader.record();
        record.picture = KvImageHelper::GetUrlPixmap(reader.thumb(), true);
        if (record.picture.isNull())
            m_cardsAwaitingPicture[reader.thumb()].append(card);
        card->SetLesson(record);
        list->addItem(item);
        cards.append({item, card});
    }
    for (const auto &card : qAsConst(cards))
        list->setItemWidget(card.first, card.second);
    // The cards are in place at once, as they were when set one by one.
    list->doItemsLayout();
}

void Widget::pictureLoaded(const QUrl &url)
{
    // Looked up by address: with one connection per card, every picture
    // would ask every card of the day whether it is its own.
    const QVector<QPointer<Form>> cards = m_cardsAwaitingPicture.take(url);
    for (const QPointer<Form> &card : cards) {
        if (card)
            card->FinishPictureLoad(url);
    }
}

bool Widget::DayHasMultiPlay(int day) const
{
    const QList<QJsonObject> lessons = m_data.GetDayLessons(day).lessons;
    return std::any_of(lessons.cbegin(), lessons.cend(),
                       [](const QJsonObject &lesson) { return LessonJson(lesson).multiPlay(); });
}

void Widget::RepaintTable()
{
    const QDate month = shownMonth();
    if (!month.isValid())
        return;
    const QDate today = QDate::currentDate();
    const int w = month.addDays(-1).dayOfWeek();
    const int days = month.daysInMonth();
    const int wl = QDate(month.year(), month.month(), days).dayOfWeek();
    QTableWidget *grid = ui->tableWidgetCalender;
    const int lastRow = cellNumber(grid->item(4, wl - 1)) == days ? 4 : 5;

    // Marks of an earlier reply go first, so a lesson that is gone loses its dot.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (QTableWidgetItem *cell = grid->item(row, column)) {
                cell->setData(PaintTableWidgetItem::TodayRole, false);
                cell->setData(PaintTableWidgetItem::LessonRole, false);
                cell->setData(PaintTableWidgetItem::OtherMonthRole, false);
            }
        }
    }

    auto isOwnMonth = [&](int row, int column) {
        if (row == 0)
            return w < kColumns && column >= w;
        if (row < lastRow)
            return true;
        return row == lastRow && column < wl;
    };
    const bool thisMonth = month.year() == today.year() && month.month() == today.month();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QTableWidgetItem *cell = grid->item(row, column);
            if (!cell)
                continue;
            if (!isOwnMonth(row, column)) {
                cell->setForeground(QColor(QStringLiteral("#c2c2c2")));
                cell->setData(PaintTableWidgetItem::OtherMonthRole, true);
                continue;
            }
            const int number = cellNumber(cell);
            if (thisMonth || m_data.GetStatus() == 1)
                cell->setData(PaintTableWidgetItem::LessonRole, DayHasMultiPlay(number));
            if (thisMonth)
                cell->setData(PaintTableWidgetItem::TodayRole, number == today.day());
        }
    }
}
