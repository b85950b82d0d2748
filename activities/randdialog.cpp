/*
 * Draws one online student by chance and makes the choice look like a roll. Start fixes the result
 * in m_drawn at once; the timer then flashes random candidates, and stop shows and announces the
 * student already drawn. The start button's text is the dialog's state: startBtn() reads it,
 * changes it and emits a signal that runs QuestionStart() or QuestionStop(). Closing by whatever
 * path leads to the one cancel notice held in m_closing.
 */
#include "randdialog.h"
#include "ui_randdialog.h"

#include "studentpraise.h"

#include "core/kvframelesshelper.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include <QCloseEvent>
#include <QJsonObject>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>
#include <QUrl>

namespace {

// The defaults serve messages about no student: a cancel carries empty name, picture, group and
// candidates.
void sendRandomCall(int status, const StudentRecord &student = StudentRecord(), const QString &group = QString(),
                    const QJsonArray &candidates = QJsonArray())
{
    TzHttpFnc::instance()->SendRandomCallSignal(status, student.name, student.thumb, group, candidates);
}

// The roster keeps the group id as text; text that is not a number is looked up as group 0.
QString groupNameOf(const StudentRecord &student)
{
    return TzWebsocketMode::instance()->GetGroupNameById(student.groupId.toInt());
}

} // namespace

RandDialog::RandDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RandDialog)
    , m_closing([] {
        // Nothing to tell once the class's channel is gone (the program ending).
        if (TzGlobalValue::HasWebsocketClient())
            sendRandomCall(Cancel);
    })
{
    ui->setupUi(this);
    connect(ui->startButton, &QPushButton::clicked, this, &RandDialog::startBtn);
    connect(this, &RandDialog::question_start, this, &RandDialog::QuestionStart);
    connect(this, &RandDialog::question_stop, this, &RandDialog::QuestionStop);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_frameless = new KvFramelessHelper(this, false);
    ui->pushButton_close->setFlat(true);
    ui->label_image->clear();
    ui->pushButton_nice->hide();

    TzWebsocketMode *mode = TzWebsocketMode::instance();
    ui->comboBox->clear();
    ui->comboBox->addItem(allGroups());
    for (const StudentGroupRecord &group : mode->GetStudentGroups()) {
        // The range is matched by its text, so a group named like the "all" entry could not be
        // told from it and is left out.
        if (group.groupName != allGroups())
            ui->comboBox->addItem(group.groupName);
    }
    ui->label_stdnum->setText(QString::number(mode->GetOnlineUidTokens().size()));
}

RandDialog::~RandDialog()
{
    // Covers a dialog destroyed without done(); after done() this sends nothing more.
    m_closing.sendOnce();
    delete ui;
}

void RandDialog::done(int result)
{
    // Closing only hides the dialog unless it is set to delete itself, so a running timer would go
    // on rolling unseen.
    if (m_rollTimer)
        m_rollTimer->stop();
    m_closing.sendOnce();
    QDialog::done(result);
}

bool RandDialog::isRolling() const
{
    // The timer is null until the first roll that had candidates.
    return m_rollTimer && m_rollTimer->isActive();
}

void RandDialog::startBtn()
{
    // These comparisons need the same translated texts that the dialog sets on the button; a text
    // changed in one place alone would leave the button dead.
    const QString text = ui->startButton->text();
    if (text == tr("开始") || text == tr("重新提问")) {
        ui->pushButton_nice->hide();
        ui->startButton->setText(tr("停止"));
        ui->comboBox->setEnabled(false);
        // Emitted after the button and range are set: the slot runs at once, and when nobody is in
        // range PickStudent() puts both back. The other way round its reset would be overwritten.
        emit question_start();
    } else if (text == tr("停止")) {
        ui->startButton->setText(tr("重新提问"));
        ui->comboBox->setEnabled(true);
        ui->pushButton_nice->show();
        // Ties the praise button to the student of this roll; the click handler reads the uid back
        // from here.
        ui->pushButton_nice->setProperty("uid", m_drawn.uid);
        emit question_stop();
    }
}

QList<StudentRecord> RandDialog::studentsInRange() const
{
    const QString range = ui->comboBox->currentText();
    QList<StudentRecord> students;
    for (const StudentRecord &student : TzWebsocketMode::instance()->GetOnlineStudents()) {
        // Compares names, not ids, so groups sharing a name count as one range.
        if (range == allGroups() || groupNameOf(student) == range)
            students << student;
    }
    return students;
}

