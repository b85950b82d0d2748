/*
 * Runs the contest in three phases, driven by a one-second timer and by signals the dialog sends
 * to itself. The constructor announces the preparing phase and starts the countdown; the tick
 * after zero emits showTable, whose slot announces the start and starts the race clock. A buzz
 * from the socket object becomes an entry in m_arrivals, and emitUpdateTable then lets the table
 * catch up with that list. The button, done() and the destructor all end through m_closing, so the
 * end signal goes out at most once.
 */
#include "answerdlg.h"
#include "ui_answerdlg.h"

#include "studentpraise.h"

#include "core/kvframelesshelper.h"
#include "core/kvnetworklabelimage.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

answerdlg::answerdlg(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::answerdlg)
    , m_countdownTimer(new QTimer(this))
    , m_closing([] {
        // Nothing to tell once the class's channel is gone (the program ending).
        if (TzGlobalValue::HasWebsocketClient())
            TzHttpFnc::instance()->SendResponderSignal(End);
    })
{
    ui->setupUi(this);
    // The first tick comes a second from now, so the "5" set below stands for one second before
    // timerDone() replaces it with 4.
    m_countdownTimer->start(1000);
    // Reads the dialog's own clock until setRaceClock() puts another source in its place.
    m_elapsedMs = [this] { return m_raceClock.elapsed(); };

    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::FramelessWindowHint);
    m_frameless = new KvFramelessHelper(this, false);
    ui->finishBtn->setFlat(true);
    ui->lineEdit_num->setText(QStringLiteral("5"));
    ui->label_noStdAnswer->hide();
    ui->label_noStdImage->hide();
    ui->tableWidgetInfo->hide();
    setUpTable();
    TzHttpFnc::instance()->SendResponderSignal(Prepare);

    connect(m_countdownTimer, &QTimer::timeout, this, &answerdlg::timerDone);
    connect(this, &answerdlg::showTable, this, &answerdlg::readyGo);
    connect(ui->finishBtn, &QPushButton::clicked, this, &answerdlg::finishBtn_clicked);
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    connect(mode, &TzWebsocketMode::studentRaceToAnswer, this, &answerdlg::getStudentInfo);
    connect(this, &answerdlg::emitUpdateTable, this, &answerdlg::updateTable);
}

// Covers a dialog that is destroyed without passing through done(), for example together with its
// parent. If done() already ran, the notice does nothing here.
answerdlg::~answerdlg()
{
    m_closing.sendOnce();
    delete ui;
}

