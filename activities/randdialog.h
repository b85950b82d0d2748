#pragma once

#include "closingnotice.h"

#include "service/studentrecord.h"

#include <QDialog>
#include <QJsonArray>
#include <QList>
#include <QPoint>

namespace Ui {
class RandDialog;
}

class KvFramelessHelper;
class QTimer;

// The random pick ("随机提问"): the teacher chooses a group, starts a roll
// through its online students and stops it on the student drawn at the
// start; the students' screens follow through "start", "finish" and
// "cancel" messages. Praise goes to the drawn student.
class RandDialog : public QDialog
{
    Q_OBJECT

public:
    // The range entry that takes every group.
    static QString allGroups() { return tr("全部分组"); }
    static constexpr int RollIntervalMs = 200;

    explicit RandDialog(QWidget *parent = nullptr);
    ~RandDialog() override;

    // Sends "cancel" (once), then closes the dialog as `result` says.
    void done(int result) override;

    StudentRecord drawnStudent() const { return m_drawn; }
    bool isRolling() const;

signals:
    void question_start();
    void question_stop();

public slots:
    void startBtn();
    void QuestionStart();
    void QuestionStop();
    void timerDone();
    void on_pushButton_close_clicked();
    void on_pushButton_nice_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum Status { Start = 0, Cancel = 1, Finish = 2 };

    bool PickStudent();
    QJsonArray BuildCandidates() const;
    QList<StudentRecord> studentsInRange() const;
    void showStudent(const StudentRecord &student);
    static int drawSeed();

    Ui::RandDialog *ui;
    QPoint m_dragOffset;
    bool m_dragging = false;
    QTimer *m_rollTimer = nullptr;
    StudentRecord m_drawn;
    QList<StudentRecord> m_candidates;
    KvFramelessHelper *m_frameless;
    ClosingNotice m_closing;
};