int RandDialog::drawSeed()
{
    // Seconds since midnight, 0 to 86399: 00:01:05 gives 65.
    return QTime(0, 0).secsTo(QTime::currentTime());
}

bool RandDialog::PickStudent()
{
    m_candidates.clear();
    ui->label_image->clear();
    ui->label_name->clear();
    ui->label_school->clear();
    m_candidates = studentsInRange();
    if (m_candidates.isEmpty()) {
        QMessageBox::critical(this, tr("提示"), tr("当前分组没有在线人员，不可点名"), QMessageBox::Ok);
        // Undoes what startBtn() set before the signal, so the teacher can choose another group
        // and try again.
        ui->startButton->setText(tr("重新提问"));
        ui->comboBox->setEnabled(true);
        return false;
    }
    // The same second and the same candidates draw the same student.
    QRandomGenerator random{quint32(drawSeed())};
    // The remainder is a valid index, 0 to 29 for 30 candidates; the empty list, which would
    // divide by zero, has returned above.
    m_drawn = m_candidates.at(int(random.generate() % quint32(m_candidates.size())));
    return true;
}

QJsonArray RandDialog::BuildCandidates() const
{
    QJsonArray candidates;
    // Reads the online students afresh instead of using m_candidates; the range is the same, as
    // the combo box is locked during a roll.
    for (const StudentRecord &student : studentsInRange()) {
        candidates.append(QJsonObject{{QStringLiteral("name"), student.name},
                                      {QStringLiteral("thumb"), student.thumb},
                                      {QStringLiteral("group"), groupNameOf(student)}});
    }
    return candidates;
}

void RandDialog::QuestionStart()
{
    const bool picked = PickStudent();
    // Goes out even when nobody could be drawn, then with an empty candidate list. The drawn
    // student is not named before the finish message.
    sendRandomCall(Start, StudentRecord(), QString(), picked ? BuildCandidates() : QJsonArray());
    if (!picked)
        return;
    if (!m_rollTimer) {
        m_rollTimer = new QTimer(this);
        connect(m_rollTimer, &QTimer::timeout, this, &RandDialog::timerDone);
    }
    m_rollTimer->start(RollIntervalMs);
}

void RandDialog::timerDone()
{
    if (m_candidates.isEmpty())
        return;
    // Uses the global generator, apart from the seeded one of the draw: the faces shown here have
    // no bearing on the result.
    showStudent(m_candidates.at(QRandomGenerator::global()->bounded(m_candidates.size())));
}

void RandDialog::showStudent(const StudentRecord &student)
{
    // Used as it stands, a relative picture would show nothing (see GetStudentPictureUrl).
    ui->label_image->SetImageUrl(QUrl(GetStudentPictureUrl(student.thumb)));
    ui->label_name->setText(
        ui->label_name->fontMetrics().elidedText(student.name, Qt::ElideRight, ui->label_name->width()));
    ui->label_school->setText(
        ui->label_school->fontMetrics().elidedText(groupNameOf(student), Qt::ElideRight, ui->label_school->width()));
}

void RandDialog::QuestionStop()
{
    // Without a timer no roll has ever begun, so there is no drawn student to announce.
    if (!m_rollTimer)
        return;
    m_rollTimer->stop();
    showStudent(m_drawn);
    sendRandomCall(Finish, m_drawn, groupNameOf(m_drawn));
}

void RandDialog::on_pushButton_close_clicked()
{
    close();
}

void RandDialog::on_pushButton_nice_clicked()
{
    // Called directly rather than by a click, sender() is null and nobody is praised.
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        PraiseStudent(button->property("uid").toInt());
}

void RandDialog::mousePressEvent(QMouseEvent *event)
{
    // Keeps the grip point fixed while dragging: with the dialog at (100, 100) and a press at
    // (130, 110) the offset is (30, 10), and a move to (200, 150) puts the dialog at (170, 140).
    m_dragOffset = event->globalPos() - pos();
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    QDialog::mousePressEvent(event);
}

void RandDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void RandDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void RandDialog::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath background;
    background.setFillRule(Qt::WindingFill);
    background.addRoundedRect(rect(), 3, 3, Qt::AbsoluteSize);
    painter.fillPath(background, Qt::white);
    QDialog::paintEvent(event);
}

void RandDialog::closeEvent(QCloseEvent *event)
{
    // For a visible dialog the base class calls reject(), which ends in done(); that is how the
    // close button and the window system's close send the cancel.
    QDialog::closeEvent(event);
    event->accept();
}