void answerdlg::setUpTable()
{
    QTableWidget *table = ui->tableWidgetInfo;
    table->setShowGrid(false);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setColumnCount(6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Overrides the stretching for the row number only. It has to follow setColumnCount(), because
    // a single section can be set only once it exists.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->verticalHeader()->setDefaultSectionSize(40);
}

void answerdlg::done(int result)
{
    // Without this stop, a dialog closed during the countdown but not yet destroyed would still
    // reach readyGo() and send the start signal after the end signal.
    m_countdownTimer->stop();
    m_closing.sendOnce();
    QDialog::done(result);
}

void answerdlg::timerDone()
{
    // With m_countdown starting at 4, five ticks show 4, 3, 2, 1 and 0 and leave it at -1. The
    // sixth tick takes the path below, so the race starts about six seconds after the dialog was
    // built.
    if (m_countdown >= 0) {
        ui->lineEdit_num->setText(QStringLiteral("%1").arg(m_countdown));
        --m_countdown;
        return;
    }
    m_countdownTimer->stop();
    emit showTable();
}

void answerdlg::readyGo()
{
    ui->lineEdit_num->hide();
    ui->label_go->hide();
    TzHttpFnc::instance()->SendResponderSignal(Start);
    ui->label_onLineNum->setText(tr("%1人").arg(TzWebsocketMode::instance()->GetOnlineCount()));
    // From here on the clock is valid, which is what raceStarted() reports and what makes
    // getStudentInfo() measure time instead of using 0.
    m_raceClock.start();
    // Buzzes that came during the countdown are already in the list and in the hidden table, so
    // the "nobody yet" text and picture are shown only when there are none.
    if (m_arrivals.isEmpty()) {
        ui->label_noStdAnswer->show();
        ui->label_noStdImage->setPixmap(QPixmap(QStringLiteral(":/newimage/kv_lecture/nograb.png")));
        ui->label_noStdImage->show();
    }
    ui->tableWidgetInfo->show();
}

void answerdlg::getStudentInfo(int uid)
{
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    const StudentRecord student = mode->GetStudentRecord(uid);
    RaceEntry entry;
    entry.uid = uid;
    entry.thumb = student.thumb;
    entry.name = student.name;
    entry.groupName = mode->GetGroupNameById(student.groupId.toInt());
    // A buzz during the countdown is counted as at the start.
    const qint64 elapsed = m_raceClock.isValid() ? m_elapsedMs() : 0;
    // Whole seconds, cut and not rounded: 3999 ms gives "3 s".
    entry.timeText = QStringLiteral("%1 s").arg(elapsed / 1000);
    m_arrivals.append(entry);
    if (!m_arrivals.isEmpty()) {
        ui->label_noStdImage->hide();
        ui->label_noStdAnswer->hide();
    }
    // The entry must be in m_arrivals before this, since updateTable() takes its rows from that
    // list.
    emit emitUpdateTable();
}

void answerdlg::updateTable()
{
    // Arrivals only ever add up: the rows shown stay, the new ones are
    // appended. A large class buzzes hundreds of times within a second or
    // two, and rebuilding every row (picture and button included) for each
    // buzz would keep the dialog from answering the teacher. What is shown
    // is the same as after a rebuild, the selection cleared too.
    QTableWidget *table = ui->tableWidgetInfo;
    table->clearSelection();
    ui->label_grab->setText(tr("已抢答%1人").arg(m_arrivals.size()));
    // Read before setRowCount() changes it. With 3 rows shown and 5 arrivals, the loop builds rows
    // 3 and 4, numbered 4 and 5.
    const int shown = table->rowCount();
    table->setColumnCount(6);
    table->setRowCount(m_arrivals.size());
    for (int row = shown; row < m_arrivals.size(); ++row) {
        const RaceEntry &entry = m_arrivals.at(row);
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));

        auto *picture = new KvNetworkLabelImage();
        picture->setFixedSize(35, 35);
        picture->setScaledContents(true);
        // Used as it stands, a relative picture would show nothing (see GetStudentPictureUrl).
        picture->SetImageUrl(QUrl(GetStudentPictureUrl(entry.thumb)));
        // The table takes ownership of the cell widget, so the picture needs no parent or delete
        // of its own.
        table->setCellWidget(row, 1, picture);

        table->setItem(row, 2, new QTableWidgetItem(entry.name));
        table->setItem(row, 3, new QTableWidgetItem(entry.groupName));
        table->setItem(row, 4, new QTableWidgetItem(entry.timeText));

        auto *praise = new QPushButton(this);
        praise->setObjectName(QStringLiteral("praiseButton"));
        praise->setFixedSize(20, 30);
        // The button carries its student's id, so btn_good_clicked() can serve every row through
        // one slot without looking up the row.
        praise->setProperty("uid", entry.uid);
        praise->setStyleSheet(
            QStringLiteral("QPushButton{border:none;background-image:url(:/lecture/kv_lecture/class/thumb_up.png);"
                           "background-position:center;background-repeat:no-repeat;}"
                           "QPushButton:hover,QPushButton:pressed{"
                           "background-image:url(:/lecture/kv_lecture/class/thumb_up_hover.png);}"));
        connect(praise, &QPushButton::clicked, this, &answerdlg::btn_good_clicked);
        table->setCellWidget(row, 5, praise);
    }
}

void answerdlg::btn_good_clicked()
{
    // sender() is null when the slot is called directly and not through a signal; the cast then
    // gives null and no praise is sent.
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        PraiseStudent(button->property("uid").toInt());
}

void answerdlg::finishBtn_clicked()
{
    // close() normally leads to done(), which calls sendOnce() again; that second call has no
    // effect.
    m_closing.sendOnce();
    close();
}

void answerdlg::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 210, 210, 100));
    painter.setOpacity(0.6);
    // With Qt::RelativeSize the radii are percentages of half the side, so this 100 px square is
    // drawn as a circle.
    painter.drawRoundedRect(QRect(165, 150, 100, 100), 160, 160, Qt::RelativeSize);
    // Ended before the base class gets the event, so that two painters are never active on the
    // widget at once.
    painter.end();
    QDialog::paintEvent(event);
}
